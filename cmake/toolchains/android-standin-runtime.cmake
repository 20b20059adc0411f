# SPDX-License-Identifier: MIT
# Builds the C++ runtime of an Android stand-in (scripts/ndk-runtime.sh):
# LLVM's libc++, libc++abi and libunwind for ZARN_UTIL_ANDROID_ABI with clang
# 19 and lld against the ABI's sysroot (ZARN_UTIL_SYSROOT), configured by
# LLVM's own cache for the NDK (libcxx/cmake/caches/AndroidNDK.cmake).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_UTIL_ANDROID_ABI ZARN_UTIL_SYSROOT)
include(${CMAKE_CURRENT_LIST_DIR}/android-standin-abi.cmake)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSROOT "${ZARN_UTIL_SYSROOT}")
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_ASM_COMPILER clang-19)
set(CMAKE_C_COMPILER_TARGET ${zarn_triple})
set(CMAKE_CXX_COMPILER_TARGET ${zarn_triple})
set(CMAKE_ASM_COMPILER_TARGET ${zarn_triple})
foreach(tool AR RANLIB NM OBJDUMP READELF STRIP)
  string(TOLOWER ${tool} name)
  set(CMAKE_${tool} /usr/lib/llvm-19/bin/llvm-${name})
endforeach()
set(CMAKE_C_FLAGS_INIT "${zarn_flags} -funwind-tables")
set(CMAKE_CXX_FLAGS_INIT "${zarn_flags} -funwind-tables")
set(CMAKE_ASM_FLAGS_INIT "${zarn_flags}")
# The compiler's helpers come from the static libgcc; the unwinder is the
# libunwind that this build makes, linked statically: nothing of libgcc_s.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -static-libgcc -unwindlib=none -Wl,--build-id=sha1")
endforeach()
# An Android library's soname has no version (the NDK's platform file says
# so for CMake); the runtime's is libc++_shared.so, as on a device.
set(CMAKE_PLATFORM_NO_VERSIONED_SONAME ON)
set(CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
