// SPDX-License-Identifier: MIT
// The exact C operations of 1.6 (checked sums, rounding, floor division, the
// canonical and message forms, floating seconds): tables of edge cases, each
// checked against the exact model of support/TimeModel.h too, and random
// records of any fields against the model. A refusal must leave every
// output as it was.
#include <zarn/util/TimeValueC.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>

#include "support/EdgeValues.h"
#include "support/TimeModel.h"
#include "support/TimeValueRecords.h"

namespace {

using zarn_test::show;
using zarn_test::tv;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// Put into an output before each call that may refuse; finding it unchanged proves that nothing
// was written.
const ZarnTimeValue kSentinel = tv(0x5a5a5a5a5a5a, 0x5a5a5a);

// The tables list the modes in the order of their numbers.
static_assert(ZARN_TIME_VALUE_ROUND_TOWARD_ZERO == 0 && ZARN_TIME_VALUE_ROUND_DOWN == 1 &&
                  ZARN_TIME_VALUE_ROUND_UP == 2 && ZARN_TIME_VALUE_ROUND_NEAREST == 3,
              "the modes' numbers");
constexpr int kDown = ZARN_TIME_VALUE_ROUND_DOWN;
constexpr int kUp = ZARN_TIME_VALUE_ROUND_UP;
constexpr int kNearest = ZARN_TIME_VALUE_ROUND_NEAREST;
// Indexed by the mode's number, like byMode in the tables, which the assertion on the numbers
// keeps valid.
const char* const kModeNames[] = {"toward zero", "down", "up", "nearest"};

// A result or a refusal.
struct Expected {
  bool fits;
  // Has a meaning only where fits is true; for a refusal the tests compare the output with the
  // sentinel instead.
  ZarnTimeValue value;
};
const Expected kRefused{false, {}};
Expected ok(std::int64_t s, std::int32_t us) { return Expected{true, tv(s, us)}; }

// Each row gives both results for one pair, worked out on exact quantities, so a result is refused
// by its own size and not by that of an operand or a step between. {INT64_MIN, INT32_MIN} lies
// below the range, yet adding 2148 s brings it to 0.516352 s above -2^63 s, which is {INT64_MIN +
// 1, -483648}.
TEST(TimeValueCheckedSum, TableAgainstTheModel) {
  const struct {
    ZarnTimeValue a, b;
    Expected sum, difference;
  } cases[] = {
      {tv(1, 500000), tv(2, 600000), ok(4, 100000), ok(-1, -100000)},
      {tv(0, 1), tv(0, -1), ok(0, 0), ok(0, 2)},
      {tv(0, -1), tv(0, -1), ok(0, -2), ok(0, 0)},
      {tv(kMax64, 0), tv(0, 999999), ok(kMax64, 999999), ok(kMax64 - 1, 1)},
      {tv(kMax64, 0), tv(1, 0), kRefused, ok(kMax64 - 1, 0)},
      {tv(kMax64, 999999), tv(0, 1), kRefused, ok(kMax64, 999998)},
      {tv(kMin64, 0), tv(0, -999999), ok(kMin64, -999999), ok(kMin64 + 1, -1)},
      {tv(kMin64, -999999), tv(0, -1), kRefused, ok(kMin64, -999998)},
      {tv(kMin64, 0), tv(1, 0), ok(kMin64 + 1, 0), kRefused},
      {tv(kMax64, 999999), tv(kMin64, -999999), ok(-1, 0), kRefused},
      // -2^64 s, which zarnTimeValueSum() wraps to zero.
      {tv(kMin64, 0), tv(kMin64, 0), kRefused, ok(0, 0)},
      // Records that are not normal: their exact quantities count, beyond
      // the range too.
      {tv(kMax64, 1000000), tv(-1, 0), ok(kMax64, 0), kRefused},
      {tv(kMin64, kMin32), tv(2148, 0), ok(kMin64 + 1, -483648), kRefused},
      {tv(1, -1), tv(0, 0), ok(0, 999999), ok(0, 999999)},
      {tv(0, kMax32), tv(0, kMax32), ok(4294, 967294), ok(0, 0)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue model{};
    // The model is checked against the handwritten row first. A wrong row or a wrong model stops
    // the test here, before it can be taken for an error of the library.
    ASSERT_EQ(zarn_test::modelCheckedSum(c.a, c.b, &model), c.sum.fits) << show(c.a) << show(c.b);
    if (c.sum.fits) {
      EXPECT_EQ(model, c.sum.value);
    }
    ASSERT_EQ(zarn_test::modelCheckedDifference(c.a, c.b, &model), c.difference.fits);
    if (c.difference.fits) {
      EXPECT_EQ(model, c.difference.value);
    }

    ZarnTimeValue out = kSentinel;
    EXPECT_EQ(zarnTimeValueCheckedSum(&out, &c.a, &c.b), c.sum.fits ? 0 : 1)
        << show(c.a) << " + " << show(c.b);
    EXPECT_EQ(out, c.sum.fits ? c.sum.value : kSentinel) << show(c.a) << " + " << show(c.b);
    // Reset, so that a refused difference is not judged by what the sum left behind.
    out = kSentinel;
    EXPECT_EQ(zarnTimeValueCheckedDifference(&out, &c.a, &c.b), c.difference.fits ? 0 : 1)
        << show(c.a) << " - " << show(c.b);
    EXPECT_EQ(out, c.difference.fits ? c.difference.value : kSentinel)
        << show(c.a) << " - " << show(c.b);
  }
  // A null output or operand is refused like a result that does not fit: return 1, output
  // untouched.
  const ZarnTimeValue one = tv(1, 0);
  ZarnTimeValue out = kSentinel;
  EXPECT_EQ(zarnTimeValueCheckedSum(nullptr, &one, &one), 1);
  EXPECT_EQ(zarnTimeValueCheckedSum(&out, nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueCheckedDifference(&out, &one, nullptr), 1);
  EXPECT_EQ(out, kSentinel);
}

// Output and operands may share storage, so both operands have to be read before the first field
// is written. 1.5 + 1.5 gives 3 s, and 0.25 - 3 then gives -2.75 s with the output as the
// subtrahend.
TEST(TimeValueCheckedSum, OutputMayBeAnInput) {
  ZarnTimeValue a = tv(1, 500000);
  EXPECT_EQ(zarnTimeValueCheckedSum(&a, &a, &a), 0);
  EXPECT_EQ(a, tv(3, 0));
  const ZarnTimeValue b = tv(0, 250000);
  EXPECT_EQ(zarnTimeValueCheckedDifference(&a, &b, &a), 0);
  EXPECT_EQ(a, tv(-2, -750000));
}

// Runs sum and difference on the same random pair. The generator also yields records that are not
// normal, so the model decides by exact quantity whether a result is expected at all.
TEST(TimeValueCheckedSum, AgreesWithTheModelOnAnyRecords) {
  zarn_test::EdgeValues gen(0xc4ec);
  for (int i = 0; i < 100000; ++i) {
    const ZarnTimeValue a = gen.any();
    const ZarnTimeValue b = gen.any();
    ZarnTimeValue model{};
    ZarnTimeValue out = kSentinel;
    bool fits = zarn_test::modelCheckedSum(a, b, &model);
    ASSERT_EQ(zarnTimeValueCheckedSum(&out, &a, &b), fits ? 0 : 1) << show(a) << " + " << show(b);
    ASSERT_EQ(out, fits ? model : kSentinel) << show(a) << " + " << show(b);
    out = kSentinel;
    fits = zarn_test::modelCheckedDifference(a, b, &model);
    ASSERT_EQ(zarnTimeValueCheckedDifference(&out, &a, &b), fits ? 0 : 1)
        << show(a) << " - " << show(b);
    ASSERT_EQ(out, fits ? model : kSentinel) << show(a) << " - " << show(b);
  }
}

// One value and unit with the result of each mode. byMode is indexed by the mode's number, so the
// order of its four entries must not change.
struct RoundCase {
  ZarnTimeValue value, unit;
  Expected byMode[4];  // toward zero, down, up, nearest
};

// The result is a multiple of the unit, and it is refused only if that multiple itself has no
// record. With a unit of 2 s the largest value lies between 2^63 - 2 s and 2^63 s: toward zero and
// down give the first, while up and nearest need the second and are refused. A tie goes to the
// even count of units: 2.5 units of 10 ms become 2, and 1.5 become 2 as well.
TEST(TimeValueRound, TableAgainstTheModel) {
  const ZarnTimeValue ms10 = tv(0, 10000);
  const ZarnTimeValue second = tv(1, 0);
  const ZarnTimeValue max = tv(kMax64, 999999);
  const RoundCase cases[] = {
      {tv(1, 234567), ms10, {ok(1, 230000), ok(1, 230000), ok(1, 240000), ok(1, 230000)}},
      {tv(-1, -234567), ms10, {ok(-1, -230000), ok(-1, -240000), ok(-1, -230000), ok(-1, -230000)}},
      {tv(0, 0), ms10, {ok(0, 0), ok(0, 0), ok(0, 0), ok(0, 0)}},
      // Ties go to the even multiple, on either side of zero.
      {tv(0, 15000), ms10, {ok(0, 10000), ok(0, 10000), ok(0, 20000), ok(0, 20000)}},
      {tv(0, 25000), ms10, {ok(0, 20000), ok(0, 20000), ok(0, 30000), ok(0, 20000)}},
      {tv(0, -15000), ms10, {ok(0, -10000), ok(0, -20000), ok(0, -10000), ok(0, -20000)}},
      {tv(0, -25000), ms10, {ok(0, -20000), ok(0, -30000), ok(0, -20000), ok(0, -20000)}},
      {tv(0, 5000), ms10, {ok(0, 0), ok(0, 0), ok(0, 10000), ok(0, 0)}},
      {tv(0, -5000), ms10, {ok(0, 0), ok(0, -10000), ok(0, 0), ok(0, 0)}},
      {tv(2, 500000), second, {ok(2, 0), ok(2, 0), ok(3, 0), ok(2, 0)}},
      {tv(3, 500000), second, {ok(3, 0), ok(3, 0), ok(4, 0), ok(4, 0)}},
      {tv(-3, -500000), second, {ok(-3, 0), ok(-4, 0), ok(-3, 0), ok(-4, 0)}},
      // Ties beyond 2^62 us, on the long path.
      {tv(5000000000001, 0),
       tv(2, 0),
       {ok(5000000000000, 0), ok(5000000000000, 0), ok(5000000000002, 0), ok(5000000000000, 0)}},
      {tv(-5000000000003, 0),
       tv(2, 0),
       {ok(-5000000000002, 0), ok(-5000000000004, 0), ok(-5000000000002, 0),
        ok(-5000000000004, 0)}},
      // One microsecond either side of zero.
      {tv(0, 1), second, {ok(0, 0), ok(0, 0), ok(1, 0), ok(0, 0)}},
      {tv(0, -1), second, {ok(0, 0), ok(-1, 0), ok(0, 0), ok(0, 0)}},
      // A unit of one microsecond changes nothing, at the limits too.
      {max,
       tv(0, 1),
       {ok(kMax64, 999999), ok(kMax64, 999999), ok(kMax64, 999999), ok(kMax64, 999999)}},
      {tv(kMin64, -999999),
       tv(0, 1),
       {ok(kMin64, -999999), ok(kMin64, -999999), ok(kMin64, -999999), ok(kMin64, -999999)}},
      // Multiples beyond the range do not fit.
      {max, tv(2, 0), {ok(kMax64 - 1, 0), ok(kMax64 - 1, 0), kRefused, kRefused}},
      {tv(kMin64, -999999), tv(2, 0), {ok(kMin64, 0), kRefused, ok(kMin64, 0), ok(kMin64, 0)}},
      {tv(kMax64, 999998), max, {ok(0, 0), ok(0, 0), ok(kMax64, 999999), ok(kMax64, 999999)}},
      {tv(kMin64, 0),
       max,
       {ok(-kMax64, -999999), kRefused, ok(-kMax64, -999999), ok(-kMax64, -999999)}},
      // Records that are not normal, as value or as unit; one beyond the
      // range whose rounding toward zero fits.
      {tv(0, kMax32), second, {ok(2147, 0), ok(2147, 0), ok(2148, 0), ok(2147, 0)}},
      {tv(1, 200000), tv(1, -500000), {ok(1, 0), ok(1, 0), ok(1, 500000), ok(1, 0)}},
      // A unit of 2^63 s as a record that is not normal: the multiple below
      // {INT64_MIN, -1} is -2^64 s, whose seconds must not wrap to zero.
      {tv(kMin64, -1),
       tv(kMax64, 1000000),
       {ok(kMin64, 0), kRefused, ok(kMin64, 0), ok(kMin64, 0)}},
      {tv(kMax64, kMax32),
       tv(1000000, 0),
       {ok(9223372036854000000, 0), ok(9223372036854000000, 0), kRefused, kRefused}},
      {tv(3, 0), tv(-1, 2000000), {ok(3, 0), ok(3, 0), ok(3, 0), ok(3, 0)}},
  };
  for (const auto& c : cases) {
    // The loop variable is both the argument passed to the library and the index into byMode and
    // kModeNames.
    for (int mode = 0; mode < 4; ++mode) {
      const Expected& e = c.byMode[mode];
      ZarnTimeValue model{};
      ASSERT_EQ(zarn_test::modelRound(c.value, c.unit, mode, &model), e.fits)
          << show(c.value) << " to " << show(c.unit) << ", " << kModeNames[mode];
      if (e.fits) {
        EXPECT_EQ(model, e.value) << show(c.value) << ", " << kModeNames[mode];
      }
      ZarnTimeValue out = kSentinel;
      EXPECT_EQ(zarnTimeValueRound(&out, &c.value, &c.unit, mode), e.fits ? 0 : 1)
          << show(c.value) << " to " << show(c.unit) << ", " << kModeNames[mode];
      EXPECT_EQ(out, e.fits ? e.value : kSentinel)
          << show(c.value) << " to " << show(c.unit) << ", " << kModeNames[mode];
    }
  }
}

// A unit must be a positive quantity. The list holds zero, negative units and {1, -1000000}, whose
// fields look positive but amount to zero, so the check has to be made on the quantity and not on
// the seconds field.
TEST(TimeValueRound, RefusesNoUnitNoModeAndNull) {
  const ZarnTimeValue value = tv(1, 234567);
  const ZarnTimeValue units[] = {tv(0, 0), tv(0, -1), tv(-1, 0), tv(1, -1000000),
                                 tv(kMin64, -999999)};
  ZarnTimeValue out = kSentinel;
  for (const auto& unit : units) {
    for (int mode = 0; mode < 4; ++mode) {
      EXPECT_EQ(zarnTimeValueRound(&out, &value, &unit, mode), 1) << show(unit);
    }
  }
  const ZarnTimeValue unit = tv(0, 10000);
  // -1 and 4 are the nearest numbers outside the four modes 0 to 3.
  EXPECT_EQ(zarnTimeValueRound(&out, &value, &unit, -1), 1);
  EXPECT_EQ(zarnTimeValueRound(&out, &value, &unit, 4), 1);
  EXPECT_EQ(zarnTimeValueRound(nullptr, &value, &unit, kDown), 1);
  EXPECT_EQ(zarnTimeValueRound(&out, nullptr, &unit, kDown), 1);
  EXPECT_EQ(zarnTimeValueRound(&out, &value, nullptr, kDown), 1);
  EXPECT_EQ(out, kSentinel);
  // The output may be the value or the unit.
  ZarnTimeValue v = value;
  EXPECT_EQ(zarnTimeValueRound(&v, &v, &unit, kUp), 0);
  EXPECT_EQ(v, tv(1, 240000));
  ZarnTimeValue u = unit;
  // Here the result overwrites the unit, so the unit must be read in full before the output is
  // written: 1.234567 s down to 10 ms is 1.23 s.
  EXPECT_EQ(zarnTimeValueRound(&u, &value, &u, kDown), 0);
  EXPECT_EQ(u, tv(1, 230000));
}

// Units biased toward small ones, and values around their multiples' ties.
TEST(TimeValueRound, AgreesWithTheModelOnAnyRecords) {
  zarn_test::EdgeValues gen(0x20d);
  for (int i = 0; i < 60000; ++i) {
    ZarnTimeValue unit = gen.any();
    // A third of the rounds use a unit from 1 us to 999999 us, which gives quotients far larger
    // than random units would.
    if (i % 3 == 0) unit = tv(0, static_cast<std::int32_t>(1 + gen.next() % 999999));
    // Another third use whole seconds from 0 to 99999. The zero is wanted too: model and library
    // must both refuse it.
    if (i % 3 == 1) unit = tv(static_cast<std::int64_t>(gen.next() % 100000), 0);
    ZarnTimeValue value = gen.any();
    if (i % 5 == 0) {
      // Half a unit past a multiple: a tie, or a microsecond off one.
      ZarnTimeValue half = unit;
      // Halves the copy in place, and the nudge is tried only if the division succeeded.
      if (zarnTimeValueDivide(&half, 2) == 0) {
        // -1, 0 or 1 us.
        ZarnTimeValue nudge = tv(0, static_cast<std::int32_t>(gen.next() % 3) - 1);
        // The returns of both sums can be ignored: a refused sum leaves value as it was, which is
        // still a usable record.
        zarnTimeValueCheckedSum(&value, &value, &half);
        zarnTimeValueCheckedSum(&value, &value, &nudge);
      }
    }
    for (int mode = 0; mode < 4; ++mode) {
      ZarnTimeValue model{};
      const bool fits = zarn_test::modelRound(value, unit, mode, &model);
      ZarnTimeValue out = kSentinel;
      ASSERT_EQ(zarnTimeValueRound(&out, &value, &unit, mode), fits ? 0 : 1)
          << show(value) << " to " << show(unit) << ", " << kModeNames[mode];
      ASSERT_EQ(out, fits ? model : kSentinel)
          << show(value) << " to " << show(unit) << ", " << kModeNames[mode];
    }
  }
}

// The quotient is rounded toward minus infinity, and the remainder is what makes a = q x b + r
// hold, so it has the sign of b. For 1 s by -0.3 s the quotient is -4 and the remainder 1 - 1.2 =
// -0.2 s. The quotient must fit 64 bits: -9223372036854.775808 s in steps of 1 us is exactly -2^63
// and fits, and one microsecond less does not.
TEST(TimeValueFloorDivide, TableAgainstTheModel) {
  const struct {
    ZarnTimeValue a, b;
    // False where the quotient does not fit; quotient and remainder then have no meaning and are
    // not compared.
    bool fits;
    std::int64_t quotient;
    ZarnTimeValue remainder;
  } cases[] = {
      {tv(-1, 0), tv(0, 300000), true, -4, tv(0, 200000)},
      {tv(1, 0), tv(0, 300000), true, 3, tv(0, 100000)},
      {tv(1, 0), tv(0, -300000), true, -4, tv(0, -200000)},
      {tv(-1, 0), tv(0, -300000), true, 3, tv(0, -100000)},
      {tv(0, 0), tv(0, 7), true, 0, tv(0, 0)},
      {tv(0, -1), tv(1, 0), true, -1, tv(0, 999999)},
      {tv(0, 1), tv(-1, 0), true, -1, tv(0, -999999)},
      {tv(-3, 0), tv(1, 0), true, -3, tv(0, 0)},
      {tv(kMin64, 0), tv(1, 0), true, kMin64, tv(0, 0)},
      {tv(kMin64, -1), tv(1, 0), false, 0, {}},
      {tv(kMax64, 999999), tv(0, 1), false, 0, {}},
      {tv(kMin64, -999999), tv(0, 1), false, 0, {}},
      {tv(-9223372036854, -775808), tv(0, 1), true, kMin64, tv(0, 0)},
      {tv(-9223372036854, -775809), tv(0, 1), false, 0, {}},
      {tv(kMin64, -999999), tv(-1, 0), false, 0, {}},
      {tv(kMax64, 999999), tv(-1, 0), true, kMin64, tv(0, -1)},
      {tv(kMax64, 999999), tv(kMin64, -999999), true, -1, tv(-1, 0)},
      {tv(kMax64, 999999), tv(3, 0), true, 3074457345618258602, tv(1, 999999)},
      {tv(kMin64, 0), tv(3, 0), true, -3074457345618258603, tv(1, 0)},
      // Not normal: {1, -500000} is half a second.
      {tv(2, 100000), tv(1, -500000), true, 4, tv(0, 100000)},
      {tv(0, kMin32), tv(0, kMax32), true, -2, tv(2147, 483646)},
  };
  for (const auto& c : cases) {
    std::int64_t model = 0;
    ZarnTimeValue modelRest{};
    bool restFits = false;
    ASSERT_EQ(zarn_test::modelFloorDivide(c.a, c.b, &model, &modelRest, &restFits), c.fits)
        << show(c.a) << " / " << show(c.b);
    if (c.fits) {
      EXPECT_EQ(model, c.quotient) << show(c.a) << " / " << show(c.b);
      // In these rows a quotient that fits comes with a remainder that fits. The case where the
      // two differ is tested on its own below.
      EXPECT_TRUE(restFits);
      EXPECT_EQ(modelRest, c.remainder) << show(c.a) << " / " << show(c.b);
    }
    // 7 is the quotient's sentinel; it is no row's expected quotient.
    std::int64_t q = 7;
    ZarnTimeValue rest = kSentinel;
    EXPECT_EQ(zarnTimeValueFloorDivide(&q, &rest, &c.a, &c.b), c.fits ? 0 : 1)
        << show(c.a) << " / " << show(c.b);
    EXPECT_EQ(q, c.fits ? c.quotient : 7) << show(c.a) << " / " << show(c.b);
    EXPECT_EQ(rest, c.fits ? c.remainder : kSentinel) << show(c.a) << " / " << show(c.b);
    q = 7;
    // The remainder's output may be null, and then the quotient alone decides whether the call
    // succeeds.
    EXPECT_EQ(zarnTimeValueFloorDivide(&q, nullptr, &c.a, &c.b), c.fits ? 0 : 1);
    EXPECT_EQ(q, c.fits ? c.quotient : 7);
  }
}

TEST(TimeValueFloorDivide, RefusesZeroNullAndARemainderBeyondTheRange) {
  const ZarnTimeValue a = tv(5, 0);
  // Three records of zero quantity, two of them not normal, so a check for two zero fields would
  // miss them.
  const ZarnTimeValue zeros[] = {tv(0, 0), tv(1, -1000000), tv(-1, 1000000)};
  std::int64_t q = 7;
  ZarnTimeValue rest = kSentinel;
  for (const auto& zero : zeros) EXPECT_EQ(zarnTimeValueFloorDivide(&q, &rest, &a, &zero), 1);
  const ZarnTimeValue b = tv(1, 0);
  EXPECT_EQ(zarnTimeValueFloorDivide(nullptr, &rest, &a, &b), 1);
  EXPECT_EQ(zarnTimeValueFloorDivide(&q, &rest, nullptr, &b), 1);
  EXPECT_EQ(zarnTimeValueFloorDivide(&q, &rest, &a, nullptr), 1);
  EXPECT_EQ(q, 7);
  EXPECT_EQ(rest, kSentinel);
  // A period beyond the range (not normal) leaves a remainder that has no
  // record; the quotient alone is still given.
  const ZarnTimeValue beyond = tv(kMax64, kMax32);
  // -1 us by a period P floors to -1 with the remainder P - 1 us. P is 2147.483647 s past
  // INT64_MAX seconds, so that remainder has no record.
  const ZarnTimeValue tiny = tv(0, -1);
  // With both outputs asked for, a remainder that does not fit refuses the whole call, and the
  // quotient, which would fit, must not be written either.
  EXPECT_EQ(zarnTimeValueFloorDivide(&q, &rest, &tiny, &beyond), 1);
  EXPECT_EQ(q, 7);
  EXPECT_EQ(rest, kSentinel);
  EXPECT_EQ(zarnTimeValueFloorDivide(&q, nullptr, &tiny, &beyond), 0);
  EXPECT_EQ(q, -1);
  // The remainder may be an operand.
  ZarnTimeValue r = tv(-1, 0);
  const ZarnTimeValue period = tv(0, 300000);
  // The dividend is also the output of the remainder, so it must not be overwritten before the
  // quotient is known.
  EXPECT_EQ(zarnTimeValueFloorDivide(&q, &r, &r, &period), 0);
  EXPECT_EQ(q, -4);
  EXPECT_EQ(r, tv(0, 200000));
}

TEST(TimeValueFloorDivide, AgreesWithTheModelOnAnyRecords) {
  zarn_test::EdgeValues gen(0xf100);
  for (int i = 0; i < 60000; ++i) {
    const ZarnTimeValue a = gen.any();
    ZarnTimeValue b = gen.any();
    // Shrinks half of the divisors by up to 63 bits, so that quotients of many sizes occur and not
    // just 0 and -1.
    if (i % 2 == 0) b.seconds >>= (gen.next() % 64);
    std::int64_t model = 0;
    ZarnTimeValue modelRest{};
    bool restFits = false;
    const bool fits = zarn_test::modelFloorDivide(a, b, &model, &modelRest, &restFits);
    std::int64_t q = 7;
    ZarnTimeValue rest = kSentinel;
    // With both outputs the call succeeds only if both fit; the second call below, without a
    // remainder, depends on the quotient alone.
    const bool both = fits && restFits;
    ASSERT_EQ(zarnTimeValueFloorDivide(&q, &rest, &a, &b), both ? 0 : 1)
        << show(a) << " / " << show(b);
    ASSERT_EQ(q, both ? model : 7) << show(a) << " / " << show(b);
    ASSERT_EQ(rest, both ? modelRest : kSentinel) << show(a) << " / " << show(b);
    q = 7;
    ASSERT_EQ(zarnTimeValueFloorDivide(&q, nullptr, &a, &b), fits ? 0 : 1)
        << show(a) << " / " << show(b);
    ASSERT_EQ(q, fits ? model : 7);
  }
}

// Tells which column of the floor table the timespec and timeval tests expect on this platform.
constexpr bool kTimeT32 = sizeof(std::time_t) == 4;

// The floor form (seconds, microseconds) of a value, where the platform's
// time_t holds it.
struct FloorCase {
  ZarnTimeValue value;
  // Whether the floored seconds fit a 32-bit and a 64-bit time_t.
  bool fits32, fits64;
  // The seconds rounded toward minus infinity, so that the microseconds added to them are never
  // negative. Rows that fit neither width hold 0 in both fields.
  std::int64_t seconds;
  std::int32_t micros;
};
// -1.5 s is -2 s plus 500000 us. Flooring decides the edges: {-2147483648, -1} needs the second
// -2147483649 and so misses 32 bits, and {INT64_MIN, -1} misses 64 bits for the same reason.
// {INT64_MIN, INT32_MAX} is not normal, but its quantity floors to INT64_MIN + 2147 and fits.
const FloorCase kFloorCases[] = {
    {tv(-1, -500000), true, true, -2, 500000},
    {tv(0, 1500000), true, true, 1, 500000},
    {tv(0, -1), true, true, -1, 999999},
    {tv(0, 0), true, true, 0, 0},
    {tv(1, -1), true, true, 0, 999999},
    // The seconds of 2038 and 1901 that 32 bits hold, and their neighbours.
    {tv(2147483647, 999999), true, true, 2147483647, 999999},
    {tv(2147483648, 0), false, true, 2147483648, 0},
    {tv(-2147483648, 0), true, true, -2147483648, 0},
    {tv(-2147483648, -1), false, true, -2147483649, 999999},
    {tv(-2147483647, -999999), true, true, -2147483648, 1},
    {tv(kMax64, 999999), false, true, kMax64, 999999},
    {tv(kMin64, 0), false, true, kMin64, 0},
    {tv(kMin64, -1), false, false, 0, 0},
    {tv(kMin64, kMax32), false, true, kMin64 + 2147, 483647},
    {tv(kMax64, 1000000), false, false, 0, 0},
};

TEST(TimeValueCanonical, TimespecAndTimevalTable) {
  for (const auto& c : kFloorCases) {
    std::int64_t seconds = 0;
    std::int32_t micros = 0;
    // The model knows 64-bit seconds only, so it is compared with the 64-bit column whatever the
    // width of time_t.
    ASSERT_EQ(zarn_test::modelFloorForm(c.value, &seconds, &micros), c.fits64) << show(c.value);
    if (c.fits64) {
      EXPECT_TRUE(seconds == c.seconds && micros == c.micros) << show(c.value);
    }
    const bool fits = kTimeT32 ? c.fits32 : c.fits64;

    timespec ts{};
    // 77 in both fields serves as the sentinel; no row expects it, so a refusal that wrote just
    // one field would show.
    ts.tv_sec = 77;
    ts.tv_nsec = 77;
    EXPECT_EQ(zarnTimeValueToCanonicalTimespec(&ts, &c.value), fits ? 0 : 1) << show(c.value);
    EXPECT_EQ(static_cast<std::int64_t>(ts.tv_sec), fits ? c.seconds : 77) << show(c.value);
    // At most 999999 x 1000 = 999999000, which fits an int32_t and stays below a full second of
    // nanoseconds.
    EXPECT_EQ(static_cast<std::int64_t>(ts.tv_nsec), fits ? c.micros * 1000 : 77) << show(c.value);

    timeval t{};
    t.tv_sec = 77;
    t.tv_usec = 77;
    EXPECT_EQ(zarnTimeValueToCanonicalTimeval(&t, &c.value), fits ? 0 : 1) << show(c.value);
    EXPECT_EQ(static_cast<std::int64_t>(t.tv_sec), fits ? c.seconds : 77) << show(c.value);
    EXPECT_EQ(static_cast<std::int64_t>(t.tv_usec), fits ? c.micros : 77) << show(c.value);
  }
  // Null on either side is refused in both conversions.
  const ZarnTimeValue one = tv(1, 0);
  timespec ts{};
  timeval t{};
  EXPECT_EQ(zarnTimeValueToCanonicalTimespec(nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueToCanonicalTimespec(&ts, nullptr), 1);
  EXPECT_EQ(zarnTimeValueToCanonicalTimeval(nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueToCanonicalTimeval(&t, nullptr), 1);
}

// The canonical forms read back by the library's own conversions, and the
// model's floor form, for any records.
TEST(TimeValueCanonical, RoundTripsAndAgreesWithTheModel) {
  zarn_test::EdgeValues gen(0xca40);
  for (int i = 0; i < 60000; ++i) {
    ZarnTimeValue v = gen.any();
    if (i % 2 == 0) v.seconds >>= 32;  // within 32-bit seconds, mostly
    std::int64_t seconds = 0;
    std::int32_t micros = 0;
    bool fits = zarn_test::modelFloorForm(v, &seconds, &micros);
    // The model answers for 64-bit seconds, so a 32-bit time_t needs the narrower range added
    // here.
    if (kTimeT32) fits = fits && seconds >= kMin32 && seconds <= kMax32;
    timespec ts{};
    ASSERT_EQ(zarnTimeValueToCanonicalTimespec(&ts, &v), fits ? 0 : 1) << show(v);
    timeval t{};
    ASSERT_EQ(zarnTimeValueToCanonicalTimeval(&t, &v), fits ? 0 : 1) << show(v);
    // A refused value has no timespec or timeval to read back.
    if (!fits) continue;
    ASSERT_EQ(static_cast<std::int64_t>(ts.tv_sec), seconds) << show(v);
    ASSERT_EQ(static_cast<std::int64_t>(ts.tv_nsec), std::int64_t{micros} * 1000) << show(v);
    ASSERT_EQ(static_cast<std::int64_t>(t.tv_usec), micros) << show(v);
    // The floor form does not keep the fields of a record that is not normal, so the way back is
    // compared with the normal form of the same quantity.
    ZarnTimeValue normal{};
    ASSERT_TRUE(
        zarn_test::normalFormOfBig(zarn_test::Big::micros(v.seconds, v.microseconds), &normal));
    ZarnTimeValue back = kSentinel;
    // Takes the floored pair back to fields of one sign: -2 s and 500000000 ns must become {-1,
    // -500000}.
    zarnStructTimespecToTimeValue(&back, &ts);
    ASSERT_EQ(back, normal) << show(v);
    back = kSentinel;
    zarnStructTimevalToTimeValue(&back, &t);
    ASSERT_EQ(back, normal) << show(v);
  }
}

TEST(TimeValueSecNanosec, ToTable) {
  for (const auto& c : kFloorCases) {
    // sec is an int32_t on each platform, so the width of time_t plays no part here. fits64 has to
    // be asked first: the rows that fit nowhere hold 0 seconds, which would pass the range check.
    const bool fits = c.fits64 && c.seconds >= kMin32 && c.seconds <= kMax32;
    std::int32_t sec = 77;
    std::uint32_t nanosec = 77;
    EXPECT_EQ(zarnTimeValueToSecNanosec(&sec, &nanosec, &c.value), fits ? 0 : 1) << show(c.value);
    EXPECT_EQ(sec, fits ? c.seconds : 77) << show(c.value);
    EXPECT_EQ(nanosec, fits ? static_cast<std::uint32_t>(c.micros) * 1000u : 77u) << show(c.value);
  }
  // Either output may be the null one, and each is refused, as is a null value.
  std::int32_t sec = 0;
  std::uint32_t nanosec = 0;
  const ZarnTimeValue one = tv(1, 0);
  EXPECT_EQ(zarnTimeValueToSecNanosec(nullptr, &nanosec, &one), 1);
  EXPECT_EQ(zarnTimeValueToSecNanosec(&sec, nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueToSecNanosec(&sec, &nanosec, nullptr), 1);
}

// nanosec may be any 32-bit number, also a second or more, and is added to sec before the total is
// cut toward zero to microseconds. {-1, 999999999} is -1 ns and gives 0. {INT32_MIN, 999} is
// -2147483647.999999001 s and gives {INT32_MIN + 1, -999999}. {INT32_MAX, UINT32_MAX} adds
// 4.294967295 s, which takes the seconds past 32 bits but well within the record.
TEST(TimeValueSecNanosec, FromTable) {
  const struct {
    std::int32_t sec;
    std::uint32_t nanosec;
    ZarnTimeValue value;
  } cases[] = {
      {-2, 500000000, tv(-1, -500000)},
      {-1, 1, tv(0, -999999)},
      {-1, 999999999, tv(0, 0)},
      {-1, 999999000, tv(0, -1)},
      {0, 999, tv(0, 0)},
      {0, 1500000999, tv(1, 500000)},
      {0, 0, tv(0, 0)},
      {kMax32, kMaxU32, tv(2147483651, 294967)},
      {kMin32, kMaxU32, tv(-2147483643, -705032)},
      {kMin32, 0, tv(kMin32, 0)},
      {kMin32, 999, tv(kMin32 + 1, -999999)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zarn_test::modelFromSecNanosec(c.sec, c.nanosec), c.value);
    ZarnTimeValue v = kSentinel;
    EXPECT_EQ(zarnTimeValueFromSecNanosec(&v, c.sec, c.nanosec), 0) << c.sec << ", " << c.nanosec;
    EXPECT_EQ(v, c.value) << c.sec << ", " << c.nanosec;
  }
  // In this direction each pair of numbers has a result, so a null output is the one refusal
  // tested.
  EXPECT_EQ(zarnTimeValueFromSecNanosec(nullptr, 1, 0), 1);
}

TEST(TimeValueSecNanosec, RoundTripsAndAgreesWithTheModel) {
  zarn_test::EdgeValues gen(0x5ec);
  for (int i = 0; i < 100000; ++i) {
    // Takes the low 32 bits of the random number and reads them as signed, so negative seconds
    // turn up about half the time.
    const auto sec = static_cast<std::int32_t>(static_cast<std::uint32_t>(gen.next()));
    std::uint32_t nanosec = static_cast<std::uint32_t>(gen.next());
    // Half of the rounds keep nanosec below one second, as in a proper message; the rest use the
    // full 32-bit range.
    if (i % 2 == 0) nanosec %= 1000000000u;
    ZarnTimeValue v = kSentinel;
    ASSERT_EQ(zarnTimeValueFromSecNanosec(&v, sec, nanosec), 0);
    ASSERT_EQ(v, zarn_test::modelFromSecNanosec(sec, nanosec)) << sec << ", " << nanosec;
    // Back in the floor form: the same pair, truncated to whole microseconds
    // toward minus infinity, where it still has int32_t seconds.
    std::int32_t s = 0;
    std::uint32_t n = 0;
    const ZarnTimeValue normal = gen.normal();
    std::int64_t seconds = 0;
    std::int32_t micros = 0;
    const bool fits = zarn_test::modelFloorForm(normal, &seconds, &micros) && seconds >= kMin32 &&
                      seconds <= kMax32;
    ASSERT_EQ(zarnTimeValueToSecNanosec(&s, &n, &normal), fits ? 0 : 1) << show(normal);
    // A normal value whose floored seconds lie outside int32_t has been refused above and has no
    // pair to convert back.
    if (!fits) continue;
    ASSERT_TRUE(s == seconds && n == static_cast<std::uint32_t>(micros) * 1000u) << show(normal);
    ZarnTimeValue back = kSentinel;
    ASSERT_EQ(zarnTimeValueFromSecNanosec(&back, s, n), 0);
    // Nothing is lost on this way round, since a record holds whole microseconds and the pair can
    // carry each of them.
    ASSERT_EQ(back, normal) << show(normal);
  }
}

// One double with its result in each mode, indexed by the mode's number as in the rounding table.
struct FromSecondsCase {
  double seconds;
  Expected byMode[4];  // toward zero, down, up, nearest
};

// The exact binary value of the double is rounded, not the decimal it was written as. 1e-6 is
// stored slightly below a millionth, so toward zero it gives 0 us; 0.1 is stored slightly above,
// so upward it gives 100001 us. True ties need a value that binary holds exactly: 1/128 s is
// 7812.5 us and goes to the even 7812. NaN, the infinities and values from 2^63 s up are refused
// in each mode.
TEST(TimeValueFromSeconds, TableAgainstTheModel) {
  // A power of two, so the double is exact. The double just below it is 2^63 - 1024, the largest
  // one that fits.
  const double two63 = 9223372036854775808.0;
  const FromSecondsCase cases[] = {
      // Just above 0.1; just below 1e-6 and 0.3.
      {0.1, {ok(0, 100000), ok(0, 100000), ok(0, 100001), ok(0, 100000)}},
      {std::nextafter(0.1, 0.0), {ok(0, 99999), ok(0, 99999), ok(0, 100000), ok(0, 100000)}},
      {-0.1, {ok(0, -100000), ok(0, -100001), ok(0, -100000), ok(0, -100000)}},
      {1e-6, {ok(0, 0), ok(0, 0), ok(0, 1), ok(0, 1)}},
      {0.3, {ok(0, 299999), ok(0, 299999), ok(0, 300000), ok(0, 300000)}},
      // Just above and below the ties of 1.0000005 and 1.0000025.
      {1.0000005, {ok(1, 0), ok(1, 0), ok(1, 1), ok(1, 1)}},
      {std::nextafter(1.0000005, 0.0), {ok(1, 0), ok(1, 0), ok(1, 1), ok(1, 0)}},
      {-1.0000005, {ok(-1, 0), ok(-1, -1), ok(-1, 0), ok(-1, -1)}},
      {1.0000025, {ok(1, 2), ok(1, 2), ok(1, 3), ok(1, 2)}},
      {std::nextafter(1.0000025, 2.0), {ok(1, 2), ok(1, 2), ok(1, 3), ok(1, 3)}},
      {2.5e-6, {ok(0, 2), ok(0, 2), ok(0, 3), ok(0, 3)}},
      // Exact ties (j / 128 s for odd j) go to the even microsecond.
      {0.0078125, {ok(0, 7812), ok(0, 7812), ok(0, 7813), ok(0, 7812)}},
      {0.0234375, {ok(0, 23437), ok(0, 23437), ok(0, 23438), ok(0, 23438)}},
      {-0.0078125, {ok(0, -7812), ok(0, -7813), ok(0, -7812), ok(0, -7812)}},
      {-0.0234375, {ok(0, -23437), ok(0, -23438), ok(0, -23437), ok(0, -23438)}},
      {1.5, {ok(1, 500000), ok(1, 500000), ok(1, 500000), ok(1, 500000)}},
      {-1.5, {ok(-1, -500000), ok(-1, -500000), ok(-1, -500000), ok(-1, -500000)}},
      {0.0, {ok(0, 0), ok(0, 0), ok(0, 0), ok(0, 0)}},
      {-0.0, {ok(0, 0), ok(0, 0), ok(0, 0), ok(0, 0)}},
      // The smallest subnormals.
      {5e-324, {ok(0, 0), ok(0, 0), ok(0, 1), ok(0, 0)}},
      {-5e-324, {ok(0, 0), ok(0, -1), ok(0, 0), ok(0, 0)}},
      {8589934592.0, {ok(8589934592, 0), ok(8589934592, 0), ok(8589934592, 0), ok(8589934592, 0)}},
      {2147483648.000001,
       {ok(2147483648, 0), ok(2147483648, 0), ok(2147483648, 1), ok(2147483648, 1)}},
      // The range: -2^63 fits, 2^63 does not.
      {-two63, {ok(kMin64, 0), ok(kMin64, 0), ok(kMin64, 0), ok(kMin64, 0)}},
      {two63, {kRefused, kRefused, kRefused, kRefused}},
      {std::nextafter(two63, 0.0),
       {ok(9223372036854774784, 0), ok(9223372036854774784, 0), ok(9223372036854774784, 0),
        ok(9223372036854774784, 0)}},
      {-2 * two63, {kRefused, kRefused, kRefused, kRefused}},
      {1e300, {kRefused, kRefused, kRefused, kRefused}},
      {INFINITY, {kRefused, kRefused, kRefused, kRefused}},
      {-INFINITY, {kRefused, kRefused, kRefused, kRefused}},
      {NAN, {kRefused, kRefused, kRefused, kRefused}},
  };
  for (const auto& c : cases) {
    for (int mode = 0; mode < 4; ++mode) {
      const Expected& e = c.byMode[mode];
      ZarnTimeValue model{};
      ASSERT_EQ(zarn_test::modelFromSeconds(c.seconds, mode, &model), e.fits)
          << c.seconds << ", " << kModeNames[mode];
      if (e.fits) {
        EXPECT_EQ(model, e.value) << c.seconds << ", " << kModeNames[mode];
      }
      ZarnTimeValue out = kSentinel;
      // The message prints the double in hexadecimal, because a short decimal would not tell it
      // from its neighbours.
      EXPECT_EQ(zarnTimeValueFromSeconds(&out, c.seconds, mode), e.fits ? 0 : 1)
          << std::hexfloat << c.seconds << ", " << kModeNames[mode];
      EXPECT_EQ(out, e.fits ? e.value : kSentinel)
          << std::hexfloat << c.seconds << ", " << kModeNames[mode];
    }
  }
  ZarnTimeValue out = kSentinel;
  // Refused for the mode alone, since 1.0 itself would fit.
  EXPECT_EQ(zarnTimeValueFromSeconds(&out, 1.0, -1), 1);
  EXPECT_EQ(zarnTimeValueFromSeconds(&out, 1.0, 4), 1);
  EXPECT_EQ(out, kSentinel);
  EXPECT_EQ(zarnTimeValueFromSeconds(nullptr, 1.0, kNearest), 1);
}

// A double from random bits of every exponent that a record can reach and
// beyond, or one near a half microsecond.
double randomDouble(zarn_test::EdgeValues& gen) {
  std::uint64_t bits = gen.next();
  // A third of the doubles get a bounded exponent, a third lie near a tie, and the rest keep their
  // raw bits, which may also form infinities, NaNs or subnormals.
  switch (gen.next() % 3) {
    case 0: {
      // Exponents from 2^-40 to 2^70.
      const std::uint64_t exponent = 1023 - 40 + gen.next() % 111;
      // Clears the 11 exponent bits above the 52 fraction bits and puts the chosen exponent there;
      // the sign and the fraction stay random.
      bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (exponent << 52);
      break;
    }
    case 1: {
      // A microsecond count and a half, and the doubles around it.
      const auto count =
          static_cast<double>(static_cast<std::int64_t>(gen.next()) >> (gen.next() % 64));
      // Dividing by 1e6 seldom gives the exact tie, so x lies on or very close to one. For counts
      // too large for a double to hold the half, it is simply a large value.
      double x = (count + 0.5) / 1e6;
      // Moves x by zero, one or two neighbouring doubles, the smallest change that can alter the
      // rounding.
      for (std::uint64_t steps = gen.next() % 3; steps > 0; --steps) {
        x = std::nextafter(x, gen.next() % 2 == 0 ? 0.0 : INFINITY);
      }
      return x;
    }
    default:
      break;
  }
  double x = 0.0;
  // Copying the bytes is the defined way to read an integer's bits as a double; a pointer cast
  // would break the aliasing rules.
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Each double goes through all four modes. Where the model finds no record, as for a NaN, the
// library must refuse and leave the sentinel.
TEST(TimeValueFromSeconds, AgreesWithTheModelOnRandomDoubles) {
  zarn_test::EdgeValues gen(0xd0b1e);
  for (int i = 0; i < 100000; ++i) {
    const double x = randomDouble(gen);
    for (int mode = 0; mode < 4; ++mode) {
      ZarnTimeValue model{};
      const bool fits = zarn_test::modelFromSeconds(x, mode, &model);
      ZarnTimeValue out = kSentinel;
      ASSERT_EQ(zarnTimeValueFromSeconds(&out, x, mode), fits ? 0 : 1)
          << std::hexfloat << x << ", " << kModeNames[mode];
      ASSERT_EQ(out, fits ? model : kSentinel) << std::hexfloat << x << ", " << kModeNames[mode];
    }
  }
}

// The expected value is the double nearest to the exact quantity. {INT64_MAX, 999999} is 1 us
// short of 2^63 s and rounds up to it, so this double would be refused on the way back. Past 2^63
// neighbouring doubles are 2048 apart, so {INT64_MIN, INT32_MIN}, 2147.48 s below -2^63, becomes
// -2^63 - 2048.
TEST(TimeValueToSeconds, TableAndNull) {
  const struct {
    ZarnTimeValue value;
    double seconds;
  } cases[] = {
      {tv(1, 500000), 1.5},
      {tv(-1, -500000), -1.5},
      {tv(0, 100000), 0.1},
      {tv(0, 1), 1e-6},
      {tv(0, -1), -1e-6},
      {tv(0, 0), 0.0},
      {tv(0, kMax32), 2147.483647},
      {tv(8589934592, 1), 8589934592.000001},
      {tv(kMax64, 999999), 9223372036854775808.0},
      {tv(kMin64, -999999), -9223372036854775808.0},
      {tv(kMin64, kMin32), -9223372036854777856.0},
  };
  for (const auto& c : cases) {
    // Checks the literal in the row first: it must itself be the nearest double before the library
    // is held to it.
    EXPECT_TRUE(zarn_test::modelIsNearestDouble(c.seconds, c.value)) << show(c.value);
    double x = 7.0;
    EXPECT_EQ(zarnTimeValueToSeconds(&x, &c.value), 0);
    EXPECT_EQ(x, c.seconds) << show(c.value);
  }
  double x = 7.0;
  const ZarnTimeValue one = tv(1, 0);
  // With null arguments refused, x must still be 7.0 at the end. Otherwise the conversion has a
  // double for each record, normal or not, and does not fail.
  EXPECT_EQ(zarnTimeValueToSeconds(nullptr, &one), 1);
  EXPECT_EQ(zarnTimeValueToSeconds(&x, nullptr), 1);
  EXPECT_EQ(x, 7.0);
}

TEST(TimeValueToSeconds, TheNearestDoubleOfAnyRecord) {
  zarn_test::EdgeValues gen(0x70d);
  for (int i = 0; i < 100000; ++i) {
    const ZarnTimeValue v = gen.any();
    double x = 7.0;
    ASSERT_EQ(zarnTimeValueToSeconds(&x, &v), 0);
    // Asks the model whether x is the nearest double instead of comparing with a second floating
    // computation, which could round in the same wrong way.
    ASSERT_TRUE(zarn_test::modelIsNearestDouble(x, v)) << show(v) << ": " << std::hexfloat << x;
  }
}

// Compares whole records, and the way back yields the normal form, so v must be normal for the
// answer to mean anything. The order of the conditions matters: x is set by the first call before
// the second one reads it.
bool survivesAsSeconds(const ZarnTimeValue& v) {
  double x = 0.0;
  ZarnTimeValue back = kSentinel;
  return zarnTimeValueToSeconds(&x, &v) == 0 && zarnTimeValueFromSeconds(&back, x, kNearest) == 0 &&
         back == v;
}

// Within 2^33 s every value survives the trip through a double; the first
// beyond, one microsecond past 2^33 s, does not.
TEST(TimeValueToSeconds, RoundTripExactlyWithin2To33Seconds) {
  // Just below 2^33 doubles lie 2^-20 s apart, about 0.95 us, so rounding to a double is off by
  // less than half a microsecond and the nearest microsecond is the original. From 2^33 on the gap
  // is 1.9 us, and neighbouring microseconds can no longer be told apart.
  const std::int64_t two33 = std::int64_t{1} << 33;
  zarn_test::EdgeValues gen(0x233);
  for (int i = 0; i < 100000; ++i) {
    ZarnTimeValue v = gen.normal();
    // The remainder keeps the sign of the seconds or becomes zero, so the value stays normal and
    // within 2^33 s on either side.
    v.seconds %= two33;
    ASSERT_TRUE(survivesAsSeconds(v)) << show(v);
  }
  // Walks through the last second before the limit on both sides, where the gaps between doubles
  // are the widest that still work. The step of 7 us keeps the loop short and still reaches many
  // different fractions.
  for (std::int32_t us = 0; us < 1000000; us += 7) {
    ASSERT_TRUE(survivesAsSeconds(tv(two33 - 1, us))) << us;
    ASSERT_TRUE(survivesAsSeconds(tv(1 - two33, -us))) << us;
  }
  // The limit itself survives because a power of two is exact.
  EXPECT_TRUE(survivesAsSeconds(tv(two33, 0)));
  EXPECT_TRUE(survivesAsSeconds(tv(-two33, 0)));
  EXPECT_FALSE(survivesAsSeconds(tv(two33, 1)));
  EXPECT_FALSE(survivesAsSeconds(tv(-two33, -1)));
  double x = 0.0;
  ZarnTimeValue back{};
  // The doubles around this value are 2^33 and 2^33 + 1.907 us. The second is nearer to 1 us past,
  // by 0.907 against 1, and rounds to 2 us on the way back.
  const ZarnTimeValue past = tv(two33, 1);
  ASSERT_EQ(zarnTimeValueToSeconds(&x, &past), 0);
  ASSERT_EQ(zarnTimeValueFromSeconds(&back, x, kNearest), 0);
  EXPECT_EQ(back, tv(two33, 2));
}

}  // namespace
