# SPDX-License-Identifier: MIT
# Included after each project() of a build with android-standin.cmake: the
# library architecture is the NDK's name for it, as in an NDK build.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZARN_UTIL_NDK_TRIPLE})
