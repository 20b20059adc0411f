// SPDX-License-Identifier: MIT
// Time values: tables of cases, and the functions against an exact model.
#include <zarn/util/TimeValueC.h>
// Every target's path of the normalisation, each tested here on every target.
#include <zarn/util/internal/TimeArithmetic.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "support/TimeModel.h"
#include "support/TimeValueRecords.h"

namespace {

using zarn_test::congruent;
using zarn_test::exactDifference;
using zarn_test::exactSum;
using zarn_test::isNormal;
using zarn_test::modelCmp;
using zarn_test::normalFormOf;
using zarn_test::totalMicros;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
// Its low 32 bits are all zero, so code that looks at just the low half of the seconds takes this
// value for 0. The tables below use it, its negative and its neighbours to expose such truncation.
constexpr std::int64_t k2p32 = std::int64_t{1} << 32;

using zarn_test::tv;

struct NormalizeCase {
  ZarnTimeValue before;
  ZarnTimeValue after;
};

TEST(TimeValueNormalize, Table) {
  // Normal form means microseconds within -999999 to 999999 and no sign opposite to that of the
  // seconds. For {1, -1} there is nothing to carry, but the signs differ, so one second moves
  // over: 1 - 1 = 0 and -1 + 1000000 = 999999. For {kMax64, 1500000} the carry wraps the seconds
  // to kMin64 with 500000 left; they now read as negative, so the sign fix gives kMin64 + 1 and
  // -500000.
  const NormalizeCase cases[] = {
      {tv(0, 1500000), tv(1, 500000)},
      {tv(0, -1500000), tv(-1, -500000)},
      {tv(1, -1), tv(0, 999999)},
      {tv(-1, 1), tv(0, -999999)},
      {tv(0, -1), tv(0, -1)},
      {tv(-2, 2500000), tv(0, 500000)},
      {tv(2, -2500000), tv(0, -500000)},
      {tv(0, 1000000), tv(1, 0)},
      {tv(0, -1000000), tv(-1, 0)},
      {tv(1, -1000000), tv(0, 0)},
      {tv(-1, 1000000), tv(0, 0)},
      {tv(-5, 0), tv(-5, 0)},
      {tv(0, kMax32), tv(2147, 483647)},
      {tv(0, kMin32), tv(-2147, -483648)},
      // The sign test reads all 64 bits: the low half of 2^32 is zero.
      {tv(k2p32, -1), tv(k2p32 - 1, 999999)},
      {tv(-k2p32, 1), tv(-k2p32 + 1, -999999)},
      {tv(kMax64, 999999), tv(kMax64, 999999)},
      {tv(kMin64, -999999), tv(kMin64, -999999)},
      // Out of range: the seconds wrap, then the sign fix reads them as they
      // stand. Each result is normal and congruent modulo 2^64 s.
      {tv(kMax64, 1000000), tv(kMin64, 0)},
      {tv(kMax64, 1500000), tv(kMin64 + 1, -500000)},
      {tv(kMin64, -1000000), tv(kMax64, 0)},
      {tv(kMin64, -1500000), tv(kMax64 - 1, 500000)},
      {tv(kMin64, kMin32), tv(kMax64 - 2147, 516352)},
  };
  for (const auto& c : cases) {
    // The function rewrites its argument in place, so it gets a copy and the table entry stays
    // intact for the failure message.
    ZarnTimeValue v = c.before;
    zarnTimeValueNormalize(&v);
    EXPECT_EQ(v, c.after) << "before: " << testing::PrintToString(c.before);
  }
}

// One pair of operands serves both operations: 1.5 s and 2.6 s give the sum 4.1 s, written {4,
// 100000}, and the difference -1.1 s, written {-1, -100000}.
struct BinaryCase {
  ZarnTimeValue a;
  ZarnTimeValue b;
  ZarnTimeValue sum;
  ZarnTimeValue difference;
};

TEST(TimeValueArithmetic, SumAndDifferenceTable) {
  // The wrapping rows matter because the fields are combined first and normalised afterwards.
  // kMax64 + {1, -1500000} first wraps the seconds to kMin64; the carry of -1 wraps them back to
  // kMax64 with -500000 left, and the sign fix ends at {kMax64 - 1, 500000}, which is the exact
  // result. A check that refused or clamped at the first wrap would break this row.
  const BinaryCase cases[] = {
      {tv(1, 500000), tv(2, 600000), tv(4, 100000), tv(-1, -100000)},
      {tv(0, -500000), tv(0, -600000), tv(-1, -100000), tv(0, 100000)},
      {tv(k2p32 - 1, 999999), tv(0, 1), tv(k2p32, 0), tv(k2p32 - 1, 999998)},
      {tv(-1, -500000), tv(1, 500000), tv(0, 0), tv(-3, 0)},
      {tv(0, 0), tv(0, -1), tv(0, -1), tv(0, 1)},
      // Seconds wrap modulo 2^64.
      {tv(kMax64, 0), tv(1, 0), tv(kMin64, 0), tv(kMax64 - 1, 0)},
      {tv(kMin64, 0), tv(0, -1000000), tv(kMax64, 0), tv(kMin64 + 1, 0)},
      // Exact results that fit, though the seconds field wraps on the way:
      // kMax64 - 0.5 s, kMax64 + 0.5 s, kMin64 - 0.5 s and kMin64 + 0.5 s.
      {tv(kMax64, 0), tv(1, -1500000), tv(kMax64 - 1, 500000), tv(kMax64, 500000)},
      {tv(kMin64, 0), tv(1, -1500000), tv(kMin64, -500000), tv(kMin64 + 1, -500000)},
      // Microseconds of non-normalised inputs wrap modulo 2^32 before
      // normalisation: kMax32 + 1 is kMin32.
      {tv(0, kMax32), tv(0, 1), tv(-2147, -483648), tv(2147, 483646)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue a = c.a;
    const ZarnTimeValue b = c.b;
    zarnTimeValueSum(&a, &b);
    EXPECT_EQ(a, c.sum) << testing::PrintToString(c.a) << " + " << testing::PrintToString(c.b);
    // The second operand must come through unchanged; the result goes into the first one alone.
    EXPECT_EQ(b, c.b);
    // The sum has overwritten a, so it is loaded again before the difference is taken from the
    // same operands.
    a = c.a;
    zarnTimeValueDifference(&a, &b);
    EXPECT_EQ(a, c.difference) << testing::PrintToString(c.a) << " - "
                               << testing::PrintToString(c.b);
    EXPECT_EQ(b, c.b);
  }
}

// Both pointers name one record here, so whatever is stored through the first is also seen through
// the second. An implementation that wrote a carry back before it had finished reading the second
// operand would count that carry twice.
TEST(TimeValueArithmetic, OneRecordAsBothOperands) {
  const ZarnTimeValue values[] = {tv(-1, -600000), tv(0, 999999), tv(3, 1500000),
                                  tv(kMax64, 999999), tv(kMin64, kMin32)};
  for (const auto& original : values) {
    ZarnTimeValue v = original;
    zarnTimeValueSum(&v, &v);
    EXPECT_TRUE(isNormal(v)) << testing::PrintToString(v);
    // Doubling values at the ends of the range wraps the seconds, so the sum is compared with the
    // exact one modulo 2^64 s instead of for equality.
    EXPECT_TRUE(congruent(v, exactSum(original, original))) << testing::PrintToString(v);
    v = original;
    zarnTimeValueDifference(&v, &v);
    EXPECT_EQ(v, tv(0, 0));
  }
  ZarnTimeValue v = tv(-1, -600000);
  zarnTimeValueSum(&v, &v);
  // Worked through: -1 - 1 = -2 s and -600000 - 600000 = -1200000 us; the carry of -1 leaves {-3,
  // -200000}, whose signs already agree.
  EXPECT_EQ(v, tv(-3, -200000));
}

struct CmpCase {
  ZarnTimeValue a;
  ZarnTimeValue b;
  std::int32_t expected;
};

TEST(TimeValueCmp, OrdersByFields) {
  // Seconds decide first, microseconds break ties. {0, kMin32} against {0, kMax32} catches a
  // comparison by subtraction: in 32 bits kMin32 - kMax32 wraps to 1 and would report the smaller
  // value as the greater. {1, 0} against {2^32, 0} catches one that reads just the low half of the
  // seconds.
  const CmpCase cases[] = {
      {tv(1, 5), tv(1, 6), -1},
      {tv(1, 6), tv(1, 5), 1},
      {tv(1, 5), tv(1, 5), 0},
      {tv(-1, 0), tv(1, 0), -1},
      {tv(1, 0), tv(k2p32, 0), -1},
      {tv(-k2p32, 0), tv(k2p32 - 1, 0), -1},
      {tv(0, -1), tv(0, 1), -1},
      {tv(kMin64, 0), tv(kMax64, 0), -1},
      {tv(0, kMin32), tv(0, kMax32), -1},
      // Not normalised: the fields decide, not the quantities.
      {tv(0, 1000000), tv(1, 0), -1},
      {tv(1, -500000), tv(0, 600000), 1},
  };
  for (const auto& c : cases) {
    const ZarnTimeValue a = c.a;
    const ZarnTimeValue b = c.b;
    EXPECT_EQ(zarnTimeValueCmp(&a, &b), c.expected)
        << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    // Swapping the operands must give the negated result. As the values are compared for equality,
    // the function has to return exactly -1, 0 or 1 and not just a number of the right sign.
    EXPECT_EQ(zarnTimeValueCmp(&b, &a), -c.expected);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
}

// Measured on the field itself at compile time, so the test follows the timeval layout this file
// is built with and picks the matching column of expected seconds.
constexpr bool kTimeT32 = sizeof(timeval::tv_sec) == 4;

TEST(TimeValueConversion, ToTimeval) {
  struct Case {
    ZarnTimeValue value;
    std::int64_t secWide;    // tv_sec where time_t is 64 bits wide
    std::int64_t secNarrow;  // tv_sec where time_t is 32 bits wide
    std::int64_t usec;
  };
  // The narrow column is the low 32 bits of the seconds read as a signed number: 2^32 + 7 becomes
  // 7, 2^31 becomes -2^31, and kMin64 becomes 0. Microseconds are expected as given, even 1500000,
  // because this direction does not normalise.
  const Case cases[] = {
      {tv(-1, -500000), -1, -1, -500000},
      {tv(0, 1500000), 0, 0, 1500000},  // not normalised
      {tv(k2p32 + 7, 0), k2p32 + 7, 7, 0},
      {tv(std::int64_t{1} << 31, 0), std::int64_t{1} << 31, -(std::int64_t{1} << 31), 0},
      {tv(kMin64, kMin32), kMin64, 0, kMin32},
      {tv(-1 - k2p32, 5), -1 - k2p32, -1, 5},
  };
  for (const auto& c : cases) {
    timeval out{};
    // No row expects 12345 in either column, so a conversion that leaves tv_sec unwritten is
    // noticed even in the rows that expect 0.
    out.tv_sec = 12345;
    const ZarnTimeValue v = c.value;
    zarnTimeValueToStructTimeval(&out, &v);
    EXPECT_EQ(static_cast<std::int64_t>(out.tv_sec), kTimeT32 ? c.secNarrow : c.secWide)
        << testing::PrintToString(v);
    EXPECT_EQ(static_cast<std::int64_t>(out.tv_usec), c.usec);
    EXPECT_EQ(v, c.value);
  }
}

TEST(TimeValueConversion, FromTimeval) {
  struct Case {
    std::int64_t sec;
    std::int64_t usec;
    ZarnTimeValue expected;
  };
  const std::int64_t min32 = kMin32;
  // Unlike the conversion to a timeval, this direction normalises. {-2, 500000} is -1.5 s, and
  // because the signs differ it becomes {-1, -500000}.
  const Case cases[] = {
      {-2, 500000, tv(-1, -500000)},
      {0, 1500000, tv(1, 500000)},
      {min32, 0, tv(min32, 0)},  // widened with its sign
      {kMax32, 999999, tv(kMax32, 999999)},
      {5, -1, tv(4, 999999)},
  };
  // Where tv_usec is wider than 32 bits only its low 32 bits count; they
  // never carry into the seconds.
  const std::int64_t k2p31 = std::int64_t{1} << 31;
  // The low 32 bits are read as a signed number before normalisation. 3 * 2^32 - 1 has its low
  // bits all set and counts as -1; 2^31 counts as -2147483648 us and so becomes {-2147, -483648}.
  // In the last row 1500000 us remain: -3 + 1 = -2 s with 500000 us, then the sign fix gives {-1,
  // -500000}.
  const Case wide[] = {
      {1, k2p32 + 5, tv(1, 5)},
      {0, 3 * k2p32 - 1, tv(0, -1)},
      {0, k2p31, tv(-2147, -483648)},
      {7, -k2p32, tv(7, 0)},
      {-3, k2p32 + 1500000, tv(-1, -500000)},
  };
  const auto check = [](const Case& c) {
    timeval in{};
    in.tv_sec = static_cast<decltype(in.tv_sec)>(c.sec);
    in.tv_usec = static_cast<decltype(in.tv_usec)>(c.usec);
    // The starting value differs from each expected result, so a function that writes nothing, or
    // just one field, cannot pass by chance.
    ZarnTimeValue v = tv(99, 99);
    zarnStructTimevalToTimeValue(&v, &in);
    EXPECT_EQ(v, c.expected) << c.sec << " s, " << c.usec << " us";
  };
  for (const auto& c : cases) check(c);
  // With a 32-bit tv_usec the cast inside check would drop the upper bits before the function saw
  // them, and these rows would then test nothing about the width.
  if (sizeof(timeval::tv_usec) > 4) {
    for (const auto& c : wide) check(c);
  }
}

TEST(TimeValueConversion, RoundTripOfNormalisedValues) {
  // The seconds lie within 32 bits, so the trip through a timeval loses nothing whichever width
  // time_t has. The inputs are already normal, which is why the normalisation on the way back must
  // leave them alone.
  const ZarnTimeValue values[] = {tv(0, 0),           tv(-1, -500000),     tv(0, -1),
                                  tv(kMax32, 999999), tv(kMin32, -999999), tv(1700000000, 123456)};
  for (const auto& original : values) {
    timeval t{};
    zarnTimeValueToStructTimeval(&t, &original);
    ZarnTimeValue back = tv(7, 7);
    zarnStructTimevalToTimeValue(&back, &t);
    EXPECT_EQ(back, original);
  }
}

// The order of the three readings is the test: the value under test is taken between two direct
// readings of the wall clock, so it may equal either bound but not lie outside them. This presumes
// that nobody sets the clock back in the meantime.
TEST(TimeValueGetNow, LiesBetweenTwoClockReadings) {
  timeval before{};
  timeval after{};
  ZarnTimeValue now = tv(-1, -1);
  ASSERT_EQ(gettimeofday(&before, nullptr), 0);
  zarnTimeValueGetNow(&now);
  ASSERT_EQ(gettimeofday(&after, nullptr), 0);
  ZarnTimeValue lo = tv(0, 0);
  ZarnTimeValue hi = tv(0, 0);
  zarnStructTimevalToTimeValue(&lo, &before);
  zarnStructTimevalToTimeValue(&hi, &after);
  // The record started with -1 microseconds, so this also fails when the function has written
  // nothing.
  EXPECT_GE(now.microseconds, 0);
  EXPECT_LT(now.microseconds, 1000000);
  EXPECT_LE(zarnTimeValueCmp(&lo, &now), 0);
  EXPECT_LE(zarnTimeValueCmp(&now, &hi), 0);
}

// Random values biased towards the edges of both fields.
class EdgeBiasedValues {
 public:
  // The seed is fixed by each caller, so a failing case turns up again when the test is rerun.
  explicit EdgeBiasedValues(std::uint64_t seed) : rng_(seed) {}

  std::int64_t seconds() {
    static const std::int64_t edges[] = {0,      1,         -1,     kMax64, kMin64,     k2p32,
                                         -k2p32, k2p32 - 1, kMax32, kMin32, kMax64 - 1, kMin64 + 1};
    // About a quarter of the draws are edges and a quarter are small numbers from -1000 to 1000;
    // the other half spread over the full 64 bits. Uniform draws alone would practically never hit
    // a value such as kMin64 or 0.
    switch (rng_() % 4) {
      case 0:
        return edges[rng_() % (sizeof edges / sizeof edges[0])];
      case 1:
        return static_cast<std::int64_t>(rng_() % 2001) - 1000;
      default:
        return static_cast<std::int64_t>(rng_());
    }
  }

  std::int32_t micros() {
    static const std::int32_t edges[] = {0,        1,      -1,     999999,  -999999, 1000000,
                                         -1000000, kMax32, kMin32, 1999999, -1999999};
    switch (rng_() % 4) {
      case 0:
        return edges[rng_() % (sizeof edges / sizeof edges[0])];
      case 1:
        // The remainder is at most 1999998, so the result runs from -999999 to 999999, precisely
        // the microseconds that a normal value may hold. The default branch goes far beyond that
        // and supplies inputs that need carrying.
        return static_cast<std::int32_t>(rng_() % 1999999) - 999999;
      default:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(rng_()));
    }
  }

  ZarnTimeValue value() { return tv(seconds(), micros()); }

 private:
  std::mt19937_64 rng_;
};

// A value written is in normal form and congruent to the exact result
// modulo 2^64 s. That it is the one normal form the reference algorithm
// gives is checked by checkAll(); that an in-range result is the exact
// result itself, by InRangeResultsAreExactAndStable.
void expectModel(const ZarnTimeValue& got, const zarn_test::Int128& exact, const char* what,
                 const ZarnTimeValue& a, const ZarnTimeValue& b) {
  // A failed ASSERT returns from this helper alone, not from the test that called it. The loops
  // that use it therefore ask HasFatalFailure after each case and stop at the first bad one.
  ASSERT_TRUE(isNormal(got)) << what << " of " << testing::PrintToString(a) << " and "
                             << testing::PrintToString(b) << " gave "
                             << testing::PrintToString(got);
  ASSERT_TRUE(congruent(got, exact))
      << what << " of " << testing::PrintToString(a) << " and " << testing::PrintToString(b)
      << " gave " << testing::PrintToString(got);
}

// The fields are exactly those of the interface's step-by-step algorithm,
// and they are in normal form and congruent to the exact result.
void checkAll(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  ZarnTimeValue n = a;
  zarnTimeValueNormalize(&n);
  // Being normal and congruent does not settle the result near the ends of the range: {kMax64,
  // 500000} and {kMin64, -500000} are both normal and differ by exactly 2^64 s. Comparing with the
  // step-by-step reference decides which of the two must come out.
  ASSERT_EQ(n, zarn_test::referenceNormalize(a.seconds, a.microseconds))
      << "normalize " << testing::PrintToString(a);
  // Normalising takes a single operand; a is passed twice just to fill both places in the shared
  // failure message.
  expectModel(n, totalMicros(a.seconds, a.microseconds), "normalize", a, a);

  ZarnTimeValue s = a;
  zarnTimeValueSum(&s, &b);
  ASSERT_EQ(s, zarn_test::referenceSum(a, b))
      << testing::PrintToString(a) << " + " << testing::PrintToString(b);
  expectModel(s, exactSum(a, b), "sum", a, b);

  ZarnTimeValue d = a;
  zarnTimeValueDifference(&d, &b);
  ASSERT_EQ(d, zarn_test::referenceDifference(a, b))
      << testing::PrintToString(a) << " - " << testing::PrintToString(b);
  expectModel(d, exactDifference(a, b), "difference", a, b);

  // The operands go in as drawn, normal or not, so the model has to order them by their fields and
  // not by the quantities they stand for.
  ASSERT_EQ(zarnTimeValueCmp(&a, &b), modelCmp(a, b));
}

TEST(TimeValueModel, EveryPairOfEdgeValues) {
  const std::int64_t seconds[] = {0,          1,          -1,    2,      -2,     kMax64, kMin64,
                                  kMax64 - 1, kMin64 + 1, k2p32, -k2p32, kMax32, kMin32};
  const std::int32_t micros[] = {0, 1, -1, 999999, -999999, 1000000, -1000000, 1500000, -1500000,
                                 1999999, -1999999, 2000000, -2000000, kMax32, kMin32,
                                 // Past the reach of one carried second.
                                 2194303, 2194304, -2194303, -2194304, 6999999, -6999999};
  // 13 seconds by 21 microseconds make 273 values and 74529 ordered pairs. Each value thus appears
  // on the left and on the right of each other value, and also beside itself.
  std::vector<ZarnTimeValue> values;
  for (const auto s : seconds)
    for (const auto us : micros) values.push_back(tv(s, us));
  for (const auto& a : values) {
    for (const auto& b : values) {
      checkAll(a, b);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TimeValueModel, AgreesOnRandomAndExtremeValues) {
  EdgeBiasedValues gen(0x5eed);
  for (int i = 0; i < 200000; ++i) {
    checkAll(gen.value(), gen.value());
    if (testing::Test::HasFatalFailure()) return;
  }
}

// The inline arithmetic under the C functions and the operators, for fields
// of any value (what the C functions take), and for normal operands (the
// operators'), exactly as the reference algorithm: the fast path where it
// applies, the reference where the seconds wrap or one carry falls short.
void checkArithmetic(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  using zarn::util::internal::normalForm;
  // The expected results are computed once from the reference and then held against two routes:
  // the one for arbitrary fields and, further down, the one for normal operands. Both have to
  // agree to the last field, even where the seconds wrap.
  const ZarnTimeValue expectedSum = zarn_test::referenceSum(a, b);
  const ZarnTimeValue expectedDifference = zarn_test::referenceDifference(a, b);
  ZarnTimeValue got{};
  zarn::util::internal::sumInto(&got, a, b);
  ASSERT_EQ(got, expectedSum) << testing::PrintToString(a) << " + " << testing::PrintToString(b);
  zarn::util::internal::differenceInto(&got, a, b);
  ASSERT_EQ(got, expectedDifference)
      << testing::PrintToString(a) << " - " << testing::PrintToString(b);
  // The normal form is checked for a alone; the edge test runs over ordered pairs, so there each
  // value takes its turn as a.
  ASSERT_EQ(normalForm(a.seconds, a.microseconds),
            zarn_test::referenceNormalize(a.seconds, a.microseconds))
      << "the normal form of " << testing::PrintToString(a);
  // The two functions below are meant for normal operands, so pairs with any other operand end
  // here. Removing this return would hold them to results outside their precondition.
  if (!isNormal(a) || !isNormal(b)) return;
  ASSERT_EQ(zarn::util::internal::sumOfNormals(a, b), expectedSum)
      << "normal operands, " << testing::PrintToString(a) << " + " << testing::PrintToString(b);
  ASSERT_EQ(zarn::util::internal::differenceOfNormals(a, b), expectedDifference)
      << "normal operands, " << testing::PrintToString(a) << " - " << testing::PrintToString(b);
}

TEST(TimeValueModel, InlineArithmeticOnEdgeAndRandomValues) {
  // The seconds where a carry or the sum itself wraps, and where the fast
  // path ends (2^62 either way), and the microseconds at each bound of the
  // fast path: one carry reaches the normal form from [-1e6, 2e6) above
  // zero and from (-2e6, 1e6] below.
  const std::int64_t k2p62 = std::int64_t{1} << 62;
  // Around 2^62 the sum itself reaches the limit: 2^62 + 2^62 is 2^63 and wraps to kMin64, while
  // -2^62 - 2^62 is exactly kMin64 and still fits. The neighbours one second away lie on either
  // side of that bound.
  const std::int64_t seconds[] = {0,         1,      -1,         2,          -2,
                                  kMax64,    kMin64, kMax64 - 1, kMin64 + 1, k2p62,
                                  k2p62 - 1, -k2p62, -k2p62 - 1, k2p62 + 1,  -k2p62 + 1};
  const std::int32_t micros[] = {0,        1,       -1,       995328,     -995328,   995329,
                                 -995329,  999999,  -999999,  1000000,    -1000000,  1000001,
                                 -1000001, 1999999, -1999999, 2000000,    -2000000,  2000001,
                                 -2000001, kMax32,  kMin32,   kMax32 - 1, kMin32 + 1};
  std::vector<ZarnTimeValue> values;
  for (const auto s : seconds)
    for (const auto us : micros) values.push_back(tv(s, us));
  for (const auto& a : values) {
    for (const auto& b : values) {
      checkArithmetic(a, b);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  EdgeBiasedValues gen(0x9a75);
  for (int i = 0; i < 100000; ++i) {
    ZarnTimeValue a = gen.value(), b = gen.value();
    checkArithmetic(a, b);
    // Random operands are seldom both normal, so most raw pairs would stop at the early return in
    // checkArithmetic. Normalising them and checking again makes sure that each draw also reaches
    // the functions for normal operands.
    zarnTimeValueNormalize(&a);
    zarnTimeValueNormalize(&b);
    checkArithmetic(a, b);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(TimeValueModel, InRangeResultsAreExactAndStable) {
  EdgeBiasedValues gen(42);
  for (int i = 0; i < 50000; ++i) {
    // Seconds divided by 4 keep the exact results in range.
    const ZarnTimeValue a = tv(gen.seconds() / 4, gen.micros());
    // A quarter of the 64-bit range is at most 2^61 in size, so two such values add or subtract to
    // at most 2^62 s. The carried microseconds are tiny beside the room left, and equality with
    // the exact result can be demanded instead of congruence.
    const ZarnTimeValue b = tv(gen.seconds() / 4, gen.micros());
    ZarnTimeValue v = a;
    zarnTimeValueSum(&v, &b);
    ASSERT_EQ(v, normalFormOf(exactSum(a, b)))
        << testing::PrintToString(a) << " + " << testing::PrintToString(b);
    const ZarnTimeValue once = v;
    // Normalising a result a second time must change nothing, since it is already in normal form.
    zarnTimeValueNormalize(&v);
    ASSERT_EQ(v, once);
    v = a;
    zarnTimeValueDifference(&v, &b);
    ASSERT_EQ(v, normalFormOf(exactDifference(a, b)))
        << testing::PrintToString(a) << " - " << testing::PrintToString(b);
  }
}

TEST(TimeValueNanoseconds, FromNanosecondsTable) {
  struct Case {
    std::int64_t nanos;
    ZarnTimeValue expected;
  };
  // The rest below a microsecond is cut off towards zero, so 999 and -999 both give 0 and -1500
  // gives -1, not -2. kMax64 is 9223372036854775807 ns: 9223372036 s, then 854775 us, with 807 ns
  // dropped.
  const Case cases[] = {
      {0, tv(0, 0)},
      {999, tv(0, 0)},
      {-999, tv(0, 0)},
      {1500, tv(0, 1)},
      {-1500, tv(0, -1)},
      {1000000000, tv(1, 0)},
      {1999999999, tv(1, 999999)},
      {-1999999999, tv(-1, -999999)},
      {-500000000, tv(0, -500000)},
      {kMax64, tv(9223372036, 854775)},
      {kMin64, tv(-9223372036, -854775)},
  };
  for (const Case& c : cases) {
    ZarnTimeValue v = tv(7, 7);
    zarnNanosecondsToTimeValue(&v, c.nanos);
    EXPECT_EQ(v, c.expected) << c.nanos << " ns";
  }
}

TEST(TimeValueNanoseconds, ToNanosecondsTable) {
  struct Case {
    ZarnTimeValue value;
    int status;
    std::int64_t nanos;  // when status is 0
  };
  // The limit falls between two microseconds: 9223372036 s and 854775 us give 9223372036854775000
  // ns, which fits, and one microsecond more gives 9223372036854776000, above kMax64. In
  // {9223372037, -145225} the seconds alone come to 9223372037000000000 ns, too many, but taking
  // away 145225000 ns brings the total back into range, so refusing on the seconds alone would be
  // wrong.
  const Case cases[] = {
      {tv(0, 0), 0, 0},
      {tv(1, -1), 0, 999999000},
      {tv(-1, 1), 0, -999999000},
      {tv(0, kMax32), 0, 2147483647000},
      {tv(0, kMin32), 0, -2147483648000},
      {tv(9223372036, 854775), 0, 9223372036854775000},
      {tv(-9223372036, -854775), 0, -9223372036854775000},
      {tv(9223372036, 854776), 1, 0},
      {tv(-9223372036, -854776), 1, 0},
      // Not normal: seconds x 10^9 alone would overflow, the quantity fits.
      {tv(9223372037, -145225), 0, 9223372036854775000},
      {tv(-9223372037, 145225), 0, -9223372036854775000},
      {tv(9223372037, -145224), 1, 0},
      {tv(9223372035, 1854775), 0, 9223372036854775000},
      {tv(kMax64, 0), 1, 0},
      {tv(kMin64, 0), 1, 0},
      {tv(kMax64, kMin32), 1, 0},
      {tv(kMin64, kMax32), 1, 0},
  };
  for (const Case& c : cases) {
    std::int64_t nanos = 7;
    EXPECT_EQ(zarnTimeValueToNanoseconds(&nanos, &c.value), c.status)
        << testing::PrintToString(c.value);
    // On a refusal the output must still hold the 7 it was given; the nanos column is ignored in
    // those rows.
    EXPECT_EQ(nanos, c.status == 0 ? c.nanos : 7) << testing::PrintToString(c.value);
  }
  std::int64_t nanos = 7;
  const ZarnTimeValue one = tv(1, 0);
  // A null output or a null input is reported with the same status 1 as a value out of range, and
  // the other argument stays untouched.
  EXPECT_EQ(zarnTimeValueToNanoseconds(nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueToNanoseconds(&nanos, nullptr), 1);
  EXPECT_EQ(nanos, 7);
}

// Against the exact quantity: written exactly where it fits, refused where
// it does not; and a count of nanoseconds comes back truncated to whole
// microseconds.
TEST(TimeValueNanoseconds, AgreeWithTheModel) {
  EdgeBiasedValues gen(0x4a4e);
  for (int i = 0; i < 200000; ++i) {
    // Even rounds keep the full seconds, which mostly do not fit. Odd rounds divide by 10^9, which
    // bounds them by 9223372036, just at the edge of what 64-bit nanoseconds hold, so that both
    // outcomes get exercised.
    const ZarnTimeValue v = tv(gen.seconds() / (i % 2 == 0 ? 1 : 1000000000), gen.micros());
    const zarn_test::Int128 exact = totalMicros(v.seconds, v.microseconds).timesSmall(1000);
    std::int64_t nanos = 7;
    const int status = zarnTimeValueToNanoseconds(&nanos, &v);
    if (exact.fitsInt64()) {
      ASSERT_EQ(status, 0) << testing::PrintToString(v);
      ASSERT_EQ(nanos, exact.low64()) << testing::PrintToString(v);
      ZarnTimeValue back = tv(7, 7);
      zarnNanosecondsToTimeValue(&back, nanos);
      ZarnTimeValue normal = v;
      zarnTimeValueNormalize(&normal);
      // The nanoseconds written are a multiple of 1000, so the way back cuts nothing off and must
      // return the normal form of the value that went in.
      ASSERT_EQ(back, normal) << testing::PrintToString(v);
    } else {
      ASSERT_EQ(status, 1) << testing::PrintToString(v);
      ASSERT_EQ(nanos, 7) << testing::PrintToString(v);
    }
  }
}

TEST(TimeValueGetBootTime, NormalAndNeverBehindTheMonotonicClock) {
  for (int i = 0; i < 100; ++i) {
    ZarnTimeValue monotonic = tv(-1, -1);
    ZarnTimeValue boot = tv(-1, -1);
    // The monotonic clock is read first and the boot clock second. In the reverse order time would
    // pass between the readings in the wrong direction, and the monotonic value could come out
    // ahead on a machine that has never been suspended.
    zarnTimeValueGetMonotonic(&monotonic);
    zarnTimeValueGetBootTime(&boot);
    ASSERT_TRUE(isNormal(boot)) << testing::PrintToString(boot);
    // The starting value {-1, -1} is itself normal, so the check above would accept a record that
    // was never written. This one rejects it.
    ASSERT_TRUE(boot.seconds > 0 || boot.microseconds > 0) << "the clock was not read";
    ASSERT_LE(zarnTimeValueCmp(&monotonic, &boot), 0)
        << testing::PrintToString(monotonic) << " then " << testing::PrintToString(boot);
  }
}

// The scalings. Each case gives the expected record, or none where the
// function refuses, and each is checked against the exact model as well,
// so that a table entry cannot drift from the definition.
struct MultiplyCase {
  // When fits is false the product is left empty and is not compared; the test then expects status
  // 1 and an unchanged value.
  ZarnTimeValue value;
  std::int64_t factor;
  bool fits;
  ZarnTimeValue product;
};

TEST(TimeValueMultiply, Table) {
  // The product is judged as a whole quantity, not field by field. kMax64 / 2 is
  // 4611686018427387903, so doubling it with 500000 us gives kMax64 - 1 seconds plus one carried
  // second: exactly kMax64, which fits. kMin64 times -1 would be 2^63 s, one more than kMax64, and
  // is refused.
  const MultiplyCase cases[] = {
      {tv(0, 250000), 3, true, tv(0, 750000)},
      {tv(1, 500000), -3, true, tv(-4, -500000)},
      {tv(-1, -500000), -2, true, tv(3, 0)},
      {tv(0, 0), kMin64, true, tv(0, 0)},
      {tv(kMax64, 999999), 0, true, tv(0, 0)},
      {tv(kMax64, 999999), 1, true, tv(kMax64, 999999)},
      {tv(kMax64, 999999), -1, true, tv(-kMax64, -999999)},
      {tv(kMin64, -999999), 1, true, tv(kMin64, -999999)},
      {tv(kMin64, 0), -1, false, {}},
      {tv(kMax64, 0), 2, false, {}},
      {tv(kMax64 / 2, 500000), 2, true, tv(kMax64, 0)},
      {tv(kMax64 / 2, 500000), -2, true, tv(-kMax64, 0)},
      {tv(0, 1), kMax64, true, tv(9223372036854, 775807)},
      {tv(0, 1), kMin64, true, tv(-9223372036854, -775808)},
      {tv(0, -1), kMin64, true, tv(9223372036854, 775808)},
      {tv(1, 0), kMin64, true, tv(kMin64, 0)},
      {tv(-1, 0), kMin64, false, {}},
      {tv(0, 999999), kMax64, true, tv(9223362813482738952, 224193)},
      {tv(1, 1), kMax64, false, {}},
      // Just beyond 2^64 microseconds, in whole seconds below 2^64 us: the
      // long path.
      {tv(18446744073709, 999999), 1, true, tv(18446744073709, 999999)},
      // Beyond 2^64 microseconds, in the factor's millions and rest.
      {tv(20000000000000, 999999), 400000, true, tv(8000000000000399999, 600000)},
      {tv(-20000000000000, -999999), 400000, true, tv(-8000000000000399999, -600000)},
      // Values that are not normal: their exact quantity counts.
      {tv(1, -1), 1, true, tv(0, 999999)},
      {tv(0, kMax32), 2, true, tv(4294, 967294)},
      {tv(0, kMin32), -1, true, tv(2147, 483648)},
      {tv(kMax64, kMax32), 1, false, {}},
      {tv(kMax64, kMin32), 1, true, tv(kMax64 - 2148, 516352)},
      {tv(kMin64, kMax32), 1, true, tv(kMin64 + 2148, -516353)},
      {tv(kMin64, kMin32), 0, true, tv(0, 0)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue v = c.value;
    const int status = zarnTimeValueMultiply(&v, c.factor);
    ZarnTimeValue model{};
    // The model works from the same inputs, so a wrong fits or product typed into the table fails
    // here or below even if the function happens to agree with it.
    ASSERT_EQ(zarn_test::modelMultiply(c.value, c.factor, &model), c.fits)
        << testing::PrintToString(c.value) << " x " << c.factor;
    if (c.fits) {
      EXPECT_EQ(status, 0) << testing::PrintToString(c.value) << " x " << c.factor;
      EXPECT_EQ(v, c.product) << testing::PrintToString(c.value) << " x " << c.factor;
      EXPECT_EQ(model, c.product);
    } else {
      EXPECT_EQ(status, 1) << testing::PrintToString(c.value) << " x " << c.factor;
      EXPECT_EQ(v, c.value) << "a refusal leaves the value as it was";
    }
  }
  EXPECT_EQ(zarnTimeValueMultiply(nullptr, 2), 1);
}

// Here fits is false in two situations: the divisor is zero, whatever the value, or the quotient
// lies outside the range of seconds.
struct DivideCase {
  ZarnTimeValue value;
  std::int64_t divisor;
  bool fits;
  ZarnTimeValue quotient;
};

TEST(TimeValueDivide, Table) {
  // Quotients are cut off towards zero, so {0, -1} / 2 is 0. What must fit is the quotient, not
  // the value: {kMax64, kMax32} is more than a record in normal form can hold, so dividing it by 1
  // is refused, yet dividing it by 2 gives {4611686018427388977, 241823}. {36893488147419, 999999}
  // / 18446744073710 is one microsecond short of twice the divisor and must give {1, 999999}, not
  // {2, 0}.
  const DivideCase cases[] = {
      {tv(1, 0), 3, true, tv(0, 333333)},
      {tv(-1, 0), 3, true, tv(0, -333333)},
      {tv(1, 0), -3, true, tv(0, -333333)},
      {tv(0, 1), 2, true, tv(0, 0)},
      {tv(0, -1), 2, true, tv(0, 0)},
      {tv(0, 0), -7, true, tv(0, 0)},
      {tv(5, 0), 0, false, {}},
      {tv(0, 0), 0, false, {}},
      {tv(kMin64, 0), -1, false, {}},
      {tv(kMin64, 0), 1, true, tv(kMin64, 0)},
      {tv(kMin64, -999999), -1, false, {}},
      {tv(kMax64, 999999), -1, true, tv(-kMax64, -999999)},
      {tv(kMin64, 0), 2, true, tv(kMin64 / 2, 0)},
      {tv(kMin64, 0), kMin64, true, tv(1, 0)},
      {tv(kMax64, 999999), kMin64, true, tv(0, -999999)},
      {tv(kMin64, -999999), kMin64, true, tv(1, 0)},
      {tv(kMax64, 999999), kMax64, true, tv(1, 0)},
      {tv(kMax64, 999999), 2, true, tv(4611686018427387903, 999999)},
      {tv(kMax64, 999999), 1000000, true, tv(9223372036854, 775807)},
      // Just beyond 2^64 microseconds, in whole seconds below 2^64 us, and
      // a rest of the seconds there: the long path.
      {tv(18446744073709, 999999), 3, true, tv(6148914691236, 666666)},
      {tv(36893488147419, 999999), 18446744073710, true, tv(1, 999999)},
      // A rest of the seconds beyond 2^64 microseconds: the long path.
      {tv(kMax64, 999999), kMax64 - 1, true, tv(1, 0)},
      {tv(kMax64 - 1, 0), kMax64, true, tv(0, 999999)},
      {tv(kMax64, 999999), 3000000000000000000, true, tv(3, 74457)},
      // Values that are not normal.
      {tv(0, kMax32), 1, true, tv(2147, 483647)},
      {tv(kMax64, kMax32), 1, false, {}},
      {tv(kMax64, kMax32), 2, true, tv(4611686018427388977, 241823)},
      {tv(kMin64, kMin32), -2, true, tv(4611686018427388977, 741824)},
      {tv(2, -2500000), 1, true, tv(0, -500000)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue v = c.value;
    const int status = zarnTimeValueDivide(&v, c.divisor);
    ZarnTimeValue model{};
    ASSERT_EQ(zarn_test::modelDivide(c.value, c.divisor, &model), c.fits)
        << testing::PrintToString(c.value) << " / " << c.divisor;
    if (c.fits) {
      EXPECT_EQ(status, 0) << testing::PrintToString(c.value) << " / " << c.divisor;
      EXPECT_EQ(v, c.quotient) << testing::PrintToString(c.value) << " / " << c.divisor;
      EXPECT_EQ(model, c.quotient);
    } else {
      EXPECT_EQ(status, 1) << testing::PrintToString(c.value) << " / " << c.divisor;
      EXPECT_EQ(v, c.value) << "a refusal leaves the value as it was";
    }
  }
  EXPECT_EQ(zarnTimeValueDivide(nullptr, 2), 1);
}

// The ratio of two times is a plain count, so the quotient is an integer and has no unit. It is
// compared just where fits is true.
struct RatioCase {
  ZarnTimeValue a;
  ZarnTimeValue b;
  bool fits;
  std::int64_t quotient;
};

TEST(TimeValueRatio, Table) {
  // The limits follow from 9223372036854 s and 775808 us being 2^63 us. Divided by 1 us that is
  // one more than kMax64 and is refused; divided by -1 us it is kMin64 and fits. In the last row
  // 2^63 s over 2^31 us is 2^32 x 10^6 = 4294967296000000, and the extra kMin32 microseconds add
  // exactly one.
  const RatioCase cases[] = {
      {tv(1, 0), tv(0, 300000), true, 3},
      {tv(-1, 0), tv(0, 300000), true, -3},
      {tv(-1, 0), tv(0, -300000), true, 3},
      {tv(0, 299999), tv(0, 300000), true, 0},
      {tv(0, -299999), tv(0, 300000), true, 0},
      {tv(0, 0), tv(0, -1), true, 0},
      {tv(1, 0), tv(0, 0), false, 0},
      {tv(0, 0), tv(0, 0), false, 0},
      {tv(1, -1000000), tv(0, 0), false, 0},
      {tv(kMax64, 999999), tv(0, 1), false, 0},
      {tv(9223372036854, 775807), tv(0, 1), true, kMax64},
      {tv(9223372036854, 775808), tv(0, 1), false, 0},
      {tv(-9223372036854, -775808), tv(0, 1), true, kMin64},
      {tv(9223372036854, 775808), tv(0, -1), true, kMin64},
      {tv(-9223372036854, -775808), tv(0, -1), false, 0},
      {tv(kMax64, 999999), tv(kMax64, 999999), true, 1},
      {tv(kMax64, 999999), tv(kMin64, -999999), true, 0},
      {tv(kMin64, -999999), tv(kMax64, 999999), true, -1},
      {tv(kMin64, 0), tv(kMin64, -999999), true, 0},
      // Beyond 2^64 microseconds, both ways: the long path; just beyond, in
      // whole seconds below 2^64 us.
      {tv(18446744073709, 999999), tv(1, 0), true, 18446744073709},
      {tv(kMax64, 999999), tv(1, 0), true, kMax64},
      {tv(kMin64, 0), tv(1, 0), true, kMin64},
      {tv(kMin64, -1), tv(-1, 0), false, 0},
      {tv(kMax64, 999999), tv(0, 2), false, 0},
      {tv(kMax64, 999999), tv(20000000000000, 0), true, 461168},
      {tv(kMax64, 999999), tv(4611686018427387904, 0), true, 1},
      // Values that are not normal.
      {tv(1, -1), tv(0, 999999), true, 1},
      {tv(0, kMax32), tv(0, kMin32), true, 0},
      {tv(kMin64, kMin32), tv(0, kMin32), true, 4294967296000001},
  };
  for (const auto& c : cases) {
    std::int64_t q = 7;
    const int status = zarnTimeValueRatio(&q, &c.a, &c.b);
    std::int64_t model = 0;
    ASSERT_EQ(zarn_test::modelRatio(c.a, c.b, &model), c.fits)
        << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
    if (c.fits) {
      EXPECT_EQ(status, 0) << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
      EXPECT_EQ(q, c.quotient) << testing::PrintToString(c.a) << " / "
                               << testing::PrintToString(c.b);
      EXPECT_EQ(model, c.quotient);
    } else {
      EXPECT_EQ(status, 1) << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
      // No row that is refused may touch the output, so the 7 set before the call has to survive,
      // also for a divisor of zero.
      EXPECT_EQ(q, 7) << "a refusal writes nothing";
    }
  }
  const ZarnTimeValue one = tv(1, 0);
  std::int64_t q = 7;
  // Each of the three pointers is null in turn while the other two are valid, so each one needs
  // its own check in the function.
  EXPECT_EQ(zarnTimeValueRatio(nullptr, &one, &one), 1);
  EXPECT_EQ(zarnTimeValueRatio(&q, nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueRatio(&q, &one, nullptr), 1);
  EXPECT_EQ(q, 7);
}

// Factors and divisors biased toward the edges, with values small and
// large: the three functions against the model, refusals included.
std::int64_t edgeBiasedFactor(std::mt19937_64& rng) {
  static const std::int64_t edges[] = {
      0,          1,          -1,      2,        -2,    3,      kMax64, kMin64,
      kMax64 - 1, kMin64 + 1, 1000000, -1000000, k2p32, -k2p32, 999999, 18446744073709};
  switch (rng() % 4) {
    case 0:
      return edges[rng() % (sizeof edges / sizeof edges[0])];
    case 1:
      return static_cast<std::int64_t>(rng() % 20001) - 10000;
    case 2:
      // Shifting by 0 to 63 bits yields numbers of widely varying size, down to 0 or -1 at a shift
      // of 63. Without it, values between the small range and the full 64 bits would hardly occur.
      return static_cast<std::int64_t>(rng()) >> (rng() % 64);
    default:
      return static_cast<std::int64_t>(rng());
  }
}

TEST(TimeValueScaling, AgreesWithTheModelOnEdgeBiasedValues) {
  EdgeBiasedValues gen(0x5ca1e);
  std::mt19937_64 rng(0xfac7);
  for (int i = 0; i < 40000; ++i) {
    ZarnTimeValue a = gen.value();
    // Small values too, where the common fast paths lie.
    if (i % 3 == 0) a.seconds >>= (rng() % 64);
    const std::int64_t f = edgeBiasedFactor(rng);

    ZarnTimeValue expected{};
    ZarnTimeValue v = a;
    bool fits = zarn_test::modelMultiply(a, f, &expected);
    ASSERT_EQ(zarnTimeValueMultiply(&v, f), fits ? 0 : 1)
        << testing::PrintToString(a) << " x " << f;
    // One comparison covers both outcomes: the model's product where it fits, and otherwise the
    // operand itself, because a refusal must not change it.
    ASSERT_EQ(v, fits ? expected : a) << testing::PrintToString(a) << " x " << f;

    // The multiplication may have overwritten v, so the division starts again from a. The same
    // number f now acts as divisor, and when it is 0 the model and the function must both refuse.
    v = a;
    fits = zarn_test::modelDivide(a, f, &expected);
    ASSERT_EQ(zarnTimeValueDivide(&v, f), fits ? 0 : 1) << testing::PrintToString(a) << " / " << f;
    ASSERT_EQ(v, fits ? expected : a) << testing::PrintToString(a) << " / " << f;

    ZarnTimeValue b = gen.value();
    // Shrinking the divisor in half of the rounds varies the size of the ratio; two full-size
    // operands would nearly always give a quotient close to zero.
    if (i % 2 == 0) b.seconds >>= (rng() % 64);
    std::int64_t q = 7;
    std::int64_t model = 0;
    fits = zarn_test::modelRatio(a, b, &model);
    ASSERT_EQ(zarnTimeValueRatio(&q, &a, &b), fits ? 0 : 1)
        << testing::PrintToString(a) << " / " << testing::PrintToString(b);
    ASSERT_EQ(q, fits ? model : 7)
        << testing::PrintToString(a) << " / " << testing::PrintToString(b);
  }
}

}  // namespace
