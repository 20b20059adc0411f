// SPDX-License-Identifier: MIT
// The library's version, as it was built.
#include <zarn/util/Version.h>

extern "C" int zarnUtilVersion(void) { return ZARN_UTIL_VERSION; }
