// SPDX-License-Identifier: MIT
// The C++ value class over the time values.
#include <zarn/util/TimeValue.h>

#include <gtest/gtest.h>

#include "support/TimeModel.h"

#include <boost/optional/optional_io.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using std::chrono::microseconds;
using zarn::util::TimeValue;

// Hours counted in 64 bits: std::chrono::hours may count in a 32-bit long.
using Hours64 = std::chrono::duration<std::int64_t, std::ratio<3600>>;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Compares the two fields one by one and not through operator==, so a value that is right in total
// but not in normal form still fails. For -1.5 s only -1 and -500000 pass, not -2 and 500000.
void expectFields(const TimeValue& t, std::int64_t s, std::int32_t us) {
  EXPECT_EQ(t.seconds(), s) << t;
  EXPECT_EQ(t.microseconds(), us) << t;
}

// Both assertions run at compile time, so a member added to the class that changes its size, or a
// copy operation that is no longer trivial, stops the build before a test can run.
static_assert(sizeof(TimeValue) == sizeof(ZarnTimeValue), "same size as the C record");
static_assert(std::is_trivially_copyable<TimeValue>::value, "a plain value");

TEST(TimeValueClass, ConstructionNormalises) {
  expectFields(TimeValue(), 0, 0);
  // In normal form the micros stay below one million in magnitude and share the seconds' sign,
  // unless one of them is zero. Here -1500000 us splits into -1 s and -500000 us; in the next row
  // -2 s plus 500000 us is the same -1.5 s.
  expectFields(TimeValue(0, -1500000), -1, -500000);
  expectFields(TimeValue(-2, 500000), -1, -500000);
  expectFields(TimeValue(ZarnTimeValue{1, -1}), 0, 999999);
  // toC() hands out the already normalised fields: 2500000 us carries 2 s into the 3, which leaves
  // 5 and 500000.
  const ZarnTimeValue c = TimeValue(3, 2500000).toC();
  EXPECT_EQ(c.seconds, 5);
  EXPECT_EQ(c.microseconds, 500000);
}

TEST(TimeValueClass, ArithmeticAndComparisonExamples) {
  const TimeValue a(1, 500000), b(2, 600000);
  // The micros add up to 1100000, so one second is carried: 1 + 2 + 1 = 4, and 100000 remain.
  expectFields(a + b, 4, 100000);
  expectFields(a - b, -1, -100000);
  expectFields(-a, -1, -500000);
  // With zero seconds the sign lives in the micros alone, so negation has to flip both fields.
  expectFields(-TimeValue(0, -1), 0, 1);
  expectFields(-TimeValue(kMin64, 0), kMin64, 0);  // wraps to itself
  // Addition wraps at the end of the range, unlike the scalings and fromChrono further down, which
  // saturate. Callers that need a limit cannot get it from operator+.
  expectFields(TimeValue(kMax64, 0) + TimeValue(1, 0), kMin64, 0);
  TimeValue c = a;
  // Adding b and then taking a away must leave exactly b, which shows that the compound forms
  // store their result in c.
  c += b;
  c -= a;
  EXPECT_EQ(c, b);
  EXPECT_LT(a, b);
  EXPECT_LE(a, b);
  EXPECT_GT(b, a);
  EXPECT_GE(b, a);
  EXPECT_NE(a, b);
  // A value against itself is what separates the strict operators from those that admit equality.
  EXPECT_LE(a, a);
  EXPECT_GE(a, a);
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(a > a);
  EXPECT_FALSE(a == b);
  // Seconds are equal in both of these rows, so the signed micros decide: -1 us comes before 0.
  EXPECT_LT(TimeValue(0, -1), TimeValue(0, 0));
  EXPECT_LT(TimeValue(-1, -1), TimeValue(-1, 0));
}

// The operators on operands the compiler knows, whose words repeat (zeros,
// a seconds' low word equal to the other's high word or to its micros): an
// inline assembly operand that shares a register with a result it writes
// first gives a wrong answer here, and only here.
TEST(TimeValueClass, OperatorsOnConstantOperands) {
  // 2^32 has a low word of zero and a high word of one, so sums and comparisons with it show
  // whether both halves of the seconds take part.
  const std::int64_t k32 = std::int64_t{1} << 32;
  expectFields(TimeValue(0, 5) + TimeValue(3, 0), 3, 5);
  // Field by field this gives -3 s and +5 us, whose signs differ. Moving one second over yields -2
  // s and -999995 us, the same -2.999995 s.
  expectFields(TimeValue(0, 5) - TimeValue(3, 0), -2, -999995);
  expectFields(TimeValue(k32, 5) + TimeValue(3, 0), k32 + 3, 5);
  // The raw difference is 2^32 s and -1 us. Borrowing a second to make the micros positive turns
  // 2^32 into 2^32 - 1, so the borrow has to pass from the low word into the high one.
  expectFields(TimeValue(k32 + 1, 0) - TimeValue(1, 1), k32 - 1, 999999);
  expectFields(TimeValue(0, 0) + TimeValue(5, 0), 5, 0);
  expectFields(TimeValue(0, 1) + TimeValue(1, 1), 1, 2);
  expectFields(TimeValue(4, 0) + TimeValue(4, 4), 8, 4);
  expectFields(TimeValue(-1, -1) - TimeValue(-1, 0), 0, -1);
  expectFields(TimeValue(-1, -1) + TimeValue(-1, -1), -2, -2);
  EXPECT_TRUE(TimeValue(-1, -1) < TimeValue(-1, 0));
  EXPECT_TRUE(TimeValue(0, 0) < TimeValue(0, 1));
  EXPECT_FALSE(TimeValue(1, 1) < TimeValue(1, 1));
  // The low words and the micros are equal here, so the high word alone gives the answer.
  EXPECT_TRUE(TimeValue(1, 1) < TimeValue(k32 + 1, 1));
  EXPECT_FALSE(TimeValue(k32 + 1, 1) < TimeValue(1, 1));
  EXPECT_TRUE(TimeValue(k32, 0) < TimeValue(k32, 1));
  // The high word of -2^32 is -1 and its low word is zero; the high word must be compared as
  // signed, or this value would sort above zero.
  EXPECT_TRUE(TimeValue(-k32, 0) < TimeValue(0, 0));
}

// Every ordering operator on every pair of values whose seconds differ in
// one 32-bit word only, or cross a word's edge, or the range's ends, against
// the order of the fields as a pair.
TEST(TimeValueClass, OrderOfEveryPairOfEdgeValues) {
  // The pair (5, 7) and (7, 5) in high and low words orders one way by the high word and the other
  // way by the low word, so a comparison that weighs the low word first fails on it.
  const std::int64_t seconds[] = {kMin64,
                                  kMin64 + 1,
                                  -(std::int64_t{1} << 32) - 1,
                                  -(std::int64_t{1} << 32),
                                  -(std::int64_t{1} << 32) + 1,
                                  -2,
                                  -1,
                                  0,
                                  1,
                                  (std::int64_t{1} << 31) - 1,
                                  std::int64_t{1} << 31,
                                  (std::int64_t{1} << 32) - 1,
                                  std::int64_t{1} << 32,
                                  (std::int64_t{1} << 32) + 1,
                                  (std::int64_t{2} << 32) + 1,
                                  (std::int64_t{5} << 32) + 7,
                                  (std::int64_t{7} << 32) + 5,
                                  kMax64 - 1,
                                  kMax64};
  // After the sign filter below, a nonzero second keeps three of these and zero keeps all five: 18
  // * 3 + 5 = 59 values, hence 3481 ordered pairs.
  const std::int32_t micros[] = {-999999, -1, 0, 1, 999999};
  std::vector<TimeValue> values;
  for (std::int64_t s : seconds) {
    for (std::int32_t us : micros) {
      // Normal forms only: micros of the seconds' sign, or zero.
      if ((s > 0 && us < 0) || (s < 0 && us > 0)) continue;
      values.emplace_back(s, us);
      // Confirms that the constructor left the fields as given, so the comparisons below run on
      // the intended edge values.
      ASSERT_EQ(values.back().seconds(), s);
      ASSERT_EQ(values.back().microseconds(), us);
    }
  }
  for (const TimeValue& a : values) {
    for (const TimeValue& b : values) {
      // Comparing seconds first and micros second is right only for normal forms. With (-1,
      // -500000) and (-2, 600000) the pair order would put -1.5 s above -1.4 s.
      const auto fa = std::make_pair(a.seconds(), a.microseconds());
      const auto fb = std::make_pair(b.seconds(), b.microseconds());
      ASSERT_EQ(a < b, fa < fb) << a << " < " << b;
      ASSERT_EQ(a <= b, fa <= fb) << a << " <= " << b;
      ASSERT_EQ(a > b, fa > fb) << a << " > " << b;
      ASSERT_EQ(a >= b, fa >= fb) << a << " >= " << b;
      ASSERT_EQ(a == b, fa == fb) << a << " == " << b;
    }
  }
}

TEST(TimeValueClass, ChronoConversions) {
  EXPECT_EQ(TimeValue(-1, -500000).toChrono(), microseconds(-1500000));
  // The class holds far larger times than a 64-bit count of microseconds, so toChrono() gives the
  // nearest limit when the count does not fit.
  EXPECT_EQ(TimeValue(kMax64, 999999).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(kMin64, 0).toChrono(), microseconds::min());
  // The last seconds that fit, and the microseconds just past them.
  const std::int64_t top = microseconds::max().count() / 1000000;
  // With a 64-bit count, top is 9223372036854 and 775807 us more lands exactly on the maximum. The
  // next row, one microsecond lower, must come out exact and not clamped, while 999999 is 224192
  // us too many.
  EXPECT_EQ(TimeValue(top, 775807).toChrono(), microseconds::max());
  EXPECT_EQ(TimeValue(top, 775806).toChrono().count(), microseconds::max().count() - 1);
  EXPECT_EQ(TimeValue(top, 999999).toChrono(), microseconds::max());
  // The negative side reaches one microsecond further, to -775808, which is the exact minimum and
  // not a saturated result.
  EXPECT_EQ(TimeValue(-top, -775808).toChrono(), microseconds::min());
  EXPECT_EQ(TimeValue(-top, -999999).toChrono(), microseconds::min());

  // Finer units are cut toward zero: -1.5 us becomes -1 us, where rounding down would give -2.
  expectFields(TimeValue::fromChrono(std::chrono::nanoseconds(-1500)), 0, -1);
  expectFields(TimeValue::fromChrono(std::chrono::nanoseconds(1999)), 0, 1);
  expectFields(TimeValue::fromChrono(std::chrono::milliseconds(-2500)), -2, -500000);
  expectFields(TimeValue::fromChrono(std::chrono::hours(-3)), -10800, 0);
  expectFields(TimeValue::fromChrono(microseconds::max()), microseconds::max().count() / 1000000,
               static_cast<std::int32_t>(microseconds::max().count() % 1000000));
  // This many seconds cannot be counted in microseconds within 64 bits, so the conversion has to
  // split off whole seconds before it scales anything.
  expectFields(TimeValue::fromChrono(std::chrono::seconds(kMax64)), kMax64, 0);
  // Five thirds of a second is 1.666666... s; the endless fraction is cut after six digits, not
  // rounded up to 666667.
  expectFields(TimeValue::fromChrono(std::chrono::duration<std::int64_t, std::ratio<1, 3>>(5)), 1,
               666666);
  // The count fills 32 unsigned bits, so scaling it to microseconds in its own type would wrap.
  // The right result is 4294967.295 s.
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned, std::milli>(4294967295u)),
               4294967, 295000);
  // An unsigned count above the signed maximum must saturate; read as signed it would be -1 s.
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned long long>(~0ull)), kMax64,
               999999);
  expectFields(TimeValue::fromChrono(std::chrono::duration<unsigned, std::ratio<60>>(3)), 180, 0);
  // Beyond the range: saturated.
  expectFields(TimeValue::fromChrono(Hours64(kMax64)), kMax64, 999999);
  expectFields(TimeValue::fromChrono(Hours64(kMin64)), kMin64, -999999);
  // Floating point: truncated toward zero; NaN is zero.
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(-1.25)), -1, -250000);
  // 1.0009 ms is 1000.9 us, and the last 0.9 is dropped.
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
  // The double nearest to 0.3 lies slightly below it. Times 1e6 and rounded to double it is
  // 300000, but an 80-bit intermediate keeps 299999.99999999998..., which truncates to 299999.
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(0.3)), 0, 300000);
  // -2^63 is exactly the lowest second, so it converts with zero micros. +2^63 in the next row is
  // one past the highest second and saturates, micros included.
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(-9223372036854775808.0)), kMin64,
               0);
  expectFields(TimeValue::fromChrono(std::chrono::duration<double>(9223372036854775808.0)), kMax64,
               999999);
  // Sweeps each whole millisecond from -1000 s to 1000 s. A result that lands a hair below a whole
  // microsecond would be truncated to one less and show up here.
  for (std::int64_t ms = -1000000; ms <= 1000000; ++ms) {
    const TimeValue t =
        TimeValue::fromChrono(std::chrono::duration<double, std::milli>(static_cast<double>(ms)));
    ASSERT_EQ(t.toChrono().count(), ms * 1000) << ms << " ms";
  }
}

// The operators are the C functions' arithmetic, inline: the same fields for
// every pair, normalised or not (the constructor normalises first).
TEST(TimeValueClass, OperatorsAgreeWithTheCFunctions) {
  // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 200000; ++i) {
    // Odd turns take any 64-bit pattern, even turns -1000 to 999. The subtraction wraps in
    // unsigned arithmetic and the cast turns it back into a negative number.
    const auto seconds = static_cast<std::int64_t>(i % 2 ? rng() : rng() % 2000 - 1000);
    // Two turns in three give micros from -1999999 to 1999999, which need at most one carried
    // second; the third takes any 32-bit value, worth up to about 2147 s.
    const auto micros = static_cast<std::int32_t>(i % 3 ? rng() % 3999999 - 1999999 : rng());
    const TimeValue a(seconds, micros);
    ZarnTimeValue c{seconds, micros};
    zarnTimeValueNormalize(&c);
    ASSERT_EQ(a.seconds(), c.seconds);
    ASSERT_EQ(a.microseconds(), c.microseconds);
    const TimeValue b(static_cast<std::int64_t>(rng() % 20000) - 10000,
                      static_cast<std::int32_t>(rng() % 1999999) - 999999);
    const ZarnTimeValue bc = b.toC();
    // The C functions write their result into the first argument, so the sum and the difference
    // each need their own copy of the left operand.
    ZarnTimeValue sum = c, difference = c;
    zarnTimeValueSum(&sum, &bc);
    zarnTimeValueDifference(&difference, &bc);
    ASSERT_EQ((a + b).toC().seconds, sum.seconds);
    ASSERT_EQ((a + b).toC().microseconds, sum.microseconds);
    ASSERT_EQ((a - b).toC().seconds, difference.seconds);
    ASSERT_EQ((a - b).toC().microseconds, difference.microseconds);
    // Only the sign of the C comparison is used, so its magnitude is left open.
    const std::int32_t order = zarnTimeValueCmp(&c, &bc);
    ASSERT_EQ(a < b, order < 0);
    ASSERT_EQ(a == b, order == 0);
    ASSERT_EQ(b<a, order> 0);
  }
}

// The largest stamp whose nanoseconds fit: converted, not saturated.
TEST(TimeValueClass, SystemClockJustBelowItsEnd) {
  typedef std::chrono::system_clock::duration Duration;
  // The counts expected below are in nanoseconds and mean nothing for a clock with another period.
  if (!std::is_same<Duration::period, std::nano>::value) {
    GTEST_SKIP() << "this C++ library's system_clock does not count nanoseconds";
  }
  // The stamp is 9223372036854775000 ns, 807 below the 64-bit maximum. One more microsecond, in
  // the next check, is 193 above it and saturates.
  EXPECT_EQ(TimeValue(9223372036, 854775).toSystemClock().time_since_epoch().count(),
            9223372036854775000);
  EXPECT_EQ(TimeValue(9223372036, 854776).toSystemClock(),
            std::chrono::system_clock::time_point::max());
}

// Near the ends of the range the seconds wrap; the inline operators' sign
// fix there must match the C functions' full algorithm.
TEST(TimeValueClass, OperatorsAgreeWithTheCFunctionsWhereSecondsWrap) {
  const std::int64_t seconds[] = {kMax64, kMax64 - 1, kMin64, kMin64 + 1, 0, 1, -1};
  // 400000 with 600000 makes exactly one second, the edge of the carry, and 600000 with 999999
  // goes beyond it. The loop gives the micros the sign of the seconds, so the 35 values are in
  // normal form.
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
      // The value returned by the compound operator is compared here; c must be set back to a
      // before the subtraction, because the addition has changed it.
      ASSERT_EQ(c += b, TimeValue(sum)) << a << " += " << b;
      c = a;
      ASSERT_EQ(c -= b, TimeValue(difference)) << a << " -= " << b;
    }
  }
}

TEST(TimeValueClass, SystemClock) {
  const auto now = std::chrono::system_clock::now();
  const TimeValue t = TimeValue::fromSystemClock(now);
  // Both sides drop what is below a microsecond. For a time after 1970, cutting toward zero and
  // toward the past are the same, so the two agree.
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
  // Two readings may fall within the same microsecond, so equality has to pass.
  EXPECT_LE(a, b);
  // The boot clock counts all the monotonic clock does, and suspend too.
  const TimeValue monotonic = TimeValue::monotonic();
  // The boot clock must be read second. On a machine that has not been suspended the two clocks
  // can agree, and a monotonic reading taken later could then exceed the boot one.
  const TimeValue boot = TimeValue::bootTime();
  EXPECT_LE(monotonic, boot);
  // Needs a host whose wall clock is set later than July 2017.
  EXPECT_GT(TimeValue::now(), TimeValue(1500000000, 0));
}

TEST(TimeValueClass, Text) {
  // The seconds are zero and carry no sign, so the minus has to be taken from the micros.
  EXPECT_EQ(TimeValue(0, -500000).toString(), "-0.500000");
  EXPECT_EQ(TimeValue(-1, -500000).toUtcString(), "1969-12-31T23:59:58.500000Z");
  EXPECT_EQ(TimeValue(kMax64, 0).toUtcString(), "");
  EXPECT_EQ(TimeValue::parse("-1.5"), TimeValue(-1, -500000));
  EXPECT_FALSE(TimeValue::parse("1.5 s"));
  // The explicit length keeps the NUL inside the string. A parser that stopped at the NUL would
  // see a plain "1" and accept it.
  EXPECT_FALSE(TimeValue::parse(std::string("1\0.5", 4)));
  EXPECT_EQ(TimeValue::parseUtc("1970-01-01T01:00:00+01:00"), TimeValue());
  EXPECT_FALSE(TimeValue::parseUtc("1970-01-01T00:00:00"));
  std::ostringstream out;
  out << TimeValue(12, 345678);
  EXPECT_EQ(out.str(), "12.345678");
}

// The scalings saturate where the C functions refuse: each case names the
// result, and the random cases below hold every result to the exact model.
struct ScaleCase {
  TimeValue value;
  // Serves both as the factor and as the divisor of the row.
  std::int64_t n;
  TimeValue product;
  // Cut toward zero to a whole microsecond: 250000 us / 3 is 83333, and 1 s / -3 is -333333 us.
  TimeValue quotient;
};

TEST(TimeValueScaling, ProductsAndQuotients) {
  const TimeValue max = TimeValue::max();
  const TimeValue min = TimeValue::min();
  const TimeValue zero = TimeValue::zero();
  // Division by zero gives the limit on the dividend's side, and zero for a zero dividend. max
  // times -1 still fits and is exact, but min times -1 would need 2^63 s and becomes max. Doubling
  // (kMax64 / 2, 500000) carries one second and lands exactly on kMax64 s, so it must not
  // saturate.
  const ScaleCase cases[] = {
      {TimeValue(0, 250000), 3, TimeValue(0, 750000), TimeValue(0, 83333)},
      {TimeValue(1, 0), -3, TimeValue(-3, 0), TimeValue(0, -333333)},
      {TimeValue(-1, -500000), 2, TimeValue(-3, 0), TimeValue(0, -750000)},
      {TimeValue(0, 1), 0, zero, max},
      {TimeValue(0, -1), 0, zero, min},
      {zero, 0, zero, zero},
      {zero, kMin64, zero, zero},
      {max, 1, max, max},
      {max, -1, TimeValue(-kMax64, -999999), TimeValue(-kMax64, -999999)},
      {max, 2, max, TimeValue(4611686018427387903, 999999)},
      {max, -2, min, TimeValue(-4611686018427387903, -999999)},
      {min, 1, min, min},
      {min, -1, max, max},
      {min, kMin64, max, TimeValue(1, 0)},
      {TimeValue(kMin64, 0), -1, max, max},
      {TimeValue(kMin64, 0), 1, TimeValue(kMin64, 0), TimeValue(kMin64, 0)},
      {TimeValue(1, 0), kMin64, TimeValue(kMin64, 0), TimeValue(0, 0)},
      {TimeValue(-1, 0), kMin64, max, TimeValue(0, 0)},
      {TimeValue(0, 1), kMax64, TimeValue(9223372036854, 775807), zero},
      {TimeValue(kMax64 / 2, 500000), 2, TimeValue(kMax64, 0),
       TimeValue(2305843009213693951, 750000)},
      {TimeValue(kMax64 / 2 + 1, 0), 2, max, TimeValue(2305843009213693952, 0)},
      {TimeValue(kMax64 / 2 + 1, 0), -2, TimeValue(kMin64, 0), TimeValue(-2305843009213693952, 0)},
      {TimeValue(kMax64 / 2 + 1, 1), -2, TimeValue(kMin64, -2), TimeValue(-2305843009213693952, 0)},
      {TimeValue(kMin64 / 2, -500000), 2, min, TimeValue(-2305843009213693952, -250000)},
      // Just beyond 2^64 microseconds, in whole seconds below 2^64 us.
      {TimeValue(18446744073709, 999999), 3, TimeValue(55340232221129, 999997),
       TimeValue(6148914691236, 666666)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value * c.n, c.product) << c.value << " x " << c.n;
    EXPECT_EQ(c.n * c.value, c.product) << c.n << " x " << c.value;
    EXPECT_EQ(c.value / c.n, c.quotient) << c.value << " / " << c.n;
    // The compound forms are checked twice, once for the returned value and once for what is left
    // in t, which is reset before the division.
    TimeValue t = c.value;
    EXPECT_EQ(t *= c.n, c.product);
    EXPECT_EQ(t, c.product);
    t = c.value;
    EXPECT_EQ(t /= c.n, c.quotient);
    EXPECT_EQ(t, c.quotient);
  }
}

struct RatioCase {
  TimeValue a;
  TimeValue b;
  // A plain integer, cut toward zero: 1 s / 0.3 s is 3, and -1 s / 0.3 s is -3.
  std::int64_t ratio;
};

TEST(TimeValueScaling, Ratios) {
  const TimeValue max = TimeValue::max();
  const TimeValue min = TimeValue::min();
  const TimeValue zero = TimeValue::zero();
  const TimeValue us(0, 1);
  // Dividing by one microsecond gives the dividend's count of microseconds, so
  // 9223372036854.775807 s is exactly kMax64 and one microsecond more saturates. max / min is 0
  // because min is larger in magnitude, while min / max is -1.
  const RatioCase cases[] = {
      {TimeValue(1, 0), TimeValue(0, 300000), 3},
      {TimeValue(-1, 0), TimeValue(0, 300000), -3},
      {TimeValue(0, 299999), TimeValue(0, -300000), 0},
      {zero, us, 0},
      {zero, zero, 0},
      {us, zero, kMax64},
      {-us, zero, kMin64},
      {max, us, kMax64},
      {max, -us, kMin64},
      {min, us, kMin64},
      {min, -us, kMax64},
      {TimeValue(9223372036854, 775807), us, kMax64},
      {TimeValue(-9223372036854, -775808), us, kMin64},
      {TimeValue(9223372036854, 775808), -us, kMin64},
      {TimeValue(-9223372036854, -775808), -us, kMax64},
      {max, TimeValue(1, 0), kMax64},
      {TimeValue(kMin64, 0), TimeValue(1, 0), kMin64},
      {TimeValue(kMin64, 0), TimeValue(-1, 0), kMax64},
      // Just beyond 2^64 microseconds, in whole seconds below 2^64 us.
      {TimeValue(18446744073709, 999999), TimeValue(1, 0), 18446744073709},
      {max, max, 1},
      {max, min, 0},
      {min, max, -1},
      // Exact quotients of 2^64 and 2^69 in magnitude, whose low 64 bits
      // are zero: each saturates by its own sign.
      {TimeValue(18446744073709, 551616), us, kMax64},
      {TimeValue(-18446744073709, -551616), us, kMin64},
      {TimeValue(18446744073709, 551616), -us, kMin64},
      {TimeValue(kMin64, 0), TimeValue(0, 15625), kMin64},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a / c.b, c.ratio) << c.a << " / " << c.b;
  }
}

// The saturated result of a scaling whose exact result is missing: the
// limit of the exact result's sign, or zero.
TimeValue limitOfSign(int sign) {
  return sign > 0 ? TimeValue::max() : sign < 0 ? TimeValue::min() : TimeValue::zero();
}

TEST(TimeValueScaling, AgreeWithTheModelOnEdgeBiasedValues) {
  std::mt19937_64 rng(0x7135);
  const std::int64_t edges[] = {0, 1, -1, 2, -3, kMax64, kMin64, kMax64 - 1, kMin64 + 1, 1000000};
  // Draws in equal shares from the listed edges, from random bits shifted right by 0 to 63 places
  // so that short and long numbers both occur, and from -1000 to 1000.
  const auto pick = [&]() -> std::int64_t {
    switch (rng() % 3) {
      case 0:
        return edges[rng() % (sizeof edges / sizeof edges[0])];
      case 1:
        return static_cast<std::int64_t>(rng()) >> (rng() % 64);
      default:
        return static_cast<std::int64_t>(rng() % 2001) - 1000;
    }
  };
  // One value in eight is a limit of the range. The others may pair seconds and micros of opposite
  // signs, which the constructor normalises.
  const auto value = [&]() {
    const auto micros =
        static_cast<std::int32_t>(static_cast<std::int64_t>(rng() % 1999999) - 999999);
    return rng() % 8 == 0 ? (rng() % 2 == 0 ? TimeValue::max() : TimeValue::min())
                          : TimeValue(pick(), micros);
  };
  for (int i = 0; i < 20000; ++i) {
    const TimeValue a = value();
    const TimeValue b = value();
    const std::int64_t n = pick();
    const ZarnTimeValue ca = a.toC();
    // The product and the quotient take the same sign, so one number serves both; it is zero when
    // n is zero.
    const int sign = zarn_test::modelSign(ca) * (n > 0 ? 1 : n < 0 ? -1 : 0);

    ZarnTimeValue exact{};
    const TimeValue product = a * n;
    if (zarn_test::modelMultiply(ca, n, &exact)) {
      ASSERT_EQ(product, TimeValue(exact)) << a << " x " << n;
    } else {
      ASSERT_EQ(product, limitOfSign(sign)) << a << " x " << n;
    }

    const TimeValue quotient = a / n;
    if (zarn_test::modelDivide(ca, n, &exact)) {
      ASSERT_EQ(quotient, TimeValue(exact)) << a << " / " << n;
    } else {
      // With n zero the combined sign is zero too and would pick the wrong limit, so the
      // dividend's own sign is used: 1 us / 0 gives max.
      ASSERT_EQ(quotient, limitOfSign(n == 0 ? zarn_test::modelSign(ca) : sign)) << a << " / " << n;
    }

    std::int64_t count = 0;
    const std::int64_t ratio = a / b;
    if (zarn_test::modelRatio(ca, b.toC(), &count)) {
      ASSERT_EQ(ratio, count) << a << " / " << b;
    } else {
      // A zero divisor counts as positive, which leaves the choice of limit to the dividend's
      // sign.
      const int s =
          zarn_test::modelSign(ca) * (b == TimeValue() ? 1 : zarn_test::modelSign(b.toC()));
      ASSERT_EQ(ratio, s > 0 ? kMax64 : s < 0 ? kMin64 : 0) << a << " / " << b;
    }
  }
}

TEST(TimeValueScaling, AbsSaturatesWhereTheNegationDoesNotFit) {
  EXPECT_EQ(abs(TimeValue(0, -500000)), TimeValue(0, 500000));
  EXPECT_EQ(abs(TimeValue(-3, -1)), TimeValue(3, 1));
  EXPECT_EQ(abs(TimeValue(3, 1)), TimeValue(3, 1));
  EXPECT_EQ(zarn::util::abs(TimeValue::zero()), TimeValue::zero());
  EXPECT_EQ(abs(TimeValue::max()), TimeValue::max());
  // The lowest second whose negation fits: -(kMin64 + 1) is kMax64. One second lower, the
  // magnitude is 2^63, and abs() gives max instead.
  EXPECT_EQ(abs(TimeValue(kMin64 + 1, -999999)), TimeValue(kMax64, 999999));
  EXPECT_EQ(abs(TimeValue::min()), TimeValue::max());
  EXPECT_EQ(abs(TimeValue(kMin64, 0)), TimeValue::max());
  // Where unary minus wraps.
  EXPECT_EQ(-TimeValue(kMin64, 0), TimeValue(kMin64, 0));
}

TEST(TimeValueScaling, Limits) {
  EXPECT_EQ(TimeValue::max().toC().seconds, kMax64);
  EXPECT_EQ(TimeValue::max().microseconds(), 999999);
  EXPECT_EQ(TimeValue::min().seconds(), kMin64);
  EXPECT_EQ(TimeValue::min().microseconds(), -999999);
  EXPECT_EQ(TimeValue::zero(), TimeValue());
  // The limits include full micros, so min lies 999999 us below the lowest whole second.
  EXPECT_LT(TimeValue::min(), TimeValue(kMin64, 0));
  EXPECT_GT(TimeValue::max(), TimeValue(kMax64, 999998));
}

TEST(TimeValueHash, EqualValuesHashEquallyAndNeighboursApart) {
  static_assert(noexcept(std::hash<TimeValue>()(TimeValue())), "the hash is noexcept");
  const std::hash<TimeValue> hash;
  // One value from different fields.
  EXPECT_EQ(hash(TimeValue(0, 1500000)), hash(TimeValue(1, 500000)));
  EXPECT_EQ(hash(TimeValue(-2, 500000)), hash(TimeValue(0, -1500000)));
  // Neighbours a microsecond or a second apart, and either side of zero,
  // give distinct hashes.
  std::unordered_set<std::size_t> hashes;
  // The 1000 turns insert three different values each, so a set of 3000 means that no two of them
  // share a hash.
  for (std::int64_t i = -500; i < 500; ++i) {
    hashes.insert(hash(TimeValue(0, static_cast<std::int32_t>(i))));
    hashes.insert(hash(TimeValue(i, 123456)));
    // 2^32 us on, the width of the microseconds' field: where {0, -1} would
    // meet {4294, 967295} if the field's sign were dropped.
    hashes.insert(hash(TimeValue(4294, static_cast<std::int32_t>(967296 + i))));
  }
  EXPECT_EQ(hashes.size(), 3000u);
  // One second and 1000000 us are equal, so the set keeps two members. The lookup after it finds
  // the same second through a computed sum, 999999 us + 1 us.
  std::unordered_set<TimeValue> set = {TimeValue(1, 0), TimeValue(0, 1000000), TimeValue::max()};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(TimeValue(0, 999999) + TimeValue(0, 1)), 1u);
}

}  // namespace
