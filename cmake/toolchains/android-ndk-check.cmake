# SPDX-License-Identifier: MIT
# Stops with a clear message unless the environment variable ANDROID_NDK
# names an Android NDK. Included by android-ndk.cmake and, for the first
# configure, before project() (where a failing toolchain file would be
# followed by errors that point elsewhere).
set(zarn_ndk "$ENV{ANDROID_NDK}")
if(zarn_ndk STREQUAL "")
  message(FATAL_ERROR
          "The android-* presets build with the Android NDK that the environment variable "
          "ANDROID_NDK names, and it is not set. Set it to the NDK's folder (the one that "
          "holds build/cmake/android.toolchain.cmake), for example\n"
          "  export ANDROID_NDK=$HOME/Android/Sdk/ndk/<version>")
endif()
if(NOT EXISTS "${zarn_ndk}/build/cmake/android.toolchain.cmake")
  message(FATAL_ERROR "ANDROID_NDK is ${zarn_ndk}, which holds no "
                      "build/cmake/android.toolchain.cmake: it must name an Android NDK.")
endif()
