// SPDX-License-Identifier: MIT
// TimeValue::fromChrono against std::chrono::duration_cast, wherever the
// standard defines it, and against exact arithmetic computed apart from the
// library (support/ChronoOracle.h), over random counts of every standard
// tick and of odd ones, signed and unsigned, float, double and long double.
// Built with SSE2 math on 32-bit x86, so that duration_cast here rounds each
// step as the standard's arithmetic does; TimeValueTest checks the same rows
// from a caller with x87 math.
#include <zarn/util/TimeValue.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <ratio>
#include <string>
#include <type_traits>

#include "support/ChronoOracle.h"
#include "support/TimeValueRecords.h"

namespace {

using std::chrono::duration;
using std::chrono::microseconds;
using zarn::util::TimeValue;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

using zarn_test::show;

template <class Rep, class Period>
std::string describe(duration<Rep, Period> d) {
  char text[96];
  std::snprintf(text, sizeof text, "%.21Lg ticks of %lld/%lld s",
                static_cast<long double>(d.count()), static_cast<long long>(Period::num),
                static_cast<long long>(Period::den));
  return text;
}

template <class Rep, class Period>
::testing::AssertionResult gives(duration<Rep, Period> d, const ZarnTimeValue& expected) {
  const ZarnTimeValue got = TimeValue::fromChrono(d).toC();
  if (got.seconds == expected.seconds && got.microseconds == expected.microseconds) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << describe(d) << " gave " << show(got) << ", not " << show(expected);
}

ZarnTimeValue fields(std::int64_t total) {
  return ZarnTimeValue{total / 1000000, static_cast<std::int32_t>(total % 1000000)};
}

// Whether duration_cast<microseconds> is defined for d: its arithmetic in
// the common type, as the standard writes it, lands in [-2^63, 2^63). For
// floating counts that is the standard's arithmetic itself; for integer
// ones, the product with the ratio's numerator must not overflow.
template <class Rep, class Period>
bool castDefined(duration<Rep, Period> d, std::true_type /*floating*/) {
  typedef std::ratio_divide<Period, std::micro> ToMicros;
  typedef typename std::common_type<Rep, long long, std::intmax_t>::type CommonRep;
  CommonRep x = static_cast<CommonRep>(d.count());
  if (ToMicros::num != 1) x = x * static_cast<CommonRep>(ToMicros::num);
  if (ToMicros::den != 1) x = x / static_cast<CommonRep>(ToMicros::den);
  const CommonRep limit = static_cast<CommonRep>(9223372036854775808.0L);
  return x >= -limit && x < limit;
}
template <class Rep, class Period>
bool castDefined(duration<Rep, Period> d, std::false_type /*integer*/) {
  typedef std::ratio_divide<Period, std::micro> ToMicros;
  bool negative = false;
  std::uint64_t magnitude = 0;
  zarn_test::magnitudeOf(d.count(), &negative, &magnitude);
  const zarn_test::U128 p =
      zarn_test::multiply(magnitude, static_cast<std::uint64_t>(ToMicros::num));
  return p.hi == 0 && p.lo < (std::uint64_t{1} << 63);
}
template <class Rep, class Period>
bool castDefined(duration<Rep, Period> d) {
  return castDefined(d, std::is_floating_point<Rep>());
}

// ---- The rows that the library once got wrong, and the edges.

TEST(FromChrono, Rows) {
  EXPECT_TRUE(gives(duration<double, std::milli>(1.0), {0, 1000}));
  EXPECT_TRUE(gives(duration<double, std::micro>(125.0), {0, 125}));
  EXPECT_TRUE(gives(duration<float, std::micro>(125.0f), {0, 125}));
  EXPECT_TRUE(gives(duration<double, std::nano>(125000.0), {0, 125}));
  EXPECT_TRUE(gives(duration<double>(0.3), {0, 300000}));
  EXPECT_TRUE(gives(duration<double>(-0.3), {0, -300000}));
  // Past 2^63 microseconds: the count's exact value, 5664891344523914744.168448 s.
  EXPECT_TRUE(
      gives(duration<double, std::micro>(0x1.2be5980226f48p+82), {5664891344523914744, 168448}));
  EXPECT_TRUE(
      gives(duration<double, std::micro>(-0x1.2be5980226f48p+82), {-5664891344523914744, -168448}));
  // Values that fit are not saturated, however close to the edge.
  EXPECT_TRUE(gives(std::chrono::seconds(kMin64), {kMin64, 0}));
  EXPECT_TRUE(gives(duration<std::int64_t, std::ratio<2>>(kMin64 / 2), {kMin64, 0}));
  EXPECT_TRUE(gives(duration<std::int64_t, std::ratio<1024>>(kMin64 / 1024), {kMin64, 0}));
  EXPECT_TRUE(
      gives(duration<std::int64_t, std::ratio<1024>>(kMax64 / 1024), {kMax64 / 1024 * 1024, 0}));
  EXPECT_TRUE(
      gives(duration<std::uint64_t, std::ratio<1, 2>>(~std::uint64_t{0}), {kMax64, 500000}));
  // Very fine ticks are truncated, never rounded up.
  EXPECT_TRUE(
      gives(duration<std::int64_t, std::ratio<1, 9223372036855>>(55340232221129), {5, 999999}));
  EXPECT_TRUE(gives(duration<std::int64_t, std::ratio<1, kMax64>>(kMax64 - 1), {0, 999999}));
  // A rest whose product with 10^6 passes a multiple of the tick on the way.
  EXPECT_TRUE(gives(
      duration<std::int64_t, std::ratio<1, 26388279066624>>(8796093022208 + 5 * 26388279066624),
      {5, 333333}));
  EXPECT_TRUE(
      gives(duration<std::int64_t, std::ratio<1, 20000018500000>>(1280001184 + 5 * 20000018500000),
            {5, 64}));
  EXPECT_TRUE(gives(duration<std::int64_t, std::ratio<1, kMax64>>(kMin64), {-1, 0}));
  // A rest that is an exact half of an even tick: the first reduction must
  // take the remainder equal to the divisor.
  EXPECT_TRUE(
      gives(duration<std::int64_t, std::ratio<1, 26388279066624>>(13194139533312), {0, 500000}));
  // A floating count whose tick's numerator is 2^32 or more: the 256-bit
  // product's high half.
  EXPECT_TRUE(gives(duration<double, std::ratio<4294967296>>(4096.0), {17592186044416, 0}));
  // The floating edges: 2^63 s is beyond the range, -2^63 s is its end.
  EXPECT_TRUE(gives(duration<double>(9223372036854775808.0), {kMax64, 999999}));
  EXPECT_TRUE(gives(duration<double>(-9223372036854775808.0), {kMin64, 0}));
  EXPECT_TRUE(gives(duration<double>(9223372036854774784.0), {9223372036854774784, 0}));
  EXPECT_TRUE(gives(duration<double>(-9223372036854777856.0), {kMin64, -999999}));
  EXPECT_TRUE(gives(duration<float>(-9223372036854775808.0f), {kMin64, 0}));
  EXPECT_TRUE(gives(duration<double>(std::numeric_limits<double>::infinity()), {kMax64, 999999}));
  EXPECT_TRUE(gives(duration<double>(-std::numeric_limits<double>::infinity()), {kMin64, -999999}));
  EXPECT_TRUE(gives(duration<double>(std::numeric_limits<double>::quiet_NaN()), {0, 0}));
  EXPECT_TRUE(gives(duration<double>(std::numeric_limits<double>::max()), {kMax64, 999999}));
  EXPECT_TRUE(gives(duration<double>(std::numeric_limits<double>::denorm_min()), {0, 0}));
  // Just below and at 2^63 microseconds, the standard's domain ends.
  EXPECT_TRUE(
      gives(duration<double, std::micro>(9223372036854774784.0), fields(9223372036854774784)));
  EXPECT_TRUE(gives(duration<double, std::micro>(9223372036854775808.0), {9223372036854, 775808}));
  EXPECT_TRUE(gives(duration<double, std::micro>(-9223372036854775808.0), fields(kMin64)));
  // The floating path's lower bound: -2^63 ms is inside it, as duration_cast
  // has it.
  EXPECT_TRUE(gives(duration<double, std::milli>(-9223372036854776.0), {-9223372036854, -775808}));
}

TEST(ToChrono, Edges) {
  EXPECT_EQ(TimeValue(-9223372036854, 0).toChrono(), microseconds(-9223372036854000000));
  EXPECT_EQ(TimeValue(9223372036854, 0).toChrono(), microseconds(9223372036854000000));
  EXPECT_EQ(TimeValue(-9223372036854, -775808).toChrono(), microseconds::min());
  EXPECT_EQ(TimeValue(-9223372036854, -775807).toChrono().count(), kMin64 + 1);
  EXPECT_EQ(TimeValue(-9223372036854, -775809).toChrono(), microseconds::min());
  EXPECT_EQ(TimeValue(-9223372036855, 0).toChrono(), microseconds::min());
  EXPECT_EQ(TimeValue(9223372036854, 775807).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(9223372036854, 775806).toChrono().count(), kMax64 - 1);
  EXPECT_EQ(TimeValue(9223372036855, 0).toChrono(), microseconds::max());
}

// Every whole number of milliseconds in +-10^6, held as a double.
TEST(FromChrono, EveryWholeMillisecondCountAsDouble) {
  for (std::int64_t ms = -1000000; ms <= 1000000; ++ms) {
    ASSERT_TRUE(gives(duration<double, std::milli>(static_cast<double>(ms)), fields(ms * 1000)));
  }
}

// ---- Random counts.

// 64 random bits, often near an edge of the type or small.
class Counts {
 public:
  explicit Counts(std::uint64_t seed) : rng_(seed) {}

  template <class Rep>
  Rep integer() {
    const std::uint64_t bits = rng_();
    switch (bits % 8) {
      case 0:  // an edge
        return edge<Rep>(bits >> 8);
      case 1:  // small
        return static_cast<Rep>(static_cast<std::int64_t>((bits >> 8) % 2000001) - 1000000);
      case 2:  // a random number of bits
        return static_cast<Rep>((bits >> 8) >> ((bits >> 3) % 56));
      default:
        return static_cast<Rep>(rng_());
    }
  }

  // A finite value spread over the magnitudes that matter for a tick of
  // num/den seconds: from well below a microsecond to well past 2^63 of
  // them, some whole, some negative.
  template <class F>
  F floating(double num, double den) {
    const std::uint64_t bits = rng_();
    const double lowest = std::log2(1e-9 * den / num), highest = std::log2(4e20 * den / num);
    const double exponent = lowest + (highest - lowest) * static_cast<double>(bits >> 11) * 0x1p-53;
    F v = static_cast<F>(std::exp2(exponent));
    if (!std::isfinite(v)) v = std::numeric_limits<F>::max();
    if (bits % 4 == 0) v = std::trunc(v);
    if (bits % 3 == 0) v = -v;
    return v;
  }

 private:
  template <class Rep>
  static Rep edge(std::uint64_t pick) {
    const Rep edges[] = {Rep(0),
                         Rep(1),
                         static_cast<Rep>(-1),
                         std::numeric_limits<Rep>::max(),
                         std::numeric_limits<Rep>::min(),
                         static_cast<Rep>(std::numeric_limits<Rep>::max() - 1),
                         static_cast<Rep>(std::numeric_limits<Rep>::min() + 1),
                         static_cast<Rep>(std::numeric_limits<Rep>::max() / 2)};
    return edges[pick % (sizeof edges / sizeof edges[0])];
  }

  std::mt19937_64 rng_;
};

// duration_cast where it is defined; ticks too coarse for a microsecond
// ratio (std::ratio cannot form it) skip it.
template <class Rep, class Period>
::testing::AssertionResult givesTheCast(duration<Rep, Period> d, std::true_type) {
  if (!castDefined(d)) return ::testing::AssertionSuccess();
  return gives(d, fields(std::chrono::duration_cast<microseconds>(d).count()));
}
template <class Rep, class Period>
::testing::AssertionResult givesTheCast(duration<Rep, Period>, std::false_type) {
  return ::testing::AssertionSuccess();
}

template <class Rep, class Period, bool kWithCast = true>
void checkIntegerCounts(int n, std::uint64_t seed) {
  Counts counts(seed);
  for (int i = 0; i < n; ++i) {
    const duration<Rep, Period> d(counts.integer<Rep>());
    const ZarnTimeValue expected =
        Period::den == 1
            ? zarn_test::expectedWhole(d.count(), static_cast<std::uint64_t>(Period::num))
            : zarn_test::expectedFraction(d.count(), static_cast<std::uint64_t>(Period::den));
    ASSERT_TRUE(gives(d, expected));
    ASSERT_TRUE(givesTheCast(d, std::integral_constant<bool, kWithCast>()));
  }
}

template <class Rep, class Period>
void checkFloatingCounts(int n, std::uint64_t seed) {
  Counts counts(seed);
  int beyond = 0;
  for (int i = 0; i < n; ++i) {
    const duration<Rep, Period> d(
        counts.floating<Rep>(static_cast<double>(Period::num), static_cast<double>(Period::den)));
    if (castDefined(d)) {
      ASSERT_TRUE(gives(d, fields(std::chrono::duration_cast<microseconds>(d).count())));
    } else if (beyond++ % 16 == 0) {  // the decimal oracle is slow: a sample
      ASSERT_TRUE(
          gives(d, zarn_test::expectedFloating(d.count(), static_cast<std::uint64_t>(Period::num),
                                               static_cast<std::uint64_t>(Period::den))));
    }
  }
  EXPECT_GT(beyond, n / 50) << "the counts should reach past the standard's range";
}

// Every standard tick, each with signed and unsigned counts of 32 and 64
// bits and with float, double and long double.
template <class Period>
void checkTick(int n, std::uint64_t seed) {
  checkIntegerCounts<std::int64_t, Period>(n, seed);
  checkIntegerCounts<std::uint64_t, Period>(n / 4, seed + 1);
  checkIntegerCounts<std::int32_t, Period>(n / 8, seed + 2);
  checkIntegerCounts<std::uint32_t, Period>(n / 8, seed + 3);
  checkFloatingCounts<double, Period>(n, seed + 4);
  checkFloatingCounts<float, Period>(n / 4, seed + 5);
  checkFloatingCounts<long double, Period>(n / 4, seed + 6);
}

constexpr int kCounts = 400000;

TEST(FromChronoRandom, Nanoseconds) { checkTick<std::nano>(kCounts, 1); }
TEST(FromChronoRandom, Microseconds) { checkTick<std::micro>(kCounts, 11); }
TEST(FromChronoRandom, Milliseconds) { checkTick<std::milli>(kCounts, 21); }
TEST(FromChronoRandom, Seconds) { checkTick<std::ratio<1>>(kCounts, 31); }
TEST(FromChronoRandom, Minutes) { checkTick<std::ratio<60>>(kCounts, 41); }
TEST(FromChronoRandom, Hours) { checkTick<std::ratio<3600>>(kCounts, 51); }
TEST(FromChronoRandom, DaysAndWeeks) {
  checkTick<std::ratio<86400>>(kCounts / 2, 61);
  checkTick<std::ratio<604800>>(kCounts / 2, 71);
}

TEST(FromChronoRandom, OddTicks) {
  checkTick<std::ratio<1, 3>>(kCounts / 4, 81);
  checkTick<std::ratio<1, 1000003>>(kCounts / 4, 82);
  checkTick<std::ratio<7>>(kCounts / 4, 83);
  checkTick<std::ratio<1024>>(kCounts / 4, 84);
  checkTick<std::atto>(kCounts / 4, 85);
  checkIntegerCounts<std::int64_t, std::ratio<1, 9223372036855>>(kCounts / 2, 86);
  checkIntegerCounts<std::uint64_t, std::ratio<1, 18446744073709>>(kCounts / 2, 87);
  checkIntegerCounts<std::int64_t, std::ratio<1, kMax64>>(kCounts / 2, 88);
  checkIntegerCounts<std::int64_t, std::ratio<1, 26388279066624>>(kCounts / 2, 92);
  checkIntegerCounts<std::uint64_t, std::ratio<kMax64 / 3>, false>(kCounts / 2, 89);
  checkIntegerCounts<std::int64_t, std::ratio<kMax64>, false>(kCounts / 2, 90);
  checkIntegerCounts<std::int16_t, std::ratio<1, 7>>(kCounts / 8, 91);
}

}  // namespace
