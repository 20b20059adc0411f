# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM (armhf) with Debian's g++-arm-linux-gnueabihf;
# test programs run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# Debian installs the target's C and C++ runtime here.
set(ZARN_UTIL_SYSROOT /usr/arm-linux-gnueabihf)
# The loader looks in the runtime's own folder first. Where the host also has
# the target's C library installed (dpkg's multiarch, for a cross build of a
# package), the loader's default path (/lib/arm-linux-gnueabihf) falls through
# qemu's -L to that other build of the C library, and threads crash or hang;
# LD_LIBRARY_PATH=/lib, which qemu maps into this folder, comes before it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-L;${ZARN_UTIL_SYSROOT};-E;LD_LIBRARY_PATH=/lib)

# Header-only dependencies (Boost, Eigen) come from the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
