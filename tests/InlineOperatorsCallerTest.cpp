// SPDX-License-Identifier: MIT
// Runs the long caller of InlineOperatorsCaller.cpp, built at -O2, and
// compares all it writes with the same loops in the reference arithmetic.
// The operators alone are tested elsewhere; here the compiler's own code
// around them is run too: a loop whose branch reads flags that an operator's
// assembly changed behind the compiler's back writes past the end of out[],
// which the guard values after it show.
#include "InlineOperatorsCaller.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/TimeModel.h"
#include "support/TimeValueRecords.h"

namespace {

using zarn::util::TimeValue;
using zarn_test::modelCmp;
using zarn_test::referenceDifference;
using zarn_test::referenceNormalize;
using zarn_test::referenceSum;

// A value of the reference arithmetic, with the operators the caller uses.
struct Ref {
  // Held in the C form, so no operator of TimeValue takes part in working out the expected values.
  ZarnTimeValue v;
  friend Ref operator+(const Ref& a, const Ref& b) { return Ref{referenceSum(a.v, b.v)}; }
  friend Ref operator-(const Ref& a, const Ref& b) { return Ref{referenceDifference(a.v, b.v)}; }
  // Negation is zero minus the value, so a value at the bottom of the seconds' range is settled by
  // referenceDifference like any other difference.
  friend Ref operator-(const Ref& a) { return Ref{referenceDifference(ZarnTimeValue{0, 0}, a.v)}; }
  Ref& operator+=(const Ref& o) { return *this = *this + o; }
  Ref& operator-=(const Ref& o) { return *this = *this - o; }
  // All six comparisons test the sign of one three-way modelCmp, so they cannot disagree with one
  // another.
  friend bool operator<(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) < 0; }
  friend bool operator<=(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) <= 0; }
  friend bool operator>(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) > 0; }
  friend bool operator>=(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) >= 0; }
  friend bool operator==(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) == 0; }
  friend bool operator!=(const Ref& a, const Ref& b) { return modelCmp(a.v, b.v) != 0; }
};

// zarnLargeOperatorCaller's loops, step for step, in the reference
// arithmetic (its keep() calls, which change nothing, left out).
void referenceCaller(const std::vector<Ref>& a, const std::vector<Ref>& b, std::vector<Ref>* out,
                     ZarnCallerResults* r) {
  // The length comes from a alone: b and *out must be at least as long, and n must be at least 1
  // because b[0] is read for the step below.
  const std::size_t n = a.size();
  Ref total{{0, 0}};
  for (std::size_t i = 0; i < n; ++i) {
    // Each output is the total so far: with a of 1 s, 2 s and b of 10 s, 20 s, out[] becomes 11 s,
    // 33 s.
    total += a[i] + b[i];
    (*out)[i] = total;
  }
  Ref spread{{0, 0}};
  for (std::size_t i = 0; i < n; ++i) {
    const Ref d = a[i] - b[i];
    // Taking each difference away leaves spread as the negated sum of them, while the next line
    // adds d to out[i] by subtracting its negation.
    spread -= d;
    (*out)[i] = (*out)[i] - (-d);
  }
  std::size_t less = 0, lessOrEqual = 0, greater = 0, greaterOrEqual = 0, equal = 0, notEqual = 0;
  for (std::size_t i = 0; i < n; ++i) {
    less += a[i] < b[i];
    lessOrEqual += a[i] <= b[i];
    greater += a[i] > b[i];
    greaterOrEqual += a[i] >= b[i];
    equal += a[i] == b[i];
    notEqual += a[i] != b[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Ref& high = a[i] < b[i] ? b[i] : a[i];
    const Ref& low = a[i] < b[i] ? a[i] : b[i];
    Ref distance = high - low;
    // total is the finished sum of the first loop here, not a running one. With a total of 3 s a
    // distance of 5 s becomes 2 s, and a distance of 2 s becomes 5 s.
    if (distance > total) {
      distance -= total;
    } else {
      distance += total;
    }
    (*out)[i] += distance;
  }
  // Each step reads element i + 1, so the loop stops one short and does nothing for n = 1. Where
  // nothing wraps, twice - mixed - mixed is zero (14 - 7 - 7 for a mixed of 7 s) and out[i] keeps
  // its value.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Ref mixed = (a[i] + b[i + 1]) - (a[i + 1] - b[i]);
    const Ref twice = mixed + mixed;
    (*out)[i] -= twice - mixed - mixed;
  }
  Ref fold{{0, 0}};
  for (std::size_t i = 0; i < n; ++i) {
    fold += (*out)[i];
    // The two tests run in sequence, the second on what the first left. With fold 1 s, a[i] 3 s
    // and b[i] 4 s, fold becomes 5 s, passes the second test and ends at 2 s.
    if (fold < a[i]) {
      fold += b[i];
    }
    if (fold >= b[i]) {
      fold -= a[i];
    }
  }
  // The caller's loop over neighbours leaves nothing in out[] or in the results, so it has no
  // counterpart before this step.
  const Ref zero{{0, 0}};
  const Ref step = b[0] < zero ? -b[0] : b[0];
  std::size_t below = 0, first = 0, second = 0, beyond = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The threshold takes the values -step, 0 and step in turn. For a step of 2 s, -3 s counts as
    // below, -1 s as first, 1 s as second and 2 s as beyond. Each input is counted once, so the
    // four counts add up to n.
    Ref threshold = -step;
    if (a[i] < threshold) {
      ++below;
      continue;
    }
    threshold += step;
    if (a[i] < threshold) {
      ++first;
      continue;
    }
    threshold += step;
    if (a[i] < threshold) {
      ++second;
    } else {
      ++beyond;
    }
  }
  r->total = TimeValue(total.v);
  r->spread = TimeValue(spread.v);
  r->fold = TimeValue(fold.v);
  r->less = less;
  r->lessOrEqual = lessOrEqual;
  r->greater = greater;
  r->greaterOrEqual = greaterOrEqual;
  r->equal = equal;
  r->notEqual = notEqual;
  r->below = below;
  r->first = first;
  r->second = second;
  r->beyond = beyond;
}

// Normal values, most of them near zero or near a carry, some at the ends of
// the seconds' range, where sums wrap.
class Values {
 public:
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  explicit Values(std::uint64_t seed) : rng_(seed) {}
  ZarnTimeValue next() {
    static const std::int64_t edgeSeconds[] = {0,
                                               1,
                                               -1,
                                               2,
                                               -2,
                                               std::numeric_limits<std::int64_t>::max(),
                                               std::numeric_limits<std::int64_t>::min()};
    static const std::int32_t edgeMicros[] = {0, 1, -1, 999999, -999999, 500000, -500000};
    std::int64_t s = 0;
    std::int32_t u = 0;
    switch (rng_() % 3) {
      case 0:
        // Seconds and microseconds are drawn apart and may differ in sign, as 1 and -500000 do;
        // referenceNormalize at the end turns such a pair into a normal value.
        s = edgeSeconds[rng_() % (sizeof edgeSeconds / sizeof edgeSeconds[0])];
        u = edgeMicros[rng_() % (sizeof edgeMicros / sizeof edgeMicros[0])];
        break;
      case 1:
        // The remainder 0 to 6 is made signed before 3 is taken off, giving -3 to 3; unsigned
        // arithmetic would wrap below zero. The microseconds likewise run from -999999 to 999999.
        s = static_cast<std::int64_t>(rng_() % 7) - 3;
        u = static_cast<std::int32_t>(rng_() % 1999999) - 999999;
        break;
      default:
        s = static_cast<std::int64_t>(rng_());
        u = static_cast<std::int32_t>(rng_() % 1999999) - 999999;
        break;
    }
    return referenceNormalize(s, u);
  }

 private:
  std::mt19937_64 rng_;
};

void expectResults(const ZarnCallerResults& got, const ZarnCallerResults& want, std::size_t n) {
  EXPECT_EQ(got.total.toC(), want.total.toC()) << "total, n = " << n;
  EXPECT_EQ(got.spread.toC(), want.spread.toC()) << "spread, n = " << n;
  EXPECT_EQ(got.fold.toC(), want.fold.toC()) << "fold, n = " << n;
  // A failure names a count by its index here: 0 is less, 5 is notEqual, 6 is below and 9 is
  // beyond.
  const std::size_t counts[][2] = {
      {got.less, want.less},       {got.lessOrEqual, want.lessOrEqual},
      {got.greater, want.greater}, {got.greaterOrEqual, want.greaterOrEqual},
      {got.equal, want.equal},     {got.notEqual, want.notEqual},
      {got.below, want.below},     {got.first, want.first},
      {got.second, want.second},   {got.beyond, want.beyond}};
  for (std::size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
    EXPECT_EQ(counts[i][0], counts[i][1]) << "count " << i << " of the results, n = " << n;
  }
}

// Short arrays first (the loop of three that a flags fault overran), then
// longer ones; out[] is followed by guard values that must stay as they were.
TEST(InlineOperatorsCaller, WritesWhatTheReferenceDoesAndNothingPastTheEnd) {
  const ZarnTimeValue guard = {0x5a5a5a5a, 424242};
  const std::size_t guards = 8;
  Values values(0x1a7e);
  // A size of 1 is the smallest the caller accepts and skips its loops over neighbours. The
  // generator runs on between sizes and rounds, so each round gets fresh values.
  const std::size_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 16, 33};
  for (std::size_t n : sizes) {
    for (int round = 0; round < 200; ++round) {
      std::vector<TimeValue> a, b;
      std::vector<Ref> ra, rb;
      for (std::size_t i = 0; i < n; ++i) {
        // Both sides are built from the same x and y, one as TimeValue and one as Ref, so they
        // differ in their arithmetic and not in their input.
        const ZarnTimeValue x = values.next(), y = values.next();
        a.emplace_back(x);
        b.emplace_back(y);
        ra.push_back(Ref{x});
        rb.push_back(Ref{y});
      }
      // The caller is given the first n values of a longer array: the rest
      // are the guards.
      std::vector<TimeValue> out(n + guards, TimeValue(guard));
      // The counts in got and want hold no value yet; both callers assign every field.
      ZarnCallerResults got;
      zarnLargeOperatorCaller(a.data(), b.data(), out.data(), n, &got);

      std::vector<Ref> wantOut(n, Ref{{0, 0}});
      ZarnCallerResults want;
      referenceCaller(ra, rb, &wantOut, &want);
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out[i].toC(), wantOut[i].v) << "out[" << i << "], n = " << n;
      }
      for (std::size_t i = n; i < n + guards; ++i) {
        ASSERT_EQ(out[i].toC(), guard) << "out[" << i << "] written past the end, n = " << n;
      }
      expectResults(got, want, n);
      // expectResults uses EXPECT, which does not stop the test, so this return keeps later rounds
      // from piling further failures on the first.
      if (HasFailure()) {
        return;
      }
    }
  }
}

// The exact functions of 1.6, as zarnExactOperatorCaller and
// zarnCheckedOperatorCaller run them at -O2, against the exact model:
// where its result does not fit, the limit of the exact result's sign.
TimeValue modelOrLimit(bool fits, const ZarnTimeValue& v, bool negative) {
  // v is used where the result fits; otherwise the sign of the exact result picks the limit, so an
  // overflow below zero gives min().
  if (fits) return TimeValue(v);
  return negative ? TimeValue::min() : TimeValue::max();
}

TEST(InlineOperatorsCaller, ExactFunctionsAgreeWithTheModel) {
  using zarn_test::Big;
  const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  Values values(0xe8ac);
  const std::size_t n = 4096;
  std::vector<TimeValue> a, b;
  for (std::size_t i = 0; i < n; ++i) {
    a.emplace_back(values.next());
    b.emplace_back(values.next());
  }
  std::vector<TimeValue> out(n * kExactValues);
  std::vector<std::int64_t> counts(n * kExactCounts);
  std::vector<TimeValue> checked(2 * n);
  // Both callers run over the whole arrays before anything is checked. Pair i starts at out[9 * i]
  // and counts[5 * i], so pair 2 starts at out[18] and counts[10].
  zarnExactOperatorCaller(a.data(), b.data(), out.data(), counts.data(), n);
  zarnCheckedOperatorCaller(a.data(), b.data(), checked.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    const ZarnTimeValue ca = a[i].toC(), cb = b[i].toC();
    // The exact microseconds, 1500000 for 1 s and 500000 us, give the true sign of a sum or
    // difference even where its seconds would wrap.
    const Big x = Big::micros(ca.seconds, ca.microseconds);
    const Big y = Big::micros(cb.seconds, cb.microseconds);
    const TimeValue* o = &out[i * kExactValues];
    const std::int64_t* c = &counts[i * kExactCounts];
    ZarnTimeValue v{};
    bool fits = zarn_test::modelCheckedSum(ca, cb, &v);
    ASSERT_EQ(o[0], modelOrLimit(fits, v, (x + y).negative())) << a[i] << " + " << b[i];
    // The checked caller puts max() in place of an empty result whatever the sign, unlike the
    // saturating sum above, which goes to min() for a negative one.
    ASSERT_EQ(checked[2 * i], fits ? TimeValue(v) : TimeValue::max()) << a[i] << " + " << b[i];
    fits = zarn_test::modelCheckedDifference(ca, cb, &v);
    ASSERT_EQ(o[1], modelOrLimit(fits, v, (x - y).negative())) << a[i] << " - " << b[i];
    ASSERT_EQ(checked[2 * i + 1], fits ? TimeValue(v) : TimeValue::max()) << a[i] << " - " << b[i];
    // The unit is -b for b below zero, which wraps for b of INT64_MIN seconds.
    const ZarnTimeValue unit = y.negative() ? referenceDifference(ZarnTimeValue{0, 0}, cb) : cb;
    for (int mode = 0; mode < 4; ++mode) {
      const int slot = mode == 0 ? 5 : mode - 1 + 2;  // trunc, floor, ceil, round
      // A unit of zero, or one still negative after its negation wrapped, is no usable step: all
      // four functions must then return a[i] unchanged.
      if (zarn_test::modelSign(unit) <= 0) {
        ASSERT_EQ(o[slot], a[i]) << "mode " << mode << ", unit " << zarn_test::show(unit);
        continue;
      }
      fits = zarn_test::modelRound(ca, unit, mode, &v);
      ASSERT_EQ(o[slot], modelOrLimit(fits, v, x.negative()))
          << a[i] << ", mode " << mode << ", unit " << zarn_test::show(unit);
    }
    // For a zero divisor floorMod returns a[i], and floorDivide gives the limit of a[i]'s sign, or
    // 0 for zero by zero.
    if (y.isZero()) {
      ASSERT_EQ(o[6], a[i]);
      ASSERT_EQ(c[0], x.isZero() ? 0 : x.negative() ? min64 : max64);
    } else {
      std::int64_t q = 0;
      ZarnTimeValue rest{};
      bool restFits = false;
      fits = zarn_test::modelFloorDivide(ca, cb, &q, &rest, &restFits);
      // The remainder is compared even where the quotient does not fit. Flooring takes 7 by -2 to
      // quotient -4 and remainder -1; a quotient out of range goes to min64 when the signs differ.
      ASSERT_EQ(o[6], TimeValue(rest)) << a[i] << " mod " << b[i];
      ASSERT_EQ(c[0], fits                           ? q
                      : x.negative() != y.negative() ? min64
                                                     : max64)
          << a[i] << " / " << b[i];
    }
    const Big nanos = x * Big::fromInt64(1000);
    ASSERT_EQ(c[1], nanos.fitsInt64() ? nanos.toInt64() : x.negative() ? min64 : max64) << a[i];
    ZarnTimeValue fromNanos{};
    // The caller passes b's seconds as a count of nanoseconds. Dividing by 1000 drops the fraction
    // toward zero, so -1500 ns becomes -1 us and not -2 us.
    zarn_test::normalFormOfBig(
        zarn_test::roundedQuotient(Big::fromInt64(cb.seconds), Big::fromInt64(1000),
                                   zarn_test::kModelTowardZero),
        &fromNanos);
    ASSERT_EQ(o[7].toC(), fromNanos) << b[i].seconds() << " ns";
    std::int64_t sec = 0;
    std::int32_t micros = 0;
    // The floor form keeps the microseconds from going negative: -0.5 s is sec -1 with 500000 us.
    // The seconds must also fit the stamp's 32 bits.
    const bool message = zarn_test::modelFloorForm(ca, &sec, &micros) &&
                         sec >= std::numeric_limits<std::int32_t>::min() &&
                         sec <= std::numeric_limits<std::int32_t>::max();
    ASSERT_EQ(c[2], message ? 1 : 0) << a[i];
    // Where there is no message, the stamp must still hold the -1 and 0 that the caller put there,
    // which shows that a failing toMessage leaves it alone.
    ASSERT_EQ(c[3], message ? sec : -1) << a[i];
    ASSERT_EQ(c[4], message ? micros * 1000 : 0) << a[i];
    // The casts cut both seconds to 32 bits exactly as the caller does, so the nanoseconds can be
    // any unsigned 32-bit number, well above 999999999 too.
    ASSERT_EQ(o[8].toC(), zarn_test::modelFromSecNanosec(static_cast<std::int32_t>(cb.seconds),
                                                         static_cast<std::uint32_t>(ca.seconds)));
  }
}

}  // namespace
