// SPDX-License-Identifier: MIT
// TimeValue's exact functions of 1.6: the saturating and checked sum and
// difference, deadlines, the roundings to a unit, the floor division, whole
// nanoseconds, floating seconds and messages, against the exact model of
// support/TimeModel.h, saturated where the model's result does not fit, and
// against the C functions where it does.
#include <zarn/util/TimeValue.h>

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/EdgeValues.h"
#include "support/TimeModel.h"
#include "support/TimeValueRecords.h"

namespace {

using zarn::util::RoundingMode;
using zarn::util::TimeValue;
using zarn_test::show;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// The model's result, or the limit of the exact result's sign.
TimeValue saturated(bool fits, const ZarnTimeValue& model, int sign) {
  if (fits) return TimeValue(model);
  return sign < 0 ? TimeValue::min() : TimeValue::max();
}

// Each row runs through four functions. The saturating ones must return the listed value as it
// stands, and the checked ones must return it only where the row's flag says it fits.
TEST(TimeValueSaturating, Table) {
  // The limits are {INT64_MAX, 999999} and {INT64_MIN, -999999}, so max + min is exactly -1 s and
  // one microsecond more than max no longer fits.
  const TimeValue max = TimeValue::max(), min = TimeValue::min(), us(0, 1);
  const struct {
    TimeValue a, b, sum, difference;
    // The flags are needed because a result equal to a limit can be exact. {0, -2} - {INT64_MIN,
    // -1} is 2^63 s less 1 us, which is max and fits, while {0, -1} minus the same value is 2^63 s
    // and only saturates to max.
    bool sumFits, differenceFits;
  } cases[] = {
      {max, us, max, TimeValue(kMax64, 999998), false, true},
      {min, us, TimeValue(kMin64, -999998), min, true, false},
      {max, min, TimeValue(-1, 0), max, true, false},
      {min, max, TimeValue(-1, 0), min, true, false},
      {min, min, min, TimeValue(), false, true},
      {max, max, max, TimeValue(), false, true},
      // -2^64 s, which + wraps to zero.
      {TimeValue(kMin64, 0), TimeValue(kMin64, 0), min, TimeValue(), false, true},
      {TimeValue(kMax64, 0), TimeValue(0, 999999), max, TimeValue(kMax64 - 1, 1), true, true},
      {TimeValue(1, 500000), TimeValue(2, 600000), TimeValue(4, 100000), TimeValue(-1, -100000),
       true, true},
      {TimeValue(), TimeValue(), TimeValue(), TimeValue(), true, true},
      // Within a second below 2^63 s, where the wrapped difference is the
      // other normal form modulo 2^64 s, {INT64_MIN, -x}.
      {TimeValue(0, -2), TimeValue(kMin64, -1), TimeValue(kMin64, -3), max, true, true},
      {TimeValue(0, -999999), TimeValue(kMin64, -577731), min, TimeValue(kMax64, 577732), false,
       true},
      {TimeValue(0, -1), TimeValue(kMin64, -1), TimeValue(kMin64, -2), max, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(saturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    // The optionals are compared whole, so a checked function that returned the saturated limit
    // instead of none would fail here.
    EXPECT_EQ(checkedAdd(c.a, c.b), c.sumFits ? boost::make_optional(c.sum) : boost::none)
        << c.a << " + " << c.b;
    EXPECT_EQ(checkedSubtract(c.a, c.b),
              c.differenceFits ? boost::make_optional(c.difference) : boost::none)
        << c.a << " - " << c.b;
  }
}

TEST(TimeValueSaturating, AgreesWithTheModel) {
  zarn_test::EdgeValues gen(0x5a7);
  // ASSERT stops at the first mismatch, which keeps a fault from printing thousands of failures.
  // The table above uses EXPECT so that every bad row is reported.
  for (int i = 0; i < 200000; ++i) {
    const TimeValue a(gen.normal()), b(gen.normal());
    ZarnTimeValue model{};
    bool fits = zarn_test::modelCheckedSum(a.toC(), b.toC(), &model);
    // The exact sum is taken in wide arithmetic because the sign of a wrapped result would be
    // wrong in just the cases that need it.
    const zarn_test::Big exactSum = zarn_test::Big::micros(a.seconds(), a.microseconds()) +
                                    zarn_test::Big::micros(b.seconds(), b.microseconds());
    // Zero counts as positive here, which does no harm: a sum of zero fits, and the sign matters
    // only for one that does not.
    int sign = exactSum.negative() ? -1 : 1;
    ASSERT_EQ(saturatingAdd(a, b), saturated(fits, model, sign)) << a << " + " << b;
    ASSERT_EQ(checkedAdd(a, b), fits ? boost::make_optional(TimeValue(model)) : boost::none)
        << a << " + " << b;
    // fits, model and sign are reused for the difference, so each must be set again before the
    // comparisons below read it.
    fits = zarn_test::modelCheckedDifference(a.toC(), b.toC(), &model);
    const zarn_test::Big exactDifference = zarn_test::Big::micros(a.seconds(), a.microseconds()) -
                                           zarn_test::Big::micros(b.seconds(), b.microseconds());
    sign = exactDifference.negative() ? -1 : 1;
    ASSERT_EQ(saturatingSubtract(a, b), saturated(fits, model, sign)) << a << " - " << b;
    ASSERT_EQ(checkedSubtract(a, b), fits ? boost::make_optional(TimeValue(model)) : boost::none)
        << a << " - " << b;
  }
}

TEST(TimeValueDeadline, NeverWrapsAndNeverGoesBelowZero) {
  EXPECT_EQ(TimeValue::deadlineAfter(TimeValue::max()), TimeValue::max());
  // What remains is max less the current clock reading, so the bound is set at half the range
  // rather than at an exact value.
  EXPECT_GT(TimeValue::remainingUntil(TimeValue::deadlineAfter(TimeValue::max())),
            TimeValue(kMax64 / 2, 0));
  // The two clock readings bracket the one taken inside deadlineAfter, so the deadline must lie
  // between before + 10 s and after + 10 s. Moving either reading past the call would break the
  // bounds.
  const TimeValue before = TimeValue::monotonic();
  const TimeValue deadline = TimeValue::deadlineAfter(TimeValue(10, 0));
  const TimeValue after = TimeValue::monotonic();
  EXPECT_GE(deadline, before + TimeValue(10, 0));
  EXPECT_LE(deadline, after + TimeValue(10, 0));
  const TimeValue left = TimeValue::remainingUntil(deadline);
  EXPECT_LE(left, TimeValue(10, 0));
  // This holds as long as the test is not held up for ten seconds between making the deadline and
  // asking what is left.
  EXPECT_GT(left, TimeValue(0, 0));
  // The clock has reached or passed this moment, so the difference is zero or negative and must
  // come back as zero.
  EXPECT_EQ(TimeValue::remainingUntil(before), TimeValue::zero());
  EXPECT_EQ(TimeValue::remainingUntil(TimeValue::min()), TimeValue::zero());
  // A negative delay is not raised to zero: it gives a deadline in the past.
  EXPECT_LT(TimeValue::deadlineAfter(TimeValue(-10, 0)), before);
}

// The C rounding modes, in RoundingMode's order.
using Rounding = TimeValue (*)(const TimeValue&, const TimeValue&);
const struct {
  const char* name;
  // The pointer type selects the overload that takes two TimeValues, since these names may be
  // overloaded.
  Rounding round;
  int mode;
} kRoundings[] = {
    {"trunc", zarn::util::trunc, ZARN_TIME_VALUE_ROUND_TOWARD_ZERO},
    {"floor", zarn::util::floor, ZARN_TIME_VALUE_ROUND_DOWN},
    {"ceil", zarn::util::ceil, ZARN_TIME_VALUE_ROUND_UP},
    {"round", zarn::util::round, ZARN_TIME_VALUE_ROUND_NEAREST},
};

TEST(TimeValueRounding, ExamplesAndUnitsAtOrBelowZero) {
  const TimeValue ms10(0, 10000);
  // These unqualified calls find the functions through the namespace of their TimeValue arguments.
  EXPECT_EQ(floor(TimeValue(1, 234567), ms10), TimeValue(1, 230000));
  EXPECT_EQ(ceil(TimeValue(1, 234567), ms10), TimeValue(1, 240000));
  // Below zero, floor moves away from zero and trunc towards it, so -1.234567 s becomes -1.24 s
  // with one and -1.23 s with the other.
  EXPECT_EQ(floor(TimeValue(-1, -234567), ms10), TimeValue(-1, -240000));
  EXPECT_EQ(trunc(TimeValue(-1, -234567), ms10), TimeValue(-1, -230000));
  // Ties go to the even multiple: 15000 / 10000 is 1.5 and rounds to 2, while 25000 / 10000 is 2.5
  // and also rounds to 2.
  EXPECT_EQ(round(TimeValue(0, 15000), ms10), TimeValue(0, 20000));
  EXPECT_EQ(round(TimeValue(0, 25000), ms10), TimeValue(0, 20000));
  EXPECT_EQ(round(TimeValue(0, -25000), ms10), TimeValue(0, -20000));
  // The next multiple of 2 s above max is 2^63 s, which does not fit, so the result is max
  // although that is no multiple of the unit. Trunc of min stays in range because -2^63 is even.
  EXPECT_EQ(ceil(TimeValue::max(), TimeValue(2, 0)), TimeValue::max());
  EXPECT_EQ(floor(TimeValue::min(), TimeValue(2, 0)), TimeValue::min());
  EXPECT_EQ(round(TimeValue::max(), TimeValue(2, 0)), TimeValue::max());
  EXPECT_EQ(trunc(TimeValue::min(), TimeValue(2, 0)), TimeValue(kMin64, 0));
  for (const auto& r : kRoundings) {
    // A unit of zero or less leaves the value unchanged in all four roundings.
    for (const TimeValue unit : {TimeValue(), TimeValue(0, -1), TimeValue::min()}) {
      EXPECT_EQ(r.round(TimeValue(1, 234567), unit), TimeValue(1, 234567)) << r.name << unit;
    }
  }
}

TEST(TimeValueRounding, AgreesWithTheModelAndTheCFunction) {
  zarn_test::EdgeValues gen(0x40d);
  for (int i = 0; i < 50000; ++i) {
    const TimeValue v(gen.normal());
    TimeValue unit = abs(TimeValue(gen.normal()));
    // Half of the rounds use a unit below one second, so that microseconds take part in the
    // rounding as well as whole seconds.
    if (i % 2 == 0) unit = TimeValue(0, static_cast<std::int32_t>(1 + gen.next() % 999999));
    if (unit == TimeValue()) continue;
    for (const auto& r : kRoundings) {
      ZarnTimeValue model{};
      const bool fits = zarn_test::modelRound(v.toC(), unit.toC(), r.mode, &model);
      const TimeValue got = r.round(v, unit);
      // Beyond the range only away from zero, by the value's sign.
      ASSERT_EQ(got, saturated(fits, model, v < TimeValue() ? -1 : 1))
          << r.name << "(" << v << ", " << unit << ")";
      ZarnTimeValue c{};
      const ZarnTimeValue cv = v.toC(), cu = unit.toC();
      // The C function reports a result out of range by returning 1 instead of saturating, so its
      // output is compared only when the model fits.
      ASSERT_EQ(zarnTimeValueRound(&c, &cv, &cu, r.mode), fits ? 0 : 1);
      if (fits) {
        ASSERT_EQ(c, got.toC());
      }
    }
  }
}

TEST(TimeValueFloorDivision, ExamplesAndZero) {
  const TimeValue period(0, 300000);
  // -1 s / 0.3 s is -3.33, which floors to -4 where / truncates to -3. The rest is -1 + 4 * 0.3 =
  // 0.2 s, and it takes the sign of the divisor, as the negative period below shows.
  EXPECT_EQ(floorDivide(TimeValue(-1, 0), period), -4);
  EXPECT_EQ(TimeValue(-1, 0) / period, -3);
  EXPECT_EQ(floorMod(TimeValue(-1, 0), period), TimeValue(0, 200000));
  EXPECT_EQ(floorDivide(TimeValue(1, 0), -period), -4);
  EXPECT_EQ(floorMod(TimeValue(1, 0), -period), TimeValue(0, -200000));
  EXPECT_EQ(floorDivide(TimeValue::max(), TimeValue(0, 1)), kMax64);
  EXPECT_EQ(floorDivide(TimeValue::min(), TimeValue(0, 1)), kMin64);
  EXPECT_EQ(floorDivide(TimeValue::max(), TimeValue(0, -1)), kMin64);
  // The rest stays exact even where the quotient saturates, so it cannot be computed from the
  // returned quotient.
  EXPECT_EQ(floorMod(TimeValue::max(), TimeValue(0, 7)), TimeValue(0, 0));
  EXPECT_EQ(floorMod(TimeValue::min(), TimeValue(0, 7)), TimeValue(0, 6));
  // Division by zero gives the limit of the dividend's sign, or 0 for 0 / 0, and the modulus gives
  // back the dividend.
  EXPECT_EQ(floorDivide(TimeValue(0, 1), TimeValue()), kMax64);
  EXPECT_EQ(floorDivide(TimeValue(0, -1), TimeValue()), kMin64);
  EXPECT_EQ(floorDivide(TimeValue(), TimeValue()), 0);
  EXPECT_EQ(floorMod(TimeValue(3, 0), TimeValue()), TimeValue(3, 0));
}

TEST(TimeValueFloorDivision, AgreesWithTheModel) {
  zarn_test::EdgeValues gen(0xf10);
  for (int i = 0; i < 100000; ++i) {
    const TimeValue a(gen.normal());
    TimeValue b(gen.normal());
    // Shifting the seconds by 0 to 63 bits spreads the divisors over many magnitudes, which varies
    // the size of the quotients.
    if (i % 2 == 0) b = TimeValue(b.seconds() >> (gen.next() % 64), b.microseconds());
    if (b == TimeValue()) continue;
    std::int64_t quotient = 0;
    ZarnTimeValue rest{};
    bool restFits = false;
    const bool fits = zarn_test::modelFloorDivide(a.toC(), b.toC(), &quotient, &rest, &restFits);
    // The rest is smaller in magnitude than the divisor, which is itself a TimeValue, so it fits
    // even when the quotient does not.
    ASSERT_TRUE(restFits);
    // A quotient beyond int64_t has the sign of a / b.
    const int sign = (a < TimeValue()) != (b < TimeValue()) ? -1 : 1;
    ASSERT_EQ(floorDivide(a, b), fits ? quotient : sign < 0 ? kMin64 : kMax64) << a << " / " << b;
    ASSERT_EQ(floorMod(a, b), TimeValue(rest)) << a << " mod " << b;
  }
}

TEST(TimeValueNanoseconds, BothWaysAgainstTheCFunctions) {
  // Nanoseconds are cut towards zero: -1500 ns is -1 us, where a floor would give -2 us.
  EXPECT_EQ(TimeValue::fromNanoseconds(-1500), TimeValue(0, -1));
  EXPECT_EQ(TimeValue::fromNanoseconds(kMin64), TimeValue(-9223372036, -854775));
  EXPECT_EQ(TimeValue(1, -1).toNanoseconds(), 999999000);
  // INT64_MAX is 9223372036854775807 ns. With 854775 us the value ends in 775000 and fits; one
  // microsecond more ends in 776000 and saturates.
  EXPECT_EQ(TimeValue(9223372036, 854775).toNanoseconds(), 9223372036854775000);
  EXPECT_EQ(TimeValue(9223372036, 854776).toNanoseconds(), kMax64);
  EXPECT_EQ(TimeValue(-9223372036, -854775).toNanoseconds(), -9223372036854775000);
  EXPECT_EQ(TimeValue(-9223372036, -854776).toNanoseconds(), kMin64);
  EXPECT_EQ(TimeValue::max().toNanoseconds(), kMax64);
  EXPECT_EQ(TimeValue::min().toNanoseconds(), kMin64);
  zarn_test::EdgeValues gen(0x9a90);
  for (int i = 0; i < 100000; ++i) {
    const auto nanos = static_cast<std::int64_t>(gen.next()) >> (gen.next() % 64);
    ZarnTimeValue c{};
    zarnNanosecondsToTimeValue(&c, nanos);
    ASSERT_EQ(TimeValue::fromNanoseconds(nanos).toC(), c) << nanos;
    TimeValue v(gen.normal());
    // The nanosecond limit lies near 9.22 billion seconds, so a remainder below ten billion gives
    // values on both sides of it.
    if (i % 2 == 0) v = TimeValue(v.seconds() % 10000000000, v.microseconds());
    std::int64_t expected = 0;
    if (zarnTimeValueToNanoseconds(&expected, &c) == 0) {
      ASSERT_EQ(TimeValue(c).toNanoseconds(), expected);
    }
    const ZarnTimeValue cv = v.toC();
    // On failure the C function's result is replaced by the limit that the C++ method must return
    // for the value's sign.
    if (zarnTimeValueToNanoseconds(&expected, &cv) != 0) {
      expected = v < TimeValue() ? kMin64 : kMax64;
    }
    ASSERT_EQ(v.toNanoseconds(), expected) << v;
  }
}

TEST(TimeValueSeconds, AsTheCFunctions) {
  EXPECT_EQ(TimeValue::fromSeconds(0.1), TimeValue(0, 100000));
  // Neither decimal is an exact tie as a double: 1.0000025 is stored slightly below it and goes
  // down to 2 us, while 1.0000005 is stored slightly above and goes up to 1 us.
  EXPECT_EQ(TimeValue::fromSeconds(1.0000025, RoundingMode::Nearest), TimeValue(1, 2));
  EXPECT_EQ(TimeValue::fromSeconds(1.0000005, RoundingMode::Nearest), TimeValue(1, 1));
  // The double 0.1 is slightly more than a tenth, so rounding away from zero gives 100001 us.
  EXPECT_EQ(TimeValue::fromSeconds(-0.1, RoundingMode::Down), TimeValue(0, -100001));
  EXPECT_EQ(TimeValue::fromSeconds(0.1, RoundingMode::Up), TimeValue(0, 100001));
  // -2^63 is exactly a double and the lowest whole second that fits; +2^63 is one second past the
  // highest and gives no value.
  EXPECT_EQ(TimeValue::fromSeconds(-9223372036854775808.0), TimeValue(kMin64, 0));
  EXPECT_FALSE(TimeValue::fromSeconds(9223372036854775808.0));
  EXPECT_FALSE(TimeValue::fromSeconds(NAN));
  EXPECT_FALSE(TimeValue::fromSeconds(-INFINITY, RoundingMode::Nearest));
  EXPECT_EQ(TimeValue(1, 500000).toSeconds(), 1.5);
  EXPECT_EQ(TimeValue(0, -100000).toSeconds(), -0.1);
  zarn_test::EdgeValues gen(0x5ec5);
  for (int i = 0; i < 20000; ++i) {
    TimeValue v(gen.normal());
    // Below 2^33 s neighbouring doubles are at most 2^-20 s apart, about 0.95 us, so the error of
    // toSeconds stays under half a microsecond and Nearest restores the value. A larger range
    // would break the round trip.
    v = TimeValue(v.seconds() % (std::int64_t{1} << 33), v.microseconds());
    ASSERT_EQ(TimeValue::fromSeconds(v.toSeconds(), RoundingMode::Nearest), v) << v;
  }
}

// A message of robotics middleware, as its generated code declares one.
struct Stamp {
  std::int32_t sec;
  // Being unsigned, this part counts forward from sec, so a time before zero has its seconds
  // floored: -1.5 s is {-2, 500000000}.
  std::uint32_t nanosec;
};
// The same fields under the names of int and unsigned, with more beside.
struct Header {
  unsigned seq;
  int sec;
  unsigned nanosec;
};

TEST(TimeValueMessage, BothWaysAt2038And1901) {
  EXPECT_EQ(TimeValue::fromMessage(Stamp{-2, 500000000}), TimeValue(-1, -500000));
  // -0.999999999 s is cut towards zero to -999999 us, not floored to -1 s.
  EXPECT_EQ(TimeValue::fromMessage(Stamp{-1, 1}), TimeValue(0, -999999));
  // A nanosec of a second or more is accepted and carried into the seconds; the 999 ns below a
  // microsecond are dropped.
  EXPECT_EQ(TimeValue::fromMessage(Header{7, 0, 1500000999u}), TimeValue(1, 500000));
  // The range is decided after flooring: -2147483648 s less 1 us needs sec = -2147483649 and
  // fails, while -2147483647.999999 s becomes {-2147483648, 1000} and fits.
  const struct {
    TimeValue value;
    bool fits;
    std::int32_t sec;
    std::uint32_t nanosec;
  } cases[] = {
      {TimeValue(-1, -500000), true, -2, 500000000},
      {TimeValue(0, -1), true, -1, 999999000},
      {TimeValue(2147483647, 999999), true, 2147483647, 999999000},
      {TimeValue(2147483648, 0), false, 0, 0},
      {TimeValue(-2147483648, 0), true, -2147483648, 0},
      {TimeValue(-2147483648, -1), false, 0, 0},
      {TimeValue(-2147483647, -999999), true, -2147483648, 1000},
      {TimeValue::max(), false, 0, 0},
      {TimeValue::min(), false, 0, 0},
  };
  for (const auto& c : cases) {
    // The 77s show that a failed toMessage leaves the message as it was.
    Stamp stamp{77, 77};
    EXPECT_EQ(c.value.toMessage(stamp), c.fits) << c.value;
    EXPECT_EQ(stamp.sec, c.fits ? c.sec : 77) << c.value;
    EXPECT_EQ(stamp.nanosec, c.fits ? c.nanosec : 77u) << c.value;
    if (c.fits) {
      EXPECT_EQ(TimeValue::fromMessage(stamp), c.value);
    }
    Header header{5, 77, 77};
    EXPECT_EQ(c.value.toMessage(header), c.fits);
    // Fields other than sec and nanosec must keep their values, whether or not the time fits.
    EXPECT_EQ(header.seq, 5u);
  }
}

TEST(TimeValueMessage, AgreesWithTheCFunctions) {
  zarn_test::EdgeValues gen(0x3e55);
  for (int i = 0; i < 100000; ++i) {
    // Any 32-bit pattern is used, so sec may be negative and nanosec may reach almost 4.3 seconds;
    // the C function must accept them all.
    const Stamp stamp{static_cast<std::int32_t>(static_cast<std::uint32_t>(gen.next())),
                      static_cast<std::uint32_t>(gen.next())};
    ZarnTimeValue c{};
    ASSERT_EQ(zarnTimeValueFromSecNanosec(&c, stamp.sec, stamp.nanosec), 0);
    ASSERT_EQ(TimeValue::fromMessage(stamp).toC(), c);
    TimeValue v(gen.normal());
    // Seconds below 2^32 in magnitude fall both inside and outside the int32_t range, so both
    // outcomes of toMessage are tried.
    if (i % 2 == 0) v = TimeValue(v.seconds() % 4294967296, v.microseconds());
    Stamp out{};
    const ZarnTimeValue cv = v.toC();
    std::int32_t sec = 0;
    std::uint32_t nanosec = 0;
    const bool fits = zarnTimeValueToSecNanosec(&sec, &nanosec, &cv) == 0;
    ASSERT_EQ(v.toMessage(out), fits) << v;
    if (fits) {
      ASSERT_TRUE(out.sec == sec && out.nanosec == nanosec) << v;
    }
  }
}

}  // namespace
