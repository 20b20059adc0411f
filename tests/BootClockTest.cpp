// SPDX-License-Identifier: MIT
// The boot clock in a time namespace whose boot-time offset sets it apart
// from the monotonic clock: tests/time-namespace.sh makes the namespace and
// gives the offset in ZARN_TEST_BOOTTIME_OFFSET. Outside such a namespace
// the two clocks agree on a machine that has not been suspended, so only
// here can a test tell that zarnTimeValueGetBootTime() and
// TimeValue::bootTime() read the boot clock.
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "support/TimeValueRecords.h"

namespace {

std::int64_t namespaceOffset() {
  const char* text = std::getenv("ZARN_TEST_BOOTTIME_OFFSET");
  return text == nullptr ? 0 : std::strtoll(text, nullptr, 10);
}

// Read after the monotonic clock, the boot clock is ahead of it by the
// offset at least (and by the time spent in suspend).
TEST(BootClock, AheadOfTheMonotonicClockByTheNamespaceOffset) {
  const std::int64_t offset = namespaceOffset();
  ASSERT_GT(offset, 0) << "run by tests/time-namespace.sh, which sets ZARN_TEST_BOOTTIME_OFFSET";

  ZarnTimeValue monotonic = {0, 0};
  ZarnTimeValue boot = {0, 0};
  zarnTimeValueGetMonotonic(&monotonic);
  zarnTimeValueGetBootTime(&boot);
  ZarnTimeValue ahead = boot;
  zarnTimeValueDifference(&ahead, &monotonic);
  EXPECT_GE(ahead.seconds, offset) << "zarnTimeValueGetBootTime() " << zarn_test::show(boot)
                                   << ", the monotonic clock " << zarn_test::show(monotonic);

  const zarn::util::TimeValue before = zarn::util::TimeValue::monotonic();
  const zarn::util::TimeValue after = zarn::util::TimeValue::bootTime();
  EXPECT_GE((after - before).seconds(), offset)
      << "TimeValue::bootTime() " << zarn_test::show(after.toC()) << ", the monotonic clock "
      << zarn_test::show(before.toC());
}

}  // namespace
