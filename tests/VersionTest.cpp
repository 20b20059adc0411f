// SPDX-License-Identifier: MIT
// The version the library reports, against its header and the project's
// version that CMake configured (ZARN_TEST_PROJECT_VERSION).
#include <zarn/util/Version.h>

#include <gtest/gtest.h>

#include <string>

TEST(Version, LibraryHeaderAndProjectAgree) {
  EXPECT_EQ(zarnUtilVersion(), ZARN_UTIL_VERSION);
  EXPECT_EQ(ZARN_UTIL_VERSION, ZARN_UTIL_VERSION_MAJOR * 10000 + ZARN_UTIL_VERSION_MINOR * 100 +
                                   ZARN_UTIL_VERSION_PATCH);
  const std::string dotted = std::to_string(ZARN_UTIL_VERSION_MAJOR) + "." +
                             std::to_string(ZARN_UTIL_VERSION_MINOR) + "." +
                             std::to_string(ZARN_UTIL_VERSION_PATCH);
  EXPECT_EQ(dotted, ZARN_TEST_PROJECT_VERSION);
}
