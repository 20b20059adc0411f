# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM with Debian's g++-aarch64-linux-gnu; test
# programs run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Debian installs the target's C and C++ runtime here.
set(ZARN_UTIL_SYSROOT /usr/aarch64-linux-gnu)
# The loader looks in the runtime's own folder first. Where the host also has
# the target's C library installed (dpkg's multiarch, for a cross build of a
# package), the loader's default path (/lib/aarch64-linux-gnu) falls through
# qemu's -L to that other build of the C library, and threads crash or hang;
# LD_LIBRARY_PATH=/lib, which qemu maps into this folder, comes before it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;${ZARN_UTIL_SYSROOT};-E;LD_LIBRARY_PATH=/lib)

# Header-only dependencies (Boost, Eigen) come from the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
