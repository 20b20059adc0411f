/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the exact operations whose result either fits or is
// known not to, shared by the exported C functions (TimeValueExact.cpp),
// which refuse what does not fit, and TimeValue's free functions, which
// saturate: the sum and difference of any two quantities, the multiple of a
// unit nearest a value in a given direction, the floor division and its
// remainder, the floor form (whole seconds toward minus infinity), the
// messages of 32-bit seconds and unsigned nanoseconds, and whole
// nanoseconds. Not an interface of its own: names here may change in any
// release.
//
// A value and a unit within 2^62 microseconds of zero (about 146 000 years)
// take one division of 64 bits; larger ones, as magnitudes of up to 2^85
// microseconds in two 64-bit halves, a long division that no common value
// reaches. Nothing here calls a function (on 32-bit targets the compiler's
// 64-bit division may be a call to its own runtime).
#ifndef ZARN_UTIL_INTERNAL_TIMEROUNDING_H
#define ZARN_UTIL_INTERNAL_TIMEROUNDING_H

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeArithmetic.h>
#include <zarn/util/internal/TimeScaling.h>

#include <cstdint>
#include <limits>

#if defined(__GNUC__)
#define ZARN_UTIL_INTERNAL_ROUNDING_LIKELY(condition) __builtin_expect(condition, 1)
#else
#define ZARN_UTIL_INTERNAL_ROUNDING_LIKELY(condition) (condition)
#endif

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// The directions of a rounding, as ZARN_TIME_VALUE_ROUND_* number them.
const int kRoundTowardZero = 0;
const int kRoundDown = 1;
const int kRoundUp = 2;
const int kRoundNearest = 3;

// An exact result: its record in normal form where it fits, and the sign of
// the exact value either way, which a saturating caller's limit takes.
struct Exact {
  ZarnTimeValue value;
  bool fits;
  bool negative;
};

ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Exact exactOf(const Scaled& s) {
  return Exact{s.fits ? recordOf(s.magnitude) : ZarnTimeValue{0, 0}, s.fits, s.magnitude.negative};
}

// The magnitude of a record: of a normal one (TimeValue's), or of any fields
// (the C functions').
template <bool kNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Magnitude magnitudeOfRecord(
    const ZarnTimeValue& v) {
  return kNormal ? magnitudeOfNormal(v) : magnitudeOfAny(v);
}

ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool lessMagnitude(const Magnitude& a,
                                                              const Magnitude& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.micros < b.micros;
}

// -m; zero stays not negative.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr Magnitude negated(const Magnitude& m) {
  return Magnitude{m.seconds, m.micros, !m.negative && !isZero(m)};
}

// a + b exactly, and whether it fits in a record.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Scaled sumOfMagnitudes(
    const Magnitude& a, const Magnitude& b) {
  if (a.negative == b.negative) {
    std::uint32_t micros = a.micros + b.micros;
    const std::uint64_t carry = micros >= kMicrosPerSecondWide ? 1u : 0u;
    if (carry != 0) micros -= 1000000u;
    const std::uint64_t seconds = a.seconds + b.seconds;
    const std::uint64_t total = seconds + carry;
    if (seconds < a.seconds || total < seconds) return Scaled{Magnitude{0, 0, a.negative}, false};
    return scaled(total, micros, a.negative);
  }
  // Opposite signs: the larger magnitude less the smaller, with its sign.
  const bool aLarger = !lessMagnitude(a, b);
  const Magnitude& large = aLarger ? a : b;
  const Magnitude& small = aLarger ? b : a;
  std::uint64_t seconds = large.seconds - small.seconds;
  std::uint32_t micros = large.micros - small.micros;
  if (large.micros < small.micros) {
    micros += 1000000u;
    seconds -= 1;
  }
  return scaled(seconds, micros, large.negative);
}

// The whole seconds and the microseconds of a count of microseconds; false
// where the seconds pass 2^64 - 1. Two divisions of 64 bits by 1e6, 32 bits
// of the count at a time.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool secondsOfWide(
    const Wide& micros, std::uint64_t* seconds, std::uint32_t* rest) {
  if (micros.high == 0) {
    *seconds = micros.low / kMicrosPerSecondWide;
    *rest = static_cast<std::uint32_t>(micros.low % kMicrosPerSecondWide);
    return true;
  }
  if (micros.high >= kMicrosPerSecondWide) return false;
  const std::uint64_t upper = (micros.high << 32) | (micros.low >> 32);  // below 2^52
  const std::uint64_t lower = ((upper % kMicrosPerSecondWide) << 32) | (micros.low & 0xffffffffu);
  *seconds = ((upper / kMicrosPerSecondWide) << 32) | (lower / kMicrosPerSecondWide);
  *rest = static_cast<std::uint32_t>(lower % kMicrosPerSecondWide);
  return true;
}

// The record of a magnitude of up to 2^85 microseconds with a sign.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Exact exactOfWide(const Wide& micros,
                                                                                bool negative) {
  std::uint64_t seconds = 0;
  std::uint32_t rest = 0;
  if (!secondsOfWide(micros, &seconds, &rest)) return Exact{ZarnTimeValue{0, 0}, false, negative};
  return exactOf(scaled(seconds, rest, negative));
}

// The short paths take records of at most 4611686016279 s in magnitude
// (about 146 000 years), whose microseconds, with any 32-bit field of them,
// lie within 2^62 of zero: every sum and difference of two such then stays
// inside int64_t. One unsigned comparison of the seconds tells.
const std::int64_t kShortSeconds = 4611686016279;

ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool shortMicros(
    const ZarnTimeValue& v, std::int64_t* micros) {
  if (wrapAdd64(v.seconds, kShortSeconds) < 0 ||
      wrapAdd64(v.seconds, kShortSeconds) > 2 * kShortSeconds) {
    return false;
  }
  *micros = v.seconds * 1000000 + v.microseconds;
  return true;
}

// Whether the multiple of a unit nearest a value in the direction of mode
// lies one unit farther from zero than its truncation: given the rest
// left by the truncation (inexact: not zero; beyondHalf and atHalf: its
// magnitude against the unit's half), the value's sign and the parity of
// the truncated quotient.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool stepsAway(int mode, bool negative, bool inexact,
                                                          bool beyondHalf, bool atHalf, bool odd) {
  return mode == kRoundDown      ? negative && inexact
         : mode == kRoundUp      ? !negative && inexact
         : mode == kRoundNearest ? beyondHalf || (atHalf && odd)
                                 : false;
}

// The long path of roundToUnit(), on magnitudes.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Exact roundMagnitude(
    const Magnitude& v, const Magnitude& unit, int mode) {
  const Wide n = wideMicros(v.seconds, v.micros);
  const Wide d = wideMicros(unit.seconds, unit.micros);
  const WideDivision q = divideWide(n, d);
  const Wide other = wideSubtract(d, q.rest);  // the distance to the next multiple
  const bool away =
      stepsAway(mode, v.negative, !wideIsZero(q.rest), wideLess(other, q.rest),
                !wideLess(other, q.rest) && !wideLess(q.rest, other), (q.quotient.low & 1u) != 0);
  const Wide down = wideSubtract(n, q.rest);
  return exactOfWide(away ? wideAdd(down, d) : down, v.negative);
}

// The multiple of unit nearest v in the direction of mode (one of
// kRound*), exactly: ties of kRoundNearest go to the even multiple. A unit
// at or below zero gives v itself.
template <bool kNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Exact roundToUnit(
    const ZarnTimeValue& v, const ZarnTimeValue& unit, int mode) {
  std::int64_t x = 0;
  std::int64_t u = 0;
  if (ZARN_UTIL_INTERNAL_ROUNDING_LIKELY(shortMicros(v, &x) && shortMicros(unit, &u) && u > 0)) {
    // Without a branch on the signs, which random values mispredict: the
    // rest r has the sign of x, and the step away from zero r's sign. At
    // most 2^62 each, 2|r| + 1 and x - r +- u stay inside int64_t.
    const std::int64_t q = x / u;
    const std::int64_t r = x % u;
    const std::int64_t below = -static_cast<std::int64_t>(r < 0);  // all ones below zero
    const std::int64_t rest = (r ^ below) - below;
    const bool away = mode == kRoundDown      ? r < 0
                      : mode == kRoundUp      ? r > 0
                      : mode == kRoundNearest ? 2 * rest + (q & 1) > u
                                              : false;
    const std::int64_t step = ((u ^ below) - below) & -static_cast<std::int64_t>(away);
    const std::int64_t result = x - r + step;
    return Exact{recordOfMicros(result), true, result < 0};
  }
  const Magnitude m = magnitudeOfRecord<kNormal>(v);
  const Magnitude d = magnitudeOfRecord<kNormal>(unit);
  if (d.negative || isZero(d)) return exactOf(scaled(m.seconds, m.micros, m.negative));
  return roundMagnitude(m, d, mode);
}

// The floor of a / b and what it leaves, a - quotient * b, which has the
// sign of b: the quotient where it fits in int64_t (else only its sign),
// and the remainder.
struct FloorDivision {
  std::int64_t quotient;
  bool quotientFits;
  bool quotientNegative;
  Exact remainder;
};

// The long path of floorDivision(), on magnitudes.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline FloorDivision floorDivideMagnitudes(
    const Magnitude& a, const Magnitude& b) {
  const Wide d = wideMicros(b.seconds, b.micros);
  WideDivision q = divideWide(wideMicros(a.seconds, a.micros), d);
  const bool negative = a.negative != b.negative;
  if (negative && !wideIsZero(q.rest)) {
    // One more period toward minus infinity, and the rest from its start.
    q.quotient = wideAdd(q.quotient, Wide{0, 1});
    q.rest = wideSubtract(d, q.rest);
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  const bool fits = q.quotient.high == 0 && q.quotient.low <= limit;
  const std::uint64_t count = q.quotient.low;
  return FloorDivision{static_cast<std::int64_t>(negative ? 0 - count : count), fits,
                       negative && !wideIsZero(q.quotient), exactOfWide(q.rest, b.negative)};
}

// The floor division of a by b (not zero).
template <bool kNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline FloorDivision floorDivision(
    const ZarnTimeValue& a, const ZarnTimeValue& b) {
  std::int64_t x = 0;
  std::int64_t y = 0;
  if (ZARN_UTIL_INTERNAL_ROUNDING_LIKELY(shortMicros(a, &x) && shortMicros(b, &y))) {
    // A rest of the other sign than y steps one period down, without a
    // branch on the signs.
    const bool down = ((x % y) ^ y) < 0 && x % y != 0;
    const std::int64_t q = x / y - static_cast<std::int64_t>(down);
    const std::int64_t r = x % y + (y & -static_cast<std::int64_t>(down));
    return FloorDivision{q, true, q < 0, Exact{recordOfMicros(r), true, r < 0}};
  }
  return floorDivideMagnitudes(magnitudeOfRecord<kNormal>(a), magnitudeOfRecord<kNormal>(b));
}

// The floor form of a quantity: whole seconds toward minus infinity, and
// the microseconds after them, in [0, 1e6); fits says whether those seconds
// lie in int64_t.
struct FloorForm {
  std::int64_t seconds;
  std::uint32_t micros;
  bool fits;
};

template <bool kNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline FloorForm floorForm(
    const ZarnTimeValue& v) {
  if (kNormal) {
    if (v.microseconds >= 0) {
      return FloorForm{v.seconds, static_cast<std::uint32_t>(v.microseconds), true};
    }
    return FloorForm{wrapSub64(v.seconds, 1),
                     static_cast<std::uint32_t>(v.microseconds + kMicrosPerSecond),
                     v.seconds != std::numeric_limits<std::int64_t>::min()};
  }
  const Magnitude m = magnitudeOfAny(v);
  if (!m.negative) {
    return FloorForm{static_cast<std::int64_t>(m.seconds), m.micros,
                     m.seconds < (std::uint64_t{1} << 63)};
  }
  const std::uint64_t seconds = m.micros == 0 ? m.seconds : m.seconds + 1;
  return FloorForm{static_cast<std::int64_t>(0 - seconds), m.micros == 0 ? 0u : 1000000u - m.micros,
                   seconds <= (std::uint64_t{1} << 63)};
}

// The floor form in the seconds and nanoseconds of a message (int32_t
// seconds, nanoseconds below 1e9); false where the seconds leave int32_t,
// from 2038-01-19T03:14:08Z on and before 1901-12-13T20:45:52Z.
template <bool kNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool toSecNanosec(
    const ZarnTimeValue& v, std::int32_t* sec, std::uint32_t* nanosec) {
  const FloorForm f = floorForm<kNormal>(v);
  if (!f.fits || f.seconds > std::numeric_limits<std::int32_t>::max() ||
      f.seconds < std::numeric_limits<std::int32_t>::min()) {
    return false;
  }
  *sec = static_cast<std::int32_t>(f.seconds);
  *nanosec = f.micros * 1000u;
  return true;
}

// sec + nanosec / 1e9 for any nanosec, truncated toward zero to whole
// microseconds, normal; by 32-bit divisions only.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue fromSecNanosec(
    std::int32_t sec, std::uint32_t nanosec) {
  const std::int64_t seconds = std::int64_t{sec} + std::int64_t{nanosec / 1000000000u};
  const std::uint32_t nanos = nanosec % 1000000000u;
  if (seconds >= 0) return ZarnTimeValue{seconds, static_cast<std::int32_t>(nanos / 1000u)};
  // Below zero the quantity is seconds + nanos / 1e9 with seconds at most -1:
  // toward zero, the nanoseconds go up to whole microseconds.
  const auto up = static_cast<std::int32_t>((nanos + 999u) / 1000u);
  if (up == 0) return ZarnTimeValue{seconds, 0};
  return ZarnTimeValue{seconds + 1, up - kMicrosPerSecond};
}

// Whole nanoseconds as a normal record, truncated toward zero to whole
// microseconds (every count fits).
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue fromNanoseconds(
    std::int64_t nanos) {
  return ZarnTimeValue{nanos / 1000000000, static_cast<std::int32_t>(nanos % 1000000000 / 1000)};
}

// A normal record as whole nanoseconds, saturated to the range of int64_t.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline std::int64_t toNanoseconds(
    const ZarnTimeValue& v) {
  // INT64_MAX ns is 9223372036 s and 854775807 ns.
  const std::int64_t kSeconds = 9223372036;
  const std::int32_t kMicros = 854775;
  if (v.seconds > kSeconds || (v.seconds == kSeconds && v.microseconds > kMicros)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (v.seconds < -kSeconds || (v.seconds == -kSeconds && v.microseconds < -kMicros)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return v.seconds * 1000000000 + std::int64_t{v.microseconds} * 1000;
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#undef ZARN_UTIL_INTERNAL_ROUNDING_LIKELY

#endif  // ZARN_UTIL_INTERNAL_TIMEROUNDING_H
