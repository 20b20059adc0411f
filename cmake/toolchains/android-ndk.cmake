# SPDX-License-Identifier: MIT
# The Android NDK's own toolchain file, from the NDK that the environment
# variable ANDROID_NDK names, with a clear error when it names none. The
# android-* presets pass the NDK's variables (ANDROID_ABI, ANDROID_PLATFORM,
# ANDROID_STL); everything else is the NDK's.
include("${CMAKE_CURRENT_LIST_DIR}/android-ndk-check.cmake")
include("$ENV{ANDROID_NDK}/build/cmake/android.toolchain.cmake")
