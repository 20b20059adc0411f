// SPDX-License-Identifier: MIT
// TimeValue at compile time: every constexpr function evaluated in a
// static_assert, built as C++14 and as C++17 (one program each), then the
// same expressions at run time, which must agree with the constants.
#include <zarn/util/TimeValue.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

using zarn::util::TimeValue;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Compares the stored fields rather than using operator==, so a check on the normal form does not
// lean on the comparisons that are tested further down.
constexpr bool same(const TimeValue& t, std::int64_t s, std::int32_t us) {
  return t.seconds() == s && t.microseconds() == us;
}

// The constructors normalise as at run time, and toC() copies.
constexpr TimeValue kPeriod(0, 250000);
static_assert(same(TimeValue(), 0, 0), "default");
// -1.5 s: the whole second moves into the seconds, and both fields keep the sign of the quantity.
static_assert(same(TimeValue(0, -1500000), -1, -500000), "normal form");
static_assert(same(TimeValue(-2, 2500000), 0, 500000), "normal form across zero");
// The carry out of the microseconds wraps the seconds from 2^63 - 1 to -2^63 instead of
// saturating; the scalings below behave otherwise.
static_assert(same(TimeValue(kMax64, 1000000), kMin64, 0), "seconds wrap");
static_assert(same(TimeValue(ZarnTimeValue{1, -1}), 0, 999999), "from the C record");
static_assert(kPeriod.toC().microseconds == 250000 && kPeriod.toC().seconds == 0, "toC");

// The limits.
static_assert(same(TimeValue::max(), kMax64, 999999), "max");
// The lower limit carries -999999 as well, so it lies a whole second further from zero than max().
// That is why negation and abs have cases that do not fit.
static_assert(same(TimeValue::min(), kMin64, -999999), "min");
static_assert(same(TimeValue::zero(), 0, 0), "zero");

// The comparisons.
static_assert(TimeValue(1, 5) < TimeValue(1, 6) && !(TimeValue(1, 6) < TimeValue(1, 5)), "<");
static_assert(TimeValue(-1, 0) <= TimeValue(-1, 0) && TimeValue(2, 0) > TimeValue(1, 999999),
              "<= >");
// Equal quantities have one normal form, so a million microseconds equals one second. With zero
// seconds the sign lives in the microseconds alone.
static_assert(TimeValue(0, 1000000) == TimeValue(1, 0) && TimeValue(0, 1) != TimeValue(0, -1),
              "== !=");
static_assert(TimeValue::max() >= TimeValue::min(), ">=");

// + and - wrap, as the C functions do.
static_assert(same(kPeriod + kPeriod, 0, 500000), "+");
static_assert(same(TimeValue(1, 500000) - TimeValue(2, 600000), -1, -100000), "-");
static_assert(same(-TimeValue(1, 5), -1, -5), "unary -");
static_assert(same(TimeValue(kMax64, 999999) + TimeValue(0, 1), kMin64, 0), "+ wraps");
// 2^63 s has no record, so negating -2^63 s wraps back to the same value.
static_assert(same(-TimeValue(kMin64, 0), kMin64, 0), "unary - wraps");

// The compound operators change their left side, so they need a local variable and a function body
// with several statements, which constexpr allows from C++14 on.
constexpr TimeValue compound() {
  TimeValue t(1, 0);
  t += TimeValue(0, 700000);
  t -= TimeValue(3, 0);
  t *= 3;
  t /= 2;
  return t;
}
// ((1.7 - 3) x 3) / 2 = -1.95
static_assert(same(compound(), -1, -950000), "+= -= *= /=");

// The scalings saturate.
static_assert(same(kPeriod * 3, 0, 750000) && same(3 * kPeriod, 0, 750000), "*");
// The quotient is cut toward zero on both sides: -333333.3 us becomes -333333, not -333334.
static_assert(same(TimeValue(1, 0) / 3, 0, 333333) && same(TimeValue(-1, 0) / 3, 0, -333333), "/");
static_assert(TimeValue(1, 0) / TimeValue(0, 300000) == 3, "ratio");
static_assert(TimeValue::max() * 2 == TimeValue::max() && TimeValue::max() * -2 == TimeValue::min(),
              "* saturates");
// A zero divisor gives the limit on the dividend's side, and zero for a zero dividend.
static_assert(TimeValue(0, 1) / 0 == TimeValue::max() && TimeValue(0, -1) / 0 == TimeValue::min() &&
                  TimeValue() / 0 == TimeValue(),
              "/ 0");
// The exact quotient is 2^63 s, one second past the largest seconds field, so the result is max()
// with its 999999 us.
static_assert(TimeValue(kMin64, 0) / -1 == TimeValue::max(), "/ saturates");
static_assert(TimeValue::max() / TimeValue(0, 1) == kMax64 &&
                  TimeValue::min() / TimeValue(0, 1) == kMin64 && TimeValue() / TimeValue() == 0,
              "ratio saturates");
// The first dividend is -2^64 us. The second quotient is -2^63 x 10^6 / 15625 = -2^69. Cut to 64
// bits both are zero, so the sign must come from the operands and not from the cut quotient.
static_assert(TimeValue(-18446744073709, -551616) / TimeValue(0, 1) == kMin64 &&
                  TimeValue(kMin64, 0) / TimeValue(0, 15625) == kMin64,
              "ratio saturates by the sign of a quotient whose low 64 bits are zero");
// The long paths, beyond 2^64 microseconds.
static_assert(same(TimeValue(20000000000000, 999999) * 400000, 8000000000000399999, 600000),
              "long *");
static_assert(same(TimeValue::max() / (kMax64 - 1), 1, 0), "long /");
static_assert(TimeValue::max() / TimeValue(20000000000000, 0) == 461168, "long ratio");

// abs saturates where the negation does not fit.
static_assert(abs(TimeValue(0, -500000)) == TimeValue(0, 500000), "abs");
static_assert(abs(TimeValue::min()) == TimeValue::max() &&
                  abs(TimeValue(kMin64, 0)) == TimeValue::max(),
              "abs saturates");

// The sum and difference that saturate, across the wrap too.
static_assert(saturatingAdd(TimeValue::max(), TimeValue(0, 1)) == TimeValue::max(), "saturates up");
// The exact sum is -2^64 s, which a wrapping sum turns into zero.
static_assert(saturatingAdd(TimeValue(kMin64, 0), TimeValue(kMin64, 0)) == TimeValue::min(),
              "saturates down");
static_assert(same(saturatingAdd(TimeValue(1, 500000), TimeValue(2, 600000)), 4, 100000), "adds");
// -2 us + 2^63 s + 1 us is 1 us short of 2^63 s, which is exactly max(). The seconds alone
// overflow here, so the microseconds must be counted before deciding that the result does not fit.
static_assert(saturatingSubtract(TimeValue(0, -2), TimeValue(kMin64, -1)) == TimeValue::max(),
              "the difference just below 2^63 s");
static_assert(saturatingSubtract(TimeValue::min(), TimeValue(1, 0)) == TimeValue::min(),
              "saturates down");

// The roundings to a unit, on the short path and the long one.
constexpr TimeValue kTenMs(0, 10000);
static_assert(same(floor(TimeValue(-1, -234567), kTenMs), -1, -240000), "floor");
static_assert(same(ceil(TimeValue(1, 234567), kTenMs), 1, 240000), "ceil");
static_assert(same(round(TimeValue(0, 25000), kTenMs), 0, 20000), "round: a tie to even");
static_assert(same(trunc(TimeValue(-1, -234567), kTenMs), -1, -230000), "trunc");
static_assert(same(round(TimeValue(5000000000003, 0), TimeValue(2, 0)), 5000000000004, 0),
              "long round");
// The next multiple of 2 s above max() is 2^63 s, which has no record.
static_assert(ceil(TimeValue::max(), TimeValue(2, 0)) == TimeValue::max(), "ceil saturates");
static_assert(floor(TimeValue(1, 5), TimeValue()) == TimeValue(1, 5), "no unit");

// The floor division and its remainder.
static_assert(floorDivide(TimeValue(-1, 0), TimeValue(0, 300000)) == -4, "floorDivide");
// The quotient -4 stands for -1.2 s, which leaves 0.2 s: the remainder takes the sign of the
// divisor.
static_assert(same(floorMod(TimeValue(-1, 0), TimeValue(0, 300000)), 0, 200000), "floorMod");
// -2^63 / 3 is -3074457345618258602.67, floored to ...603; three times that is one second below
// the dividend.
static_assert(floorDivide(TimeValue(kMin64, 0), TimeValue(3, 0)) == -3074457345618258603 &&
                  same(floorMod(TimeValue(kMin64, 0), TimeValue(3, 0)), 1, 0),
              "long floor division");
static_assert(floorDivide(TimeValue::max(), TimeValue(0, 1)) == kMax64, "floorDivide saturates");

// Whole nanoseconds, and the stamps of messages.
static_assert(same(TimeValue::fromNanoseconds(-1500), 0, -1), "fromNanoseconds");
static_assert(TimeValue(1, -1).toNanoseconds() == 999999000, "toNanoseconds");
static_assert(TimeValue::max().toNanoseconds() == kMax64, "toNanoseconds saturates");
// A message type local to this test: fromMessage() and toMessage() work on the members sec and
// nanosec by name.
struct Stamp {
  std::int32_t sec;
  std::uint32_t nanosec;
};
static_assert(same(TimeValue::fromMessage(Stamp{-2, 500000000}), -1, -500000), "fromMessage");
// Starts from 7, 7 so that a refused toMessage(), which must leave the message alone, can be told
// from a written one.
constexpr Stamp toStamp(const TimeValue& t) {
  Stamp stamp{7, 7};
  t.toMessage(stamp);
  return stamp;
}
// nanosec is unsigned, so -1.5 s is written as -2 s plus half a second.
static_assert(toStamp(TimeValue(-1, -500000)).sec == -2 &&
                  toStamp(TimeValue(-1, -500000)).nanosec == 500000000,
              "toMessage");
static_assert(toStamp(TimeValue(2147483648, 0)).sec == 7, "toMessage refuses 2038");

// A floating factor or divisor is refused, not truncated.
template <class F, class = void>
struct Scalable : std::false_type {};
// Chosen when TimeValue * F compiles: the cast to void makes the decltype match the default second
// argument. Otherwise substitution fails quietly and the false primary template stands.
template <class F>
struct Scalable<F, decltype(void(std::declval<TimeValue>() * std::declval<F>()))> : std::true_type {
};
static_assert(Scalable<int>::value && Scalable<std::int64_t>::value, "whole numbers scale");
// A double converts implicitly to a whole number, so an operator taking std::int64_t alone would
// accept 1.5 and scale by 1.
static_assert(!Scalable<double>::value && !Scalable<float>::value, "floating numbers do not");

int failures = 0;

// Counts a failure and goes on, so one run reports each failing check; main() turns the count into
// the exit status.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  // The same expressions at run time, from values the compiler cannot know.
  volatile std::int64_t three = 3;
  volatile std::int32_t quarter = 250000;
  const TimeValue period(0, quarter);
  check(period * three == kPeriod * 3, "* at run time");
  check(TimeValue(1, 0) / three == TimeValue(1, 0) / 3, "/ at run time");
  check(TimeValue(0, 3 * quarter) / period == 3, "ratio at run time");
  check(period + period - TimeValue(0, quarter) == kPeriod, "+ and - at run time");
  check(TimeValue::max() * three == TimeValue::max(), "saturation at run time");
  check(saturatingAdd(TimeValue::max(), period) == TimeValue::max(), "saturatingAdd at run time");
  // 25000 us to a unit of 50000 us is a tie between 0 and 1 units, and 0 is even.
  check(round(TimeValue(0, quarter / 10), TimeValue(0, quarter / 5)) == TimeValue(0, 0),
        "round at run time");
  // -250000 / 150000 is -1.67, floored to -2.
  check(floorDivide(-period, TimeValue(0, 3 * quarter / 5)) == -2, "floorDivide at run time");
  // The cast makes the product unsigned before it reaches the braces, where a signed run-time
  // value would be a narrowing error. 2 x 250000 x 1000 is 500000000 ns.
  check(TimeValue::fromMessage(Stamp{-2, 2 * static_cast<std::uint32_t>(quarter) * 1000}) ==
            TimeValue(-1, -500000),
        "fromMessage at run time");
  volatile std::int32_t k15625 = 15625;
  check(TimeValue(kMin64, 0) / TimeValue(0, k15625) == kMin64, "ratio's sign at run time");
  if (failures != 0) return 1;
  // 201402 / 100 % 100 is 14 and 201703 gives 17, so the output names the standard of this build.
  std::printf("constexpr in C++%ld: all checks passed\n",
              static_cast<long>(__cplusplus / 100 % 100));
  return 0;
}
