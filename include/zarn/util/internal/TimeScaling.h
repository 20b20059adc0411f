/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the exact scaling of a time value by a whole number,
// its quotient by one, and the ratio of two values, shared by the exported
// C functions (TimeValueC.cpp) and TimeValue's operators, which saturate
// where the C functions refuse. Not an interface of its own: names here may
// change in any release.
//
// Each works on the magnitude of a quantity, whole seconds and microseconds
// below 1e6 in unsigned fields beside a sign, so that no step can overflow
// and none needs a type wider than 64 bits: the seconds of any record's
// quantity, normal or not, reach 2^63 + 2148 in magnitude. A value of less
// than 2^64 microseconds (about 584 000 years) takes one multiplication or
// division of 64 bits; anything larger, a longer path that no common value
// reaches. The operators call none of the library's functions (on 32-bit
// targets the compiler's 64-bit division may be a call to its own runtime).
#ifndef ZARN_UTIL_INTERNAL_TIMESCALING_H
#define ZARN_UTIL_INTERNAL_TIMESCALING_H

#include <zarn/util/internal/TimeArithmetic.h>

#include <cstdint>

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

const std::uint64_t kMicrosPerSecondWide = 1000000;
// The largest whole seconds whose microseconds, with up to 999999 more,
// still fit in 64 unsigned bits.
const std::uint64_t kSecondsInUnsignedMicros = 18446744073708ull;

// |quantity| = seconds * 1e6 + micros, micros < 1e6; a zero is never negative.
struct Magnitude {
  std::uint64_t seconds;
  std::uint32_t micros;
  bool negative;
};

ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool isZero(const Magnitude& m) {
  return m.seconds == 0 && m.micros == 0;
}

// The largest whole seconds whose microseconds, with any 32-bit field of
// microseconds more, fit in int64_t.
const std::int64_t kSecondsInSignedMicros = 9223372034707;

// The quantity of any fields as signed microseconds, where the seconds lie
// within kSecondsInSignedMicros: the short path of the ratio.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool signedMicros(
    const ZarnTimeValue& v, std::int64_t* micros) {
  if (v.seconds > kSecondsInSignedMicros || v.seconds < -kSecondsInSignedMicros) return false;
  *micros = v.seconds * 1000000 + v.microseconds;
  return true;
}

// The record of signed microseconds, truncated toward zero: normal.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue recordOfMicros(
    std::int64_t micros) {
  return ZarnTimeValue{micros / 1000000, static_cast<std::int32_t>(micros % 1000000)};
}

// The short paths: the product, quotient or ratio in signed microseconds,
// where the operands' quantities are within kSecondsInSignedMicros and the
// result fits; false leaves the rest to the paths below. (On a 32-bit
// target the product always takes those: a signed 64-bit multiplication
// with overflow would call the compiler's runtime there.)
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool shortProduct(
    const ZarnTimeValue& v, std::int64_t factor, ZarnTimeValue* out) {
#if defined(__GNUC__) && UINTPTR_MAX > 0xffffffffu
  std::int64_t micros = 0;
  std::int64_t product = 0;
  if (!signedMicros(v, &micros) || __builtin_mul_overflow(micros, factor, &product)) return false;
  *out = recordOfMicros(product);
  return true;
#else
  (void)v;
  (void)factor;
  (void)out;
  return false;
#endif
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool shortQuotient(
    const ZarnTimeValue& v, std::int64_t divisor, ZarnTimeValue* out) {
  std::int64_t micros = 0;
  if (divisor == 0 || !signedMicros(v, &micros)) return false;
  *out = recordOfMicros(micros / divisor);  // |micros| < 2^63: no quotient overflows
  return true;
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool shortRatio(
    const ZarnTimeValue& a, const ZarnTimeValue& b, std::int64_t* out) {
  std::int64_t va = 0;
  std::int64_t vb = 0;
  if (!signedMicros(a, &va) || !signedMicros(b, &vb) || vb == 0) return false;
  *out = va / vb;
  return true;
}

// A magnitude, and whether it fits in a record: at most INT64_MAX whole
// seconds above zero, 2^63 below.
struct Scaled {
  Magnitude magnitude;
  bool fits;
};

ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline std::uint64_t magnitudeOf(
    std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Scaled scaled(std::uint64_t seconds,
                                                                            std::uint32_t micros,
                                                                            bool negative) {
  const bool zero = seconds == 0 && micros == 0;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  return Scaled{Magnitude{seconds, micros, negative && !zero}, seconds <= limit};
}

// The magnitude of a value in normal form (TimeValue's).
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Magnitude magnitudeOfNormal(
    const ZarnTimeValue& v) {
  const bool negative = v.seconds < 0 || v.microseconds < 0;
  return Magnitude{magnitudeOf(v.seconds),
                   static_cast<std::uint32_t>(negative ? -v.microseconds : v.microseconds),
                   negative};
}

// The magnitude of the exact quantity of any fields: the whole seconds of
// the microseconds carried into the seconds without wrapping, then one
// second moved where the two parts' signs differ.
ZARN_UTIL_CONSTEXPR14 inline Magnitude magnitudeOfAny(const ZarnTimeValue& v) {
  const std::int32_t carried = v.microseconds / kMicrosPerSecond;
  const std::int32_t rest = v.microseconds % kMicrosPerSecond;
  const std::int64_t wrapped = wrapAdd64(v.seconds, carried);
  // The sum leaves the range only in the direction of the carry, and then
  // by less than 2148 s: its sign is the carry's, its magnitude the wrapped
  // bits read as unsigned (or their negation below zero).
  const bool over = carried > 0 && wrapped < v.seconds;
  const bool under = carried < 0 && wrapped > v.seconds;
  const bool secondsNegative = under || (!over && wrapped < 0);
  const std::uint64_t seconds = secondsNegative ? 0 - static_cast<std::uint64_t>(wrapped)
                                                : static_cast<std::uint64_t>(wrapped);
  const bool secondsZero = seconds == 0;
  if (secondsZero || (secondsNegative == (rest < 0)) || rest == 0) {
    const bool negative = secondsZero ? rest < 0 : secondsNegative;
    return Magnitude{seconds, static_cast<std::uint32_t>(rest < 0 ? -rest : rest), negative};
  }
  // The parts' signs differ: one second of the seconds' sign less.
  return Magnitude{seconds - 1,
                   static_cast<std::uint32_t>(kMicrosPerSecond - (rest < 0 ? -rest : rest)),
                   secondsNegative};
}

// The record of a magnitude that fits.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue recordOf(
    const Magnitude& m) {
  const std::int32_t micros = static_cast<std::int32_t>(m.micros);
  return m.negative ? ZarnTimeValue{static_cast<std::int64_t>(0 - m.seconds), -micros}
                    : ZarnTimeValue{static_cast<std::int64_t>(m.seconds), micros};
}

// a * b into *product, modulo 2^64; whether the exact product exceeds
// 2^64 - 1.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline bool productOverflows(
    std::uint64_t a, std::uint64_t b, std::uint64_t* product) {
#if defined(__GNUC__)
  return __builtin_mul_overflow(a, b, product);
#else
  *product = a * b;
  return a != 0 && *product / a != b;
#endif
}

// Whether a quantity takes the short path: common values do.
#if defined(__GNUC__)
#define ZARN_UTIL_INTERNAL_LIKELY(condition) __builtin_expect(condition, 1)
#else
#define ZARN_UTIL_INTERNAL_LIKELY(condition) (condition)
#endif

// An unsigned 128-bit number in two halves, for the long path.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

// seconds * 1e6 + micros exactly, from products of 32 by 20 bits.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Wide wideMicros(
    std::uint64_t seconds, std::uint64_t micros) {
  const std::uint64_t lowPart = (seconds & 0xffffffffu) * kMicrosPerSecondWide;
  const std::uint64_t highPart = (seconds >> 32) * kMicrosPerSecondWide;
  const std::uint64_t low1 = lowPart + (highPart << 32);
  const std::uint64_t low2 = low1 + micros;
  const std::uint64_t high =
      (highPart >> 32) + static_cast<std::uint64_t>(low1 < lowPart) + (low2 < low1 ? 1u : 0u);
  return Wide{high, low2};
}

// Operations on 128-bit counts, for the long paths.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool wideLess(const Wide& a, const Wide& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool wideIsZero(const Wide& a) {
  return a.high == 0 && a.low == 0;
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Wide wideAdd(const Wide& a,
                                                                           const Wide& b) {
  const std::uint64_t low = a.low + b.low;
  return Wide{a.high + b.high + (low < a.low ? 1u : 0u), low};
}
// a - b, for a at least b.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Wide wideSubtract(const Wide& a,
                                                                                const Wide& b) {
  return Wide{a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

struct WideDivision {
  Wide quotient;
  Wide rest;
};

// n / d and n % d for d other than zero and below 2^127: in one division of
// 64 bits where both fit, else bit by bit.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline WideDivision divideWide(
    const Wide& n, const Wide& d) {
  if (n.high == 0 && d.high == 0) {
    return WideDivision{Wide{0, n.low / d.low}, Wide{0, n.low % d.low}};
  }
  Wide quotient{0, 0};
  Wide rest{0, 0};
  for (int bit = 127; bit >= 0; --bit) {
    const std::uint64_t in = bit >= 64 ? (n.high >> (bit - 64)) & 1u : (n.low >> bit) & 1u;
    rest = Wide{(rest.high << 1) | (rest.low >> 63), (rest.low << 1) | in};
    if (!wideLess(rest, d)) {
      rest = wideSubtract(rest, d);
      if (bit >= 64) {
        quotient.high |= std::uint64_t{1} << (bit - 64);
      } else {
        quotient.low |= std::uint64_t{1} << bit;
      }
    }
  }
  return WideDivision{quotient, rest};
}

// The exact product of a magnitude and a factor, normalised.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Scaled product(const Magnitude& m,
                                                                             std::int64_t factor) {
  const std::uint64_t f = magnitudeOf(factor);
  const bool negative = m.negative != (factor < 0);
  std::uint64_t total = 0;
  if (ZARN_UTIL_INTERNAL_LIKELY(
          m.seconds <= kSecondsInUnsignedMicros &&
          !productOverflows(m.seconds * kMicrosPerSecondWide + m.micros, f, &total))) {
    return scaled(total / kMicrosPerSecondWide,
                  static_cast<std::uint32_t>(total % kMicrosPerSecondWide), negative);
  }
  // The seconds times the factor, and the microseconds times the factor's
  // millions and its rest, each of which fits in 64 bits.
  std::uint64_t seconds = 0;
  if (productOverflows(m.seconds, f, &seconds)) return Scaled{Magnitude{0, 0, negative}, false};
  const std::uint64_t millions = f / kMicrosPerSecondWide;
  const std::uint64_t rest = m.micros * (f % kMicrosPerSecondWide);
  const std::uint64_t carry = m.micros * millions + rest / kMicrosPerSecondWide;
  const std::uint64_t sum = seconds + carry;
  if (sum < seconds) return Scaled{Magnitude{0, 0, negative}, false};
  return scaled(sum, static_cast<std::uint32_t>(rest % kMicrosPerSecondWide), negative);
}

// The quotient of a magnitude by a divisor other than zero, truncated
// toward zero to whole microseconds, normalised.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Scaled quotient(
    const Magnitude& m, std::int64_t divisor) {
  const std::uint64_t d = magnitudeOf(divisor);
  const bool negative = m.negative != (divisor < 0);
  if (ZARN_UTIL_INTERNAL_LIKELY(m.seconds <= kSecondsInUnsignedMicros)) {
    const std::uint64_t q = (m.seconds * kMicrosPerSecondWide + m.micros) / d;
    return scaled(q / kMicrosPerSecondWide, static_cast<std::uint32_t>(q % kMicrosPerSecondWide),
                  negative);
  }
  // The whole seconds of the quotient are those of the seconds' quotient;
  // its microseconds, below 1e6, the quotient of what the seconds leave.
  const std::uint64_t seconds = m.seconds / d;
  const std::uint64_t left = m.seconds % d;
  std::uint64_t micros = 0;
  if (left <= kSecondsInUnsignedMicros) {
    micros = (left * kMicrosPerSecondWide + m.micros) / d;
  } else {
    micros = divideWide(wideMicros(left, m.micros), Wide{0, d}).quotient.low;  // below 1e6
  }
  return scaled(seconds, static_cast<std::uint32_t>(micros), negative);
}

// How many whole b fit in a, truncated toward zero, for b other than zero:
// the magnitude in *count, and whether it fits in int64_t with its sign.
struct Ratio {
  std::uint64_t count;
  bool negative;
  bool fits;
};
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Ratio ratio(const Magnitude& a,
                                                                          const Magnitude& b) {
  std::uint64_t count = 0;
  bool exceeds = false;
  if (ZARN_UTIL_INTERNAL_LIKELY(a.seconds <= kSecondsInUnsignedMicros &&
                                b.seconds <= kSecondsInUnsignedMicros)) {
    count = (a.seconds * kMicrosPerSecondWide + a.micros) /
            (b.seconds * kMicrosPerSecondWide + b.micros);
  } else {
    const WideDivision q =
        divideWide(wideMicros(a.seconds, a.micros), wideMicros(b.seconds, b.micros));
    count = q.quotient.low;
    exceeds = q.quotient.high != 0;
  }
  // The sign is the exact quotient's: a quotient of 2^64 or more whose low
  // 64 bits are zero is not zero.
  const bool negative = a.negative != b.negative && (count != 0 || exceeds);
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  return Ratio{count, negative, !exceeds && count <= limit};
}

ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline std::int64_t signedCount(
    const Ratio& r) {
  return r.negative ? static_cast<std::int64_t>(0 - r.count) : static_cast<std::int64_t>(r.count);
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#undef ZARN_UTIL_INTERNAL_LIKELY

#endif  // ZARN_UTIL_INTERNAL_TIMESCALING_H
