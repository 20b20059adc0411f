/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the time-value arithmetic, inline, shared by the
// exported C functions (TimeValueC.cpp) and the C++ class (TimeValue.h) so
// that both give the same results by construction. Not an interface of its
// own: names here may change in any release.
//
// Representation: a value stands for seconds + microseconds / 1e6, both
// fields signed; the normal form keeps |microseconds| < 1e6 with the sign of
// the whole quantity, so -2.5 s is {-2, -500000}.
//
// normalizeAny() is the reference algorithm for any pair of fields: divide
// the microseconds by 1e6 (truncating), add the quotient to the seconds,
// then move at most one second so that the microseconds take the sign of
// the seconds as they now stand. Every addition of seconds wraps modulo
// 2^64, on the unsigned images where wrapping is defined.
//
// The fast path, carryOnce(), gives the same fields without a division and
// without a branch on the signs or the carry: it takes the sign of the
// quantity from the fields, then selects the one carry of a second that
// brings the microseconds to that side of zero. It covers every sum and
// difference of normal values whose seconds lie within +-2^62 (about 146
// billion years), and every other pair of fields that one carry normalises;
// the rest (seconds that may wrap, microseconds beyond about +-2e6) take the
// reference algorithm, behind a test that ordinary values always pass.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H

#include <zarn/util/TimeValueC.h>

#include <cstdint>

// ZARN_UTIL_CONSTEXPR14 is constexpr from C++14 on, with gcc 9 and clang 9
// and later, which can also tell a constant evaluation from a run:
// ZARN_UTIL_INTERNAL_CONSTANT_EVALUATED() is true in a constant evaluation
// and false at run time, for code that must run otherwise there. Elsewhere
// both are nothing.
#if defined(__has_builtin)
#if __has_builtin(__builtin_is_constant_evaluated)
#define ZARN_UTIL_INTERNAL_HAS_CONSTANT_EVALUATED 1
#endif
#elif defined(__GNUC__) && __GNUC__ >= 9
#define ZARN_UTIL_INTERNAL_HAS_CONSTANT_EVALUATED 1
#endif
#if __cplusplus >= 201402L && defined(ZARN_UTIL_INTERNAL_HAS_CONSTANT_EVALUATED)
#define ZARN_UTIL_CONSTEXPR14 constexpr
#define ZARN_UTIL_INTERNAL_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#else
#define ZARN_UTIL_CONSTEXPR14
#define ZARN_UTIL_INTERNAL_CONSTANT_EVALUATED() false
#endif

// Forces inlining where compilers decline it: into a long caller (gcc), or
// where the body has grown past their threshold (clang). For the fast path
// here and TimeValue's operators.
#if defined(__GNUC__)
#define ZARN_UTIL_INTERNAL_ALWAYS_INLINE __attribute__((always_inline))
#else
#define ZARN_UTIL_INTERNAL_ALWAYS_INLINE
#endif

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

const std::int32_t kMicrosPerSecond = 1000000;

ZARN_UTIL_CONSTEXPR14 inline std::int64_t wrapAdd64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
ZARN_UTIL_CONSTEXPR14 inline std::int64_t wrapSub64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
ZARN_UTIL_CONSTEXPR14 inline std::int32_t wrapAdd32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
ZARN_UTIL_CONSTEXPR14 inline std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// With |micros| < 1e6, gives the microseconds the sign of the seconds as
// they stand, moving one second toward zero at most (which cannot overflow).
ZARN_UTIL_CONSTEXPR14 inline void fixSigns(std::int64_t& seconds, std::int32_t& micros) {
  if (seconds > 0) {
    if (micros < 0) {
      seconds -= 1;
      micros += kMicrosPerSecond;
    }
  } else if (seconds < 0 && micros > 0) {
    seconds += 1;
    micros -= kMicrosPerSecond;
  }
}

// The reference algorithm, for any fields. The quotient by a positive
// constant cannot overflow, and the remainder lies strictly inside
// (-1e6, 1e6) with the sign of the dividend.
ZARN_UTIL_CONSTEXPR14 inline void normalizeAny(std::int64_t& seconds, std::int32_t& micros) {
  seconds = wrapAdd64(seconds, micros / kMicrosPerSecond);
  micros %= kMicrosPerSecond;
  fixSigns(seconds, micros);
}

// The reference algorithm out of line into *out, for the rare fields that
// the fast path leaves to it, so that the fast path keeps its registers to
// itself and reaches it by a tail call (the arguments in this order fit the
// argument registers of 32-bit ARM too).
#if defined(__GNUC__)
#define ZARN_UTIL_COLD __attribute__((noinline, cold))
#else
#define ZARN_UTIL_COLD
#endif
ZARN_UTIL_COLD inline void normalizeOutOfLine(ZarnTimeValue* out, std::int32_t micros,
                                              std::int64_t seconds) noexcept {
  normalizeAny(seconds, micros);
  out->seconds = seconds;
  out->microseconds = micros;
}
#undef ZARN_UTIL_COLD

// Whether seconds lie within [-2^62, 2^62): then a sum or difference of
// two such (or one such and the result) has not wrapped, and a carry of one
// second cannot make it wrap. Both at once, by one test of a sign.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE constexpr bool withinReach(std::int64_t a, std::int64_t b) {
  return (((static_cast<std::uint64_t>(a) + (std::uint64_t{1} << 62)) |
           (static_cast<std::uint64_t>(b) + (std::uint64_t{1} << 62))) >>
          63) == 0;
}

// The result of carryOnce(): the fields, and whether they are the normal
// form.
struct Carried {
  ZarnTimeValue value;
  bool normal;
};

// The normal form of seconds + micros / 1e6 where one carry of a second, in
// either direction, reaches it, for seconds within reach (withinReach()):
// the same fields as normalizeAny(). The sign of the quantity is that of
// the seconds, or of the microseconds where the seconds are zero: "seconds
// - [micros < 0] < 0". Above zero the microseconds must come to [0, 1e6),
// below zero to (-1e6, 0]; a bias of 1e6 - 1 below zero turns the second
// case into the first, and the carry is then -1, 0 or 1 as the biased
// microseconds lie below 0, in [0, 1e6) or at 1e6 and above. Every step is
// arithmetic, or a comparison whose result is a number.
//
// The fields are the normal form (normal is true) where the biased
// microseconds lie in [-1e6, 2e6), which they always do for the sum or
// difference of two normal values.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline Carried carryOnce(
    std::int64_t seconds, std::int32_t micros) {
  const std::int32_t k = kMicrosPerSecond;
  const std::uint32_t u = static_cast<std::uint32_t>(micros);
  const std::uint64_t below =
      0 - (static_cast<std::uint64_t>(wrapSub64(seconds, std::int64_t{u >> 31})) >> 63);
  const std::uint32_t biased =
      u + (static_cast<std::uint32_t>(below) & static_cast<std::uint32_t>(k - 1));
  const std::int32_t x = static_cast<std::int32_t>(biased);
  const std::int64_t carry =
      static_cast<std::int64_t>(x >= k) - static_cast<std::int64_t>(biased >> 31);
  // Modulo 2^32, as fields out of range make it: then the result is not used.
  const std::int32_t rest = static_cast<std::int32_t>(u - static_cast<std::uint32_t>(carry) *
                                                              static_cast<std::uint32_t>(k));
  return Carried{ZarnTimeValue{wrapAdd64(seconds, carry), rest},
                 biased + static_cast<std::uint32_t>(k) < 3 * static_cast<std::uint32_t>(k)};
}

// The normal form of any fields, exactly as normalizeAny() gives it.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue normalForm(
    std::int64_t seconds, std::int32_t micros) {
  const Carried c = carryOnce(seconds, micros);
  if (withinReach(seconds, seconds) && c.normal) return c.value;
  normalizeAny(seconds, micros);
  return ZarnTimeValue{seconds, micros};
}

// *out = a + b and *out = a - b, field by field with wrapping (64-bit
// seconds, 32-bit microseconds), then normalised: the fields that
// normalizeAny() gives, the rare ones out of line (the C functions'). out
// may be a or b, whose fields are read before it is written.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumInto(ZarnTimeValue* out, const ZarnTimeValue& a,
                                                     const ZarnTimeValue& b) {
  const std::int64_t seconds = wrapAdd64(a.seconds, b.seconds);
  const std::int32_t micros = wrapAdd32(a.microseconds, b.microseconds);
  const Carried c = carryOnce(seconds, micros);
  if (c.normal && withinReach(a.seconds, seconds)) {
    out->seconds = c.value.seconds;
    out->microseconds = c.value.microseconds;
    return;
  }
  normalizeOutOfLine(out, micros, seconds);
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceInto(ZarnTimeValue* out,
                                                            const ZarnTimeValue& a,
                                                            const ZarnTimeValue& b) {
  const std::int64_t seconds = wrapSub64(a.seconds, b.seconds);
  const std::int32_t micros = wrapSub32(a.microseconds, b.microseconds);
  const Carried c = carryOnce(seconds, micros);
  if (c.normal && withinReach(a.seconds, seconds)) {
    out->seconds = c.value.seconds;
    out->microseconds = c.value.microseconds;
    return;
  }
  normalizeOutOfLine(out, micros, seconds);
}

// a + b and a - b of two normal values (TimeValue's operators), as sumInto()
// and differenceInto() give them, inline whole: their microseconds always
// lie within one carry, and their rare fields take the reference algorithm
// here, so that the operators call nothing.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue sumOfNormals(
    const ZarnTimeValue& a, const ZarnTimeValue& b) {
  std::int64_t seconds = wrapAdd64(a.seconds, b.seconds);
  std::int32_t micros = wrapAdd32(a.microseconds, b.microseconds);
  if (withinReach(a.seconds, seconds)) return carryOnce(seconds, micros).value;
  normalizeAny(seconds, micros);
  return ZarnTimeValue{seconds, micros};
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue differenceOfNormals(
    const ZarnTimeValue& a, const ZarnTimeValue& b) {
  std::int64_t seconds = wrapSub64(a.seconds, b.seconds);
  std::int32_t micros = wrapSub32(a.microseconds, b.microseconds);
  if (withinReach(a.seconds, seconds)) return carryOnce(seconds, micros).value;
  normalizeAny(seconds, micros);
  return ZarnTimeValue{seconds, micros};
}

// Whether a value is in normal form, by one unsigned comparison; exact but
// for microseconds of 995329 or more in magnitude and for {negative, 0},
// where it says no to a normal value (whose normalisation then changes
// nothing). With the seconds' sign as a mask m, micros ^ m is micros for
// seconds at or above zero and -micros - 1 below; 995329 is below 1e6 and,
// compared as "at most 0xF3000", an immediate operand on ARM and AArch64.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline bool surelyNormal(std::int64_t seconds,
                                                          std::int32_t micros) {
  // The mask in 64 bits, of which the comparison takes the low 32.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(micros)) ^
                                    static_cast<std::uint64_t>(seconds >> 63)) < 0xF3001u;
}

// Field order, seconds first, both signed; constexpr from C++11 on, in one
// expression each. Each result is selected from comparisons, which the
// compilers make without a branch (cmov, csel, IT blocks) for equal() and
// less(); compare() tests the microseconds only where the seconds are equal.
constexpr bool equal(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return (a.seconds == b.seconds) & (a.microseconds == b.microseconds);
}
constexpr bool less(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.microseconds < b.microseconds;
}
constexpr std::int32_t compare(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return a.seconds != b.seconds ? (a.seconds < b.seconds ? -1 : 1)
                                : static_cast<std::int32_t>(a.microseconds > b.microseconds) -
                                      static_cast<std::int32_t>(a.microseconds < b.microseconds);
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
