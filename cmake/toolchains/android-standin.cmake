# A stand-in for the Android NDK's build of one ABI, on Linux: the NDK's own
# LLVM (clang 19, lld 19, libc++ 19), the flags that the NDK's toolchain file
# adds by default, and its search rules, against a sysroot of Debian's C
# library and libc++ for that architecture (scripts/sysroot.sh). Only the C
# library differs from a device's: glibc here, bionic there. Test programs
# run under qemu (ARM) or natively through the sysroot's loader (x86).
#
# ZARN_UTIL_ANDROID_ABI names the ABI: armeabi-v7a, arm64-v8a, x86 or x86_64.
# ANDROID_PLATFORM (android-21 by default) is the API level the build stands
# for, as in an NDK build; it is recorded in the install's abi.json.
# ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=OFF links 64-bit ABIs for 4 KB pages,
# as the NDK does then.
set(ZARN_UTIL_ANDROID_ABI "" CACHE STRING "The Android ABI this build stands in for")
set(ANDROID_PLATFORM android-21 CACHE STRING "The Android API level this build stands in for")
option(ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES "Link 64-bit ABIs for 16 KB pages (the NDK's r28 default)" ON)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_UTIL_ANDROID_ABI ZARN_UTIL_SYSROOT ANDROID_PLATFORM)

# Per ABI: Debian architecture, clang target, CMake processor, flags.
set(zarn_abi ${ZARN_UTIL_ANDROID_ABI})
if(zarn_abi STREQUAL "armeabi-v7a")
  # Android's armeabi-v7a passes floating-point values in core registers
  # (softfp). The stand-in uses the hard-float convention of Debian's armhf,
  # whose libc++abi unwinds under qemu-arm (armel's crashes on every throw);
  # no function of the library's interface takes or returns a floating-point
  # value by value, so the convention changes no call across it.
  set(zarn_arch armhf)
  set(zarn_triple armv7a-linux-gnueabihf)
  set(zarn_multiarch arm-linux-gnueabihf)
  set(zarn_ndk_triple arm-linux-androideabi)
  set(CMAKE_SYSTEM_PROCESSOR armv7-a)
  set(zarn_flags "-march=armv7-a -mthumb -mfpu=neon -mfloat-abi=hard")
  set(zarn_loader lib/ld-linux-armhf.so.3)
  set(zarn_qemu qemu-arm)
elseif(zarn_abi STREQUAL "arm64-v8a")
  set(zarn_arch arm64)
  set(zarn_triple aarch64-linux-gnu)
  set(zarn_multiarch aarch64-linux-gnu)
  set(zarn_ndk_triple aarch64-linux-android)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(zarn_flags "")
  set(zarn_loader lib/ld-linux-aarch64.so.1)
  set(zarn_qemu qemu-aarch64)
elseif(zarn_abi STREQUAL "x86")
  # What clang's Android target assumes for x86 (i686 with SSSE3), and the
  # NDK's stack realignment below API level 24.
  set(zarn_arch i386)
  set(zarn_triple i686-linux-gnu)
  set(zarn_multiarch i386-linux-gnu)
  set(zarn_ndk_triple i686-linux-android)
  set(CMAKE_SYSTEM_PROCESSOR i686)
  set(zarn_flags "-march=i686 -mssse3 -mstackrealign")
  set(zarn_loader lib/ld-linux.so.2)
  set(zarn_qemu "")
elseif(zarn_abi STREQUAL "x86_64")
  # What clang's Android target assumes for x86_64.
  set(zarn_arch amd64)
  set(zarn_triple x86_64-linux-gnu)
  set(zarn_multiarch x86_64-linux-gnu)
  set(zarn_ndk_triple x86_64-linux-android)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(zarn_flags "-msse4.2 -mpopcnt -mcx16")
  set(zarn_loader lib64/ld-linux-x86-64.so.2)
  set(zarn_qemu "")
else()
  message(FATAL_ERROR "ZARN_UTIL_ANDROID_ABI is '${ZARN_UTIL_ANDROID_ABI}'; "
                      "it takes armeabi-v7a, arm64-v8a, x86 or x86_64")
endif()
set(CMAKE_SYSTEM_NAME Linux)

set(ZARN_UTIL_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/sysroots/${zarn_arch}"
    CACHE PATH "The ${zarn_arch} sysroot (scripts/sysroot.sh ${zarn_arch} DIR)")
get_filename_component(ZARN_UTIL_SYSROOT "${ZARN_UTIL_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${ZARN_UTIL_SYSROOT}/.complete")
  message(FATAL_ERROR "No ${zarn_arch} sysroot in ${ZARN_UTIL_SYSROOT}: "
                      "run scripts/sysroot.sh ${zarn_arch} ${ZARN_UTIL_SYSROOT}")
endif()
set(CMAKE_SYSROOT "${ZARN_UTIL_SYSROOT}")

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${zarn_triple})
set(CMAKE_CXX_COMPILER_TARGET ${zarn_triple})
# The NDK's name for the architecture, which names the install's library
# folder (lib/<triple>) and where find_package() looks in a prefix. CMake
# would take Debian's from the compiler (the sysroot's folders, which only
# clang and the loader need), so it is set after each project().
set(ZARN_UTIL_NDK_TRIPLE ${zarn_ndk_triple})
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/android-standin-project.cmake)
# The binary tools of LLVM 19, as the NDK has them.
foreach(tool AR RANLIB NM OBJDUMP READELF STRIP)
  string(TOLOWER ${tool} name)
  set(CMAKE_${tool} /usr/lib/llvm-19/bin/llvm-${name})
endforeach()

# The NDK's default compile flags (its build/cmake/flags.cmake), then the
# ABI's.
set(zarn_ndk_cflags
    "-DANDROID -fdata-sections -ffunction-sections -funwind-tables -fstack-protector-strong -no-canonical-prefixes -D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security")
set(CMAKE_C_FLAGS_INIT "${zarn_ndk_cflags} ${zarn_flags}")
# libc++'s headers come from the sysroot, not from the host.
set(CMAKE_CXX_FLAGS_INIT
    "${zarn_ndk_cflags} ${zarn_flags} -nostdinc++ -isystem ${ZARN_UTIL_SYSROOT}/usr/lib/llvm-19/include/c++/v1")
# The NDK's default link flags, with lld; API level 21 is below 30, where it
# adds --no-rosegment. The NDK's clang aligns 64-bit ABIs' segments to 16 KB
# pages by default (a Linux target's clang does not, so it is said here), and
# its toolchain file asks for 4 KB when flexible page sizes are off.
# An NDK link never names libgcc_s. Here the compiler's helpers (64-bit
# division on ARM) come from the static libgcc, and the unwinder is the C++
# runtime's own (libc++ brings libc++abi and LLVM's libunwind, which Debian
# ships apart and the NDK's libc++_shared.so holds): --as-needed keeps only
# the shared libraries that the objects use.
set(zarn_ndk_ldflags
    "-fuse-ld=lld -stdlib=libc++ -Wl,--build-id=sha1 -Wl,--no-rosegment -Wl,--no-undefined-version -Wl,--fatal-warnings -Wl,--gc-sections -Wl,--as-needed -Qunused-arguments -static-libgcc")
if(zarn_abi MATCHES "64" AND ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES)
  string(APPEND zarn_ndk_ldflags " -Wl,-z,max-page-size=16384")
elseif(zarn_abi MATCHES "64")
  string(APPEND zarn_ndk_ldflags " -Wl,-z,max-page-size=4096")
endif()
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "${zarn_ndk_ldflags}")
endforeach()
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,--no-undefined")

# Built as Android builds it: the library's soname has no version, and
# 64-bit ABIs' segments are aligned to 16 KB pages.
set(ZARN_UTIL_ANDROID_STANDIN ${zarn_abi})
string(REGEX REPLACE "^android-" "" zarn_api "${ANDROID_PLATFORM}")
set(ZARN_UTIL_ANDROID_API ${zarn_api})

# The sysroot has no loader cache of its own, and the loader would read the
# host's: name its library folders by their host paths.
set(zarn_libpath "${ZARN_UTIL_SYSROOT}/lib/${zarn_multiarch}:${ZARN_UTIL_SYSROOT}/usr/lib/${zarn_multiarch}")
if(zarn_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${zarn_qemu};-L;${ZARN_UTIL_SYSROOT};-E;LD_LIBRARY_PATH=${zarn_libpath})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARN_UTIL_SYSROOT}/${zarn_loader};--library-path;${zarn_libpath})
endif()

# The NDK's search rules: packages, headers and libraries only within
# CMAKE_FIND_ROOT_PATH, which the caller may extend (Boost's and Eigen's
# headers, an installed zarnUtil) and to which the sysroot is added.
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
