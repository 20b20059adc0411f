// SPDX-License-Identifier: MIT
// Every public header used from a C++11 caller (the oldest standard the
// headers support), built with every warning an error, linked and run.
#include <zarn/util/AnyMap.h>
#include <zarn/util/Deletable.h>
#include <zarn/util/GuardInterface.h>
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>
#include <zarn/util/Version.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What C++11 evaluates at compile time: the default constructor, the
// accessors, the limits and the comparisons.
constexpr zarn::util::TimeValue kZero;
// C++11 requires a message in every static_assert, so the strings cannot be dropped.
static_assert(kZero.seconds() == 0 && kZero.microseconds() == 0, "default constructor");
static_assert(zarn::util::TimeValue::max().seconds() == INT64_MAX, "max");
// The least value is in normal form too: its microseconds are negative like its seconds, and
// mirror the 999999 of the greatest.
static_assert(zarn::util::TimeValue::min().microseconds() == -999999, "min");
static_assert(zarn::util::TimeValue::zero() == kZero && !(kZero != kZero) && kZero <= kZero &&
                  kZero >= kZero && !(kZero < kZero) && !(kZero > kZero),
              "comparisons");
static_assert(zarn::util::TimeValue::min() < zarn::util::TimeValue::max(), "the limits in order");

int failures = 0;

// Counts a failure and goes on, so one run names every check that failed; main() turns the count
// into the exit status.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  zarn::util::AnyMap map;
  // The literal 20.0 is held as a double, so getAs<int>() finds nothing below: held types are
  // matched, not converted. The two set() calls use the text and the string overload.
  map.set("rate", 20.0);
  map.set(std::string("name"), std::string("left"));
  check(map.size() == 2 && !map.empty(), "size and empty");
  check(map.getAs<double>("rate") == boost::optional<double>(20.0), "getAs of the held type");
  check(!map.getAs<int>("rate"), "getAs of another type");
  const std::vector<std::string> keys = map.keys();
  // "name" was added second but comes first, since keys() follows the map's order.
  check(keys.size() == 2 && keys[0] == "name" && keys[1] == "rate", "keys in order");
  map.clear();
  check(map.empty(), "clear");

  // C++11 has no std::make_unique, hence the plain new. The guard is deleted through a pointer to
  // its base, which requires a virtual destructor there.
  std::unique_ptr<zarn::util::GuardInterface> guard(new zarn::util::DummyGuard);
  check(guard->lock(), "DummyGuard locks");
  check(std::strcmp(zarn::util::messagekeys::systemSender(), "ZARN") == 0, "system sender");

  ZarnTimeValue v = {0, -1500000};
  zarnTimeValueNormalize(&v);
  check(v.seconds == -1 && v.microseconds == -500000, "normal form");
  const ZarnPose3 pose = {{1.0, 2.0, 3.0}, {1.0, 0.0, 0.0, 0.0}};
  double m[16];
  // In column-major order element 12 = 3 * 4 + 0 is the first row of the last column, the x of the
  // translation.
  check(zarnPose3ToMatrixd(&pose, ZARN_MATRIX_COLUMN_MAJOR, m) == 0 && m[12] == 1.0, "pose matrix");

  const zarn::util::TimeValue t(0, -1500000);
  check(t.seconds() == -1 && t.microseconds() == -500000, "TimeValue normalises");
  // -1.5 + -1.5 = -3; the text keeps all six decimals even when they are zero.
  check((t + t).toString() == "-3.000000", "TimeValue arithmetic and text");
  check(zarn::util::TimeValue::fromChrono(std::chrono::milliseconds(1500)).toChrono() ==
            std::chrono::microseconds(1500000),
        "TimeValue and std::chrono");
  check(zarn::util::TimeValue::parseUtc("1970-01-01T00:00:00Z") == zarn::util::TimeValue(),
        "TimeValue parses UTC");

  const zarn::util::TimeValue period(0, 250000);
  check(period * 3 == zarn::util::TimeValue(0, 750000) && 3 * period == period * 3,
        "TimeValue * n");
  check(period / 2 == zarn::util::TimeValue(0, 125000), "TimeValue / n");
  check(zarn::util::TimeValue(1, 0) / period == 4, "TimeValue / TimeValue");
  check(abs(-period) == period, "abs");
  // Equal values must have equal hashes, or unordered containers would miss entries. The second
  // value is built separately so that the hash has to depend on the contents.
  check(std::hash<zarn::util::TimeValue>()(period) ==
            std::hash<zarn::util::TimeValue>()(zarn::util::TimeValue(0, 250000)),
        "hash");

  using zarn::util::TimeValue;
  // Past the upper limit the saturating sum stays at max(), while the checked one returns an empty
  // result. In range, the checked difference holds the value: 1 - 0.25 = 0.75.
  check(saturatingAdd(TimeValue::max(), period) == TimeValue::max() &&
            !checkedAdd(TimeValue::max(), period) &&
            checkedSubtract(TimeValue(1, 0), period) == TimeValue(0, 750000),
        "saturating and checked arithmetic");
  // Waiting for max() must not overflow into a deadline in the past, and a deadline already gone
  // leaves zero time, not a negative one.
  check(TimeValue::deadlineAfter(TimeValue::max()) == TimeValue::max() &&
            TimeValue::remainingUntil(TimeValue::min()) == TimeValue::zero(),
        "deadlines");
  // By step: -1.234567 down to -1.24; 0.025, halfway between 0.02 and 0.03, to the even multiple
  // 0.02; 1 us up to a full 0.25 s; and -0.25 toward zero to 0.
  check(floor(TimeValue(-1, -234567), TimeValue(0, 10000)) == TimeValue(-1, -240000) &&
            zarn::util::round(TimeValue(0, 25000), TimeValue(0, 10000)) == TimeValue(0, 20000) &&
            ceil(TimeValue(0, 1), period) == period &&
            trunc(-period, TimeValue(1, 0)) == TimeValue(),
        "roundings");
  // The quotient -3.33 goes down to -4, so the remainder -1 + 1.2 = 0.2 takes the sign of the
  // divisor.
  check(floorDivide(TimeValue(-1, 0), TimeValue(0, 300000)) == -4 &&
            floorMod(TimeValue(-1, 0), TimeValue(0, 300000)) == TimeValue(0, 200000),
        "floor division");
  // -1.5 us is cut toward zero to -1. In the second check the constructor's 1 s - 1 us is 999999
  // us.
  check(TimeValue::fromNanoseconds(-1500) == TimeValue(0, -1) &&
            TimeValue(1, -1).toNanoseconds() == 999999000,
        "nanoseconds");
  check(TimeValue::fromSeconds(1.0000025, zarn::util::RoundingMode::Nearest) == TimeValue(1, 2) &&
            TimeValue(1, 500000).toSeconds() == 1.5,
        "floating seconds");
  // A type of the caller's own, which the library cannot know: the conversions work through its
  // members sec and nanosec.
  struct Stamp {
    std::int32_t sec;
    std::uint32_t nanosec;
  } stamp = {0, 0};
  // The order matters: toMessage() fills stamp before the later operands read it. -1.5 s is
  // written as -2 s plus 500000000 ns because nanosec is unsigned.
  check(TimeValue(-1, -500000).toMessage(stamp) && stamp.sec == -2 && stamp.nanosec == 500000000u &&
            TimeValue::fromMessage(stamp) == TimeValue(-1, -500000),
        "messages");
  // 3723.5 = 3600 + 2 * 60 + 3.5, and the trailing zeros of the fraction are left out.
  check(TimeValue(3723, 500000).toDurationString() == "1h2m3.5s" &&
            TimeValue::parseDuration("1h30m") == TimeValue(5400, 0),
        "duration text");

  if (failures != 0) return 1;
  std::puts("C++11 caller: all checks passed");
  return 0;
}
