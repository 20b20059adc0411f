// The C++ value class over the time values.
#include <zarn/util/TimeValue.h>

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using std::chrono::microseconds;
using zarn::util::TimeValue;

// Hours counted in 64 bits: std::chrono::hours may count in a 32-bit long.
using Hours64 = std::chrono::duration<std::int64_t, std::ratio<3600>>;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

void expectFields(const TimeValue& t, std::int64_t s, std::int32_t us) {
  EXPECT_EQ(t.seconds(), s) << t;
  EXPECT_EQ(t.microseconds(), us) << t;
}

static_assert(sizeof(TimeValue) == sizeof(ZarnTimeValue), "same size as the C record");
static_assert(std::is_trivially_copyable<TimeValue>::value, "a plain value");

TEST(TimeValueClass, ConstructionNormalises) {
  expectFields(TimeValue(), 0, 0);
  expectFields(TimeValue(0, -1500000), -1, -500000);
  expectFields(TimeValue(-2, 500000), -1, -500000);
  expectFields(TimeValue(ZarnTimeValue{1, -1}), 0, 999999);
  const ZarnTimeValue c = TimeValue(3, 2500000).toC();
  EXPECT_EQ(c.seconds, 5);
  EXPECT_EQ(c.microseconds, 500000);
}

TEST(TimeValueClass, ArithmeticAndComparisonExamples) {
  const TimeValue a(1, 500000), b(2, 600000);
  expectFields(a + b, 4, 100000);
  expectFields(a - b, -1, -100000);
  expectFields(-a, -1, -500000);
  expectFields(-TimeValue(0, -1), 0, 1);
  expectFields(-TimeValue(kMin64, 0), kMin64, 0);  // wraps to itself
  expectFields(TimeValue(kMax64, 0) + TimeValue(1, 0), kMin64, 0);
  TimeValue c = a;
  c += b;
  c -= a;
  EXPECT_EQ(c, b);
  EXPECT_LT(a, b);
  EXPECT_LE(a, b);
  EXPECT_GT(b, a);
  EXPECT_GE(b, a);
  EXPECT_NE(a, b);
  EXPECT_LE(a, a);
  EXPECT_GE(a, a);
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(a > a);
  EXPECT_FALSE(a == b);
  EXPECT_LT(TimeValue(0, -1), TimeValue(0, 0));
  EXPECT_LT(TimeValue(-1, -1), TimeValue(-1, 0));
}

TEST(TimeValueClass, ChronoConversions) {
  EXPECT_EQ(TimeValue(-1, -500000).toChrono(), microseconds(-1500000));
  EXPECT_EQ(TimeValue(kMax64, 999999).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(kMin64, 0).toChrono(), microseconds::min());
  // The last seconds that fit, and the microseconds just past them.
  const std::int64_t top = microseconds::max().count() / 1000000;
  EXPECT_EQ(TimeValue(top, 775807).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(top, 775806).toChrono().count(), microseconds::max().count() - 1);
  EXPECT_EQ(TimeValue(top, 999999).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(-top, -775808).toChrono(), microseconds::min());
  EXPECT_EQ(TimeValue(-top, -999999).toChrono(), microseconds::min());

  expectFields(TimeValue::fromChrono(std::chrono::nanoseconds(-1500)), 0, -1);
  expectFields(TimeValue::fromChrono(std::chrono::nanoseconds(1999)), 0, 1);
  expectFields(TimeValue::fromChrono(std::chrono::milliseconds(-2500)), -2, -500000);
  expectFields(TimeValue::fromChrono(std::chrono::hours(-3)), -10800, 0);
  expectFields(TimeValue::fromChrono(microseconds::max()), microseconds::max().count() / 1000000,
               static_cast<std::int32_t>(microseconds::max().count() % 1000000));
  expectFields(TimeValue::fromChrono(std::chrono::seconds(kMax64)), kMax64, 0);
  expectFields(TimeValue::fromChrono(std::chrono::duration<std::int64_t, std::ratio<1, 3>>(5)), 1,
               666666);
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned, std::milli>(4294967295u)),
               4294967, 295000);
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned long long>(~0ull)), kMax64,
               999999);
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned, std::ratio<60>>(3)), 180, 0);
  // Beyond the range: saturated.
  expectFields(TimeValue::fromChrono(Hours64(kMax64)), kMax64, 999999);
  expectFields(TimeValue::fromChrono(Hours64(kMin64)), kMin64, -999999);
  // Floating point: truncated toward zero; NaN is zero.
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(-1.25)), -1, -250000);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double, std::milli>(1.0009)), 0, 1000);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(1e300)), kMax64, 999999);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(-1e300)), kMin64, -999999);
  expectFields(TimeValue::fromChrono(
                   std::chrono::duration<double>(std::numeric_limits<double>::quiet_NaN())),
               0, 0);
}

// The floating rows from a caller built with its own flags: on 32-bit x86
// that is x87 math, whose 80-bit intermediates must not leak into the result.
TEST(TimeValueClass, FloatingChronoFromThisCaller) {
  expectFields(TimeValue::fromChrono(std::chrono::duration<double, std::milli>(1.0)), 0, 1000);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double, std::micro>(125.0)), 0, 125);
  expectFields(TimeValue::fromChrono(std::chrono::duration<float, std::micro>(125.0f)), 0, 125);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double, std::nano>(125000.0)), 0, 125);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(0.3)), 0, 300000);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(-9223372036854775808.0)), kMin64,
               0);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(9223372036854775808.0)), kMax64,
               999999);
  for (std::int64_t ms = -1000000; ms <= 1000000; ++ms) {
    const TimeValue t =
        TimeValue::fromChrono(std::chrono::duration<double, std::milli>(static_cast<double>(ms)));
    ASSERT_EQ(t.toChrono().count(), ms * 1000) << ms << " ms";
  }
}

// The operators are the C functions' arithmetic, inline: the same fields for
// every pair, normalised or not (the constructor normalises first).
TEST(TimeValueClass, OperatorsAgreeWithTheCFunctions) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 200000; ++i) {
    const auto seconds = static_cast<std::int64_t>(i % 2 ? rng() : rng() % 2000 - 1000);
    const auto micros = static_cast<std::int32_t>(i % 3 ? rng() % 3999999 - 1999999 : rng());
    const TimeValue a(seconds, micros);
    ZarnTimeValue c{seconds, micros};
    zarnTimeValueNormalize(&c);
    ASSERT_EQ(a.seconds(), c.seconds);
    ASSERT_EQ(a.microseconds(), c.microseconds);
    const TimeValue b(static_cast<std::int64_t>(rng() % 20000) - 10000,
                      static_cast<std::int32_t>(rng() % 1999999) - 999999);
    const ZarnTimeValue bc = b.toC();
    ZarnTimeValue sum = c, difference = c;
    zarnTimeValueSum(&sum, &bc);
    zarnTimeValueDifference(&difference, &bc);
    ASSERT_EQ((a + b).toC().seconds, sum.seconds);
    ASSERT_EQ((a + b).toC().microseconds, sum.microseconds);
    ASSERT_EQ((a - b).toC().seconds, difference.seconds);
    ASSERT_EQ((a - b).toC().microseconds, difference.microseconds);
    const std::int32_t order = zarnTimeValueCmp(&c, &bc);
    ASSERT_EQ(a < b, order < 0);
    ASSERT_EQ(a == b, order == 0);
    ASSERT_EQ(b<a, order> 0);
  }
}

// The largest stamp whose nanoseconds fit: converted, not saturated.
TEST(TimeValueClass, SystemClockJustBelowItsEnd) {
  typedef std::chrono::system_clock::duration Duration;
  if (!std::is_same<Duration::period, std::nano>::value) {
    GTEST_SKIP() << "this C++ library's system_clock does not count nanoseconds";
  }
  EXPECT_EQ(TimeValue(9223372036, 854775).toSystemClock().time_since_epoch().count(),
            9223372036854775000);
  EXPECT_EQ(TimeValue(9223372036, 854776).toSystemClock(),
            std::chrono::system_clock::time_point::max());
}

// Near the ends of the range the seconds wrap; the inline operators' sign
// fix there must match the C functions' full algorithm.
TEST(TimeValueClass, OperatorsAgreeWithTheCFunctionsWhereSecondsWrap) {
  const std::int64_t seconds[] = {kMax64, kMax64 - 1, kMin64, kMin64 + 1, 0, 1, -1};
  const std::int32_t micros[] = {0, 1, 400000, 600000, 999999};
  std::vector<TimeValue> values;
  for (const std::int64_t s : seconds) {
    for (const std::int32_t us : micros) values.push_back(TimeValue(s, s < 0 ? -us : us));
  }
  for (const TimeValue& a : values) {
    for (const TimeValue& b : values) {
      const ZarnTimeValue bc = b.toC();
      ZarnTimeValue sum = a.toC(), difference = a.toC();
      zarnTimeValueSum(&sum, &bc);
      zarnTimeValueDifference(&difference, &bc);
      ASSERT_EQ(a + b, TimeValue(sum)) << a << " + " << b;
      ASSERT_EQ(a - b, TimeValue(difference)) << a << " - " << b;
      TimeValue c = a;
      ASSERT_EQ(c += b, TimeValue(sum)) << a << " += " << b;
      c = a;
      ASSERT_EQ(c -= b, TimeValue(difference)) << a << " -= " << b;
    }
  }
}

TEST(TimeValueClass, SystemClock) {
  const auto now = std::chrono::system_clock::now();
  const TimeValue t = TimeValue::fromSystemClock(now);
  EXPECT_EQ(t.toSystemClock(), std::chrono::time_point_cast<microseconds>(now));
  const TimeValue stamp(1700000000, 123456);
  EXPECT_EQ(TimeValue::fromSystemClock(stamp.toSystemClock()), stamp);
  // Values beyond the clock's range saturate instead of wrapping.
  EXPECT_EQ(TimeValue(kMax64, 0).toSystemClock(), std::chrono::system_clock::time_point::max());
  EXPECT_EQ(TimeValue(kMin64, 0).toSystemClock(), std::chrono::system_clock::time_point::min());
}

TEST(TimeValueClass, Clocks) {
  const TimeValue a = TimeValue::monotonic();
  const TimeValue b = TimeValue::monotonic();
  EXPECT_LE(a, b);
  // The boot clock counts all the monotonic clock does, and suspend too.
  const TimeValue monotonic = TimeValue::monotonic();
  const TimeValue boot = TimeValue::bootTime();
  EXPECT_LE(monotonic, boot);
  EXPECT_GT(TimeValue::now(), TimeValue(1500000000, 0));
}

TEST(TimeValueClass, Text) {
  EXPECT_EQ(TimeValue(0, -500000).toString(), "-0.500000");
  EXPECT_EQ(TimeValue(-1, -500000).toUtcString(), "1969-12-31T23:59:58.500000Z");
  EXPECT_EQ(TimeValue(kMax64, 0).toUtcString(), "");
  EXPECT_EQ(TimeValue::parse("-1.5"), TimeValue(-1, -500000));
  EXPECT_FALSE(TimeValue::parse("1.5 s"));
  EXPECT_FALSE(TimeValue::parse(std::string("1\0.5", 4)));
  EXPECT_EQ(TimeValue::parseUtc("1970-01-01T01:00:00+01:00"), TimeValue());
  EXPECT_FALSE(TimeValue::parseUtc("1970-01-01T00:00:00"));
  std::ostringstream out;
  out << TimeValue(12, 345678);
  EXPECT_EQ(out.str(), "12.345678");
}

}  // namespace
