# SPDX-License-Identifier: MIT
# The facts of each Android ABI that a stand-in build needs, for
# ZARN_UTIL_ANDROID_ABI: Debian's architecture and clang's target triple for
# it, the NDK's triple, CMake's processor name, the ABI's compile flags, and
# how its programs run (the sysroot's loader; qemu for ARM). Included by the
# stand-in's toolchain and by the toolchain that builds its C++ runtime.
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
