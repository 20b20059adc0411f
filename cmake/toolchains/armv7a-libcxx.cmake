# Android's 32-bit ARM configuration on Linux: clang with LLVM's libc++ and
# lld, ARMv7-A in Thumb-2 with NEON and the soft-float calling convention
# (softfp), against the armel sysroot that scripts/armel-sysroot.sh lays out.
# Test programs run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)

set(ZARN_UTIL_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/sysroots/armel"
    CACHE PATH "The armel sysroot (scripts/armel-sysroot.sh)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_UTIL_SYSROOT)
get_filename_component(ZARN_UTIL_SYSROOT "${ZARN_UTIL_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${ZARN_UTIL_SYSROOT}/.complete")
  message(FATAL_ERROR "No armel sysroot in ${ZARN_UTIL_SYSROOT}: "
                      "run scripts/armel-sysroot.sh ${ZARN_UTIL_SYSROOT}")
endif()
set(CMAKE_SYSROOT "${ZARN_UTIL_SYSROOT}")

set(ZARN_UTIL_TRIPLE armv7a-linux-gnueabi)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ZARN_UTIL_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZARN_UTIL_TRIPLE})
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(ZARN_UTIL_ARCH_FLAGS "-march=armv7-a -mthumb -mfpu=neon -mfloat-abi=softfp")
set(CMAKE_C_FLAGS_INIT "${ZARN_UTIL_ARCH_FLAGS}")
# libc++'s headers come from the sysroot, not from the host's clang.
set(CMAKE_CXX_FLAGS_INIT
    "${ZARN_UTIL_ARCH_FLAGS} -nostdinc++ -isystem ${ZARN_UTIL_SYSROOT}/usr/lib/llvm-14/include/c++/v1")
# Link lines repeat the compile flags, where -nostdinc++ has nothing to do.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -stdlib=libc++ -Wno-unused-command-line-argument")
endforeach()

# The sysroot has no loader cache of its own, and the loader would read the
# host's: name its library folders by their host paths.
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-arm;-L;${ZARN_UTIL_SYSROOT};-E;LD_LIBRARY_PATH=${ZARN_UTIL_SYSROOT}/lib/arm-linux-gnueabi:${ZARN_UTIL_SYSROOT}/usr/lib/arm-linux-gnueabi)

# The NDK's search rules: packages, headers and libraries only within
# CMAKE_FIND_ROOT_PATH, which the caller may extend (Boost's and Eigen's
# headers, an installed zarnUtil) and to which the sysroot is added.
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
