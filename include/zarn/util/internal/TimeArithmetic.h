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
// 2^64, on the unsigned images where wrapping is defined. normalizeInto() gives
// the same result for every input, without a division for the fields that
// sums and differences of normalised values produce (|microseconds| < 2e6)
// unless the seconds wrap.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H

#include <zarn/util/TimeValueC.h>

#include <cstdint>

// ZARN_UTIL_CONSTEXPR14 is constexpr from C++14 on, where the compiler can
// tell a constant evaluation from a run (gcc 9 and clang 9 on):
// ZARN_UTIL_INTERNAL_CONSTANT_EVALUATED() is true in a constant evaluation,
// which then takes the reference algorithm, and false at run time, where
// the same code runs as without constexpr. Elsewhere both are nothing.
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

// The reference algorithm out of line, for the rare fields that the fast
// path leaves to it: the fast path then keeps its registers to itself, and
// its callers reach this by a tail call (the arguments in this order fit
// the argument registers of 32-bit ARM too).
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

// Forces inlining where compilers decline it: into a long caller (gcc), or
// where the body has grown past their threshold (clang). For the fast paths
// here and TimeValue's operators.
#if defined(__GNUC__)
#define ZARN_UTIL_INTERNAL_ALWAYS_INLINE __attribute__((always_inline))
#else
#define ZARN_UTIL_INTERNAL_ALWAYS_INLINE
#endif

// The seconds' sign as a mask of 32 bits: all ones below zero, else zero.
// A 32-bit target keeps the seconds in two registers, and their sign is the
// high word's.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline std::uint32_t signMask(std::int64_t seconds) {
#if UINTPTR_MAX == 0xffffffffu
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                        static_cast<std::uint64_t>(seconds) >> 32)) >>
                                    31);
#else
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds >> 63));
#endif
}

// 995329: below 1e6, and compared as "at most 0xF3000", an immediate operand
// on ARM and AArch64 that compilers keep as it is.
const std::uint32_t kSurelyNormalBound = 0xF3001;

// Whether a value is in normal form, by one unsigned comparison; exact but
// for microseconds of 995329 or more in magnitude and for {negative, 0},
// where it says no to a normal value (whose normalisation then changes
// nothing). With the seconds' sign mask m, micros ^ m is micros for seconds
// at or above zero and -micros - 1 below.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline bool surelyNormal(std::int64_t seconds,
                                                          std::int32_t micros) {
#if UINTPTR_MAX == 0xffffffffu
  return (static_cast<std::uint32_t>(micros) ^ signMask(seconds)) < kSurelyNormalBound;
#else
  // In 64 bits, where AArch64 takes the shift into the exclusive or.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(micros)) ^
                                    static_cast<std::uint64_t>(seconds >> 63)) < kSurelyNormalBound;
#endif
}

ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void store(ZarnTimeValue* out, std::int64_t seconds,
                                                   std::int32_t micros) {
  out->seconds = seconds;
  out->microseconds = micros;
}

// The normal form of any fields, exactly as normalizeAny() gives it. The
// fields that sums and differences of normal values give (|micros| < 2e6)
// take one short path each, without a division: a value already normal is
// stored as it is; otherwise the signs of the two fields choose the step,
// which branches on nothing else (the carry of a second is selected, not
// branched on), and one test of the result proves it is the normal form.
// What that test refuses (seconds that wrap, and for fields of any value
// micros beyond about +-1e6 or 2e6) goes to normalizeAny(): out of line,
// unless kOperandsNormal (the fields are the sum or difference of two normal
// values, for the operators, which are to call nothing).
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizePortable(ZarnTimeValue* out,
                                                               std::int64_t seconds,
                                                               std::int32_t micros) {
  if (surelyNormal(seconds, micros)) return store(out, seconds, micros);
  // 1e6, built here: the compiler would otherwise build it before the test
  // above, to derive that test's bound from it.
  std::int32_t k = kMicrosPerSecond;
#if defined(__GNUC__)
  __asm__("" : "+r"(k));
#endif
  if (micros >= 0) {
    if (seconds >= 0) {
      // Both at or above zero: at most one second to carry.
      const std::int32_t up = micros - k;
      const bool carry = up >= 0;
      const std::int32_t u = carry ? up : micros;
      const std::int64_t s = wrapAdd64(seconds, carry);
      if ((kOperandsNormal || u < k) && s >= 0) return store(out, s, u);
    } else {
      // Seconds below zero, microseconds above: one second up.
      const std::int32_t u = micros - k;
      if (static_cast<std::uint32_t>(k - micros) < static_cast<std::uint32_t>(k)) {
        return store(out, seconds + 1, u);
      }
    }
  } else if (seconds > 0) {
    // Seconds above zero, microseconds below: one second down.
    const std::int32_t u = micros + k;
    if (u >= 0) return store(out, seconds - 1, u);
  } else {
    // Both at or below zero: at most one second to carry.
    const std::int32_t down = micros + k;
    const bool carry = down <= 0;
    const std::int32_t u = carry ? down : micros;
    std::int64_t s = 0;
    const bool wrapped = __builtin_sub_overflow(seconds, std::int64_t{carry}, &s);
    if ((kOperandsNormal || u > -k) && !wrapped) return store(out, s, u);
  }
  if (kOperandsNormal) {
    normalizeAny(seconds, micros);
    return store(out, seconds, micros);
  }
  normalizeOutOfLine(out, micros, seconds);
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

// The specialised paths of x86-64, AArch64 and 32-bit ARM, unless
// ZARN_UTIL_PORTABLE (the build option of that name) keeps the portable one
// everywhere. 32-bit ARM and 32-bit x86 normalise by the portable path, which
// there costs as few instructions as any other, or fewer. (The exported C
// functions of 32-bit ARM, x86-64 and AArch64 are written out in assembly, in
// src/.)
#if !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && \
    (defined(__x86_64__) || defined(__aarch64__))
#include <zarn/util/internal/TimeArithmeticByMultiplication.h>
#define ZARN_UTIL_INTERNAL_NORMALIZE normalizeByMultiplication
#else
#define ZARN_UTIL_INTERNAL_NORMALIZE normalizePortable
#endif
// The inline operators on x86-64, on little-endian AArch64 and on 32-bit ARM
// in Thumb-2 (gcc and clang).
#if !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__x86_64__)
#include <zarn/util/internal/TimeArithmeticX86_64.h>
#define ZARN_UTIL_INTERNAL_OPERATORS_ASSEMBLY 1
#elif !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__aarch64__) && \
    defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <zarn/util/internal/TimeArithmeticAarch64.h>
#define ZARN_UTIL_INTERNAL_OPERATORS_ASSEMBLY 1
#elif !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__arm__) && defined(__thumb2__)
#include <zarn/util/internal/TimeArithmeticArm32.h>
#define ZARN_UTIL_INTERNAL_OPERATORS_ASSEMBLY 1
#endif

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// The normal form of any fields, as normalizeAny() gives it, by the path
// this target takes. kOperandsNormal: the fields are the sum or difference
// of two normal values (the operators', which call nothing).
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeInto(ZarnTimeValue* out, std::int64_t seconds,
                                                           std::int32_t micros) {
  ZARN_UTIL_INTERNAL_NORMALIZE<kOperandsNormal>(out, seconds, micros);
}
#undef ZARN_UTIL_INTERNAL_NORMALIZE

// The normal form of any fields, as a value, by this target's path.
inline ZarnTimeValue normalForm(std::int64_t seconds, std::int32_t micros) {
  ZarnTimeValue v;
  normalizeInto<false>(&v, seconds, micros);
  return v;
}

// The normal form of any fields by the reference algorithm, which a
// constant evaluation can run; the same fields as every path gives.
ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue normalFormByReference(std::int64_t seconds,
                                                                 std::int32_t micros) {
  normalizeAny(seconds, micros);
  return ZarnTimeValue{seconds, micros};
}

// The normal form of any fields, as a value: normalForm() at run time.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue toNormalForm(
    std::int64_t seconds, std::int32_t micros) {
  if (ZARN_UTIL_INTERNAL_CONSTANT_EVALUATED()) return normalFormByReference(seconds, micros);
  return normalForm(seconds, micros);
}

// a + b and a - b, field by field with wrapping, then normalised by the
// reference algorithm: what sumInto() and differenceInto() store, for a
// constant evaluation.
ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue sumByReference(const ZarnTimeValue& a,
                                                          const ZarnTimeValue& b) {
  return normalFormByReference(wrapAdd64(a.seconds, b.seconds),
                               wrapAdd32(a.microseconds, b.microseconds));
}
ZARN_UTIL_CONSTEXPR14 inline ZarnTimeValue differenceByReference(const ZarnTimeValue& a,
                                                                 const ZarnTimeValue& b) {
  return normalFormByReference(wrapSub64(a.seconds, b.seconds),
                               wrapSub32(a.microseconds, b.microseconds));
}

// out = a + b and out = a - b, field by field with wrapping, then
// normalised; out may be a or b, whose fields are read before it is written.
// kOperandsNormal: both operands are known to be in normal form.
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumInto(ZarnTimeValue* out, const ZarnTimeValue& a,
                                                     const ZarnTimeValue& b) {
#if defined(ZARN_UTIL_INTERNAL_OPERATORS_ASSEMBLY)
  if (kOperandsNormal) return sumOfNormals(out, a, b);
#endif
  normalizeInto<kOperandsNormal>(out, wrapAdd64(a.seconds, b.seconds),
                                 wrapAdd32(a.microseconds, b.microseconds));
}
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceInto(ZarnTimeValue* out,
                                                            const ZarnTimeValue& a,
                                                            const ZarnTimeValue& b) {
#if defined(ZARN_UTIL_INTERNAL_OPERATORS_ASSEMBLY)
  if (kOperandsNormal) return differenceOfNormals(out, a, b);
#endif
  normalizeInto<kOperandsNormal>(out, wrapSub64(a.seconds, b.seconds),
                                 wrapSub32(a.microseconds, b.microseconds));
}

// Field order, seconds first, both signed; constexpr from C++11 on, in one
// expression each.
constexpr bool equal(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return (a.seconds == b.seconds) & (a.microseconds == b.microseconds);
}
constexpr bool lessByFields(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  // Values compared are mostly seconds apart: the microseconds rarely decide.
  // Said to the compiler, which then tests them only on that rare path.
#if defined(__GNUC__)
  return __builtin_expect(a.seconds != b.seconds, 1) ? a.seconds < b.seconds
                                                     : a.microseconds < b.microseconds;
#else
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.microseconds < b.microseconds;
#endif
}
// a < b: at run time by the target's assembly where it has one (32-bit ARM),
// which a constant evaluation cannot run and so leaves to lessByFields().
#if defined(ZARN_UTIL_INTERNAL_LESS_ASSEMBLY) && defined(ZARN_UTIL_INTERNAL_HAS_CONSTANT_EVALUATED)
constexpr bool less(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return __builtin_is_constant_evaluated() ? lessByFields(a, b) : lessOfValues(a, b);
}
#else
constexpr bool less(const ZarnTimeValue& a, const ZarnTimeValue& b) { return lessByFields(a, b); }
#endif
inline std::int32_t compare(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  if (a.microseconds != b.microseconds) return a.microseconds < b.microseconds ? -1 : 1;
  return 0;
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
