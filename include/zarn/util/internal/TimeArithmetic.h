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

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

const std::int32_t kMicrosPerSecond = 1000000;

inline std::int64_t wrapAdd64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t wrapSub64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
inline std::int32_t wrapAdd32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// With |micros| < 1e6, gives the microseconds the sign of the seconds as
// they stand, moving one second toward zero at most (which cannot overflow).
inline void fixSigns(std::int64_t& seconds, std::int32_t& micros) {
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
inline void normalizeAny(std::int64_t& seconds, std::int32_t& micros) {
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

// 1e6. 32-bit ARM builds a constant in two instructions; there the value is
// hidden from the optimiser, so that it is built once and every test
// compares with it, rather than with 1e6 - 1, 2e6 - 1 and their negatives.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline std::int32_t microsPerSecondOnce() {
  std::int32_t k = kMicrosPerSecond;
#if defined(__GNUC__) && defined(__arm__)
  __asm__("" : "+r"(k));
#endif
  return k;
}

// Whether the signs of the seconds and the microseconds differ, zero
// counting as positive. A 32-bit target keeps the seconds in two registers,
// and their sign is the high word's.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline bool signsDiffer(std::int64_t seconds,
                                                         std::int32_t micros) {
#if UINTPTR_MAX == 0xffffffffu
  return (static_cast<std::int32_t>(static_cast<std::uint64_t>(seconds) >> 32) ^ micros) < 0;
#else
  return (seconds ^ micros) < 0;
#endif
}

// floor(x / 1e6) for x < kMillionsInBound (past 2^23), by a multiplication:
// 4398047 is 2^42 / 1e6 rounded up, and its error, below x / 2^42 / 2, stays
// below what could cross a whole number. kRangeOfMillionsIn is what the fast
// path below lets through for fields of any value (2^22).
const std::uint32_t kMillionsInBound = 8996065;
const std::uint32_t kRangeOfMillionsIn = std::uint32_t{1} << 22;
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline std::uint32_t millionsIn(std::uint32_t x) {
  return static_cast<std::uint32_t>((std::uint64_t{x} * 4398047u) >> 42);
}

// The normal form of any fields, exactly as normalizeAny() gives it, without
// a division where |micros| < 2e6: the truncated quotient is then -1, 0 or
// 1, and at most one second more moves for the signs. Two shapes of the same
// result: branch-free, by a multiplication, where mispredicted branches cost
// most (every target but 32-bit ARM); elsewhere, and for what that refuses,
// branches that follow the signs as they come in, so that each class of
// operands takes one short path. Unless kOperandsNormal, a |micros| of 2e6
// or more goes to normalizeAny(). kOperandsNormal: the fields are the sum or
// difference of two normal values, so |micros| < 2e6, and no call is left.
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeInto(ZarnTimeValue* out, std::int64_t seconds,
                                                           std::int32_t micros) {
  const std::int32_t k = microsPerSecondOnce();
#if !defined(__arm__)
  // The common case first, without a branch that depends on the values:
  // for a result at or above zero (seconds > 0, or 0 with micros >= 0),
  // micros + 2e6 is split into whole seconds q and a rest r in [0, 1e6),
  // giving {seconds + q - 2, r} when that is not negative; below zero the
  // same with q rounded up and the rest in (-1e6, 0]. There the floor and
  // the ceiling of the quotient are the truncated quotient and its sign fix,
  // so both agree with normalizeAny(). Which way a second moves depends on
  // the microseconds as often as not, and a multiplication costs less than a
  // mispredicted branch on these targets. 32-bit ARM leaves it out: there
  // its 64-bit steps and constants take two instructions each, and the
  // branches below, one short path for each class of operands, execute a
  // third fewer.
  static_assert(kRangeOfMillionsIn <= kMillionsInBound, "millionsIn() is exact on the range");
  static_assert(4u * kMicrosPerSecond + (kMicrosPerSecond - 1u) <= kMillionsInBound,
                "millionsIn() is exact on the sums of normal values");
  const std::uint32_t x = static_cast<std::uint32_t>(micros) + 2u * kMicrosPerSecond;
  if (seconds > 0 || (seconds == 0 && micros >= 0)) {
    if (kOperandsNormal || x < kRangeOfMillionsIn) {
      const std::uint32_t q = millionsIn(x);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(q) - 2);
      if (s >= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - q * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  } else {
    const std::uint32_t y = x + static_cast<std::uint32_t>(kMicrosPerSecond - 1);
    if (kOperandsNormal || y < kRangeOfMillionsIn) {
      const std::uint32_t q = millionsIn(y);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(q) - 2);
      if (s <= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - q * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  }
  // What the tests refuse (a result of the other sign, seconds that would
  // wrap, and for fields of any value micros beyond about +-2e6) is rare:
  // normalizeAny() takes it out of line, or for the operators, which are to
  // call nothing, the code below.
  if (!kOperandsNormal) return normalizeOutOfLine(out, micros, seconds);
#endif
  // The rest, sign by sign. The slow path takes the fields as they stand: a step before it has
  // moved one second without the microseconds crossing zero, which changes nothing in what
  // normalizeAny() makes of them, wrapping included.
  if (!signsDiffer(seconds, micros)) {
    // Both at or above zero, or both below: at most one second to carry.
    // Seconds that wrap to the other sign take the sign fix, out of line
    // where the call is allowed.
    if (micros >= 0) {
      if (micros >= k) {
        micros -= k;
        seconds = wrapAdd64(seconds, 1);
        if (!kOperandsNormal && (micros >= k || seconds < 0)) {
          return normalizeOutOfLine(out, micros, seconds);
        }
        if (kOperandsNormal && seconds < 0 && micros > 0) {
          micros -= k;
          seconds += 1;
        }
      }
    } else if (micros <= -k) {
      micros += k;
      seconds = wrapSub64(seconds, 1);
      if (!kOperandsNormal && (micros <= -k || seconds >= 0)) {
        return normalizeOutOfLine(out, micros, seconds);
      }
      if (kOperandsNormal && seconds >= 0 && micros < 0) {
        micros += k;
        seconds -= 1;
      }
    }
  } else if (micros < 0) {
    // Seconds at or above zero, microseconds below. Above zero a second
    // moves down, and a second one while both stay of opposite signs; at
    // zero one moves only to carry.
    if (seconds != 0) {
      micros += k;
      seconds -= 1;
      if (micros < 0) {
        if (!kOperandsNormal && micros <= -k) return normalizeOutOfLine(out, micros, seconds);
        if (seconds != 0) {
          micros += k;
          seconds -= 1;
        }
      }
    } else if (micros <= -k) {
      micros += k;
      seconds = -1;
      if (!kOperandsNormal && micros <= -k) return normalizeOutOfLine(out, micros, seconds);
    }
  } else if (micros > 0) {
    // Seconds below zero, microseconds above: the mirror image.
    micros -= k;
    seconds += 1;
    if (micros > 0) {
      if (!kOperandsNormal && micros >= k) return normalizeOutOfLine(out, micros, seconds);
      if (seconds != 0) {
        micros -= k;
        seconds += 1;
      }
    }
  }
  out->seconds = seconds;
  out->microseconds = micros;
}

// The normal form of any fields, as a value.
inline ZarnTimeValue normalForm(std::int64_t seconds, std::int32_t micros) {
  ZarnTimeValue v;
  normalizeInto<false>(&v, seconds, micros);
  return v;
}

// Whether a value is in normal form; exact but for a zero field, where it
// may say no to a normal value (whose normalisation then changes nothing).
inline bool surelyNormal(std::int64_t seconds, std::int32_t micros) {
  return static_cast<std::uint32_t>(micros) + (kMicrosPerSecond - 1u) <
             2u * kMicrosPerSecond - 1u &&
         !signsDiffer(seconds, micros);
}

// out = a + b and out = a - b, field by field with wrapping, then
// normalised; out may be a or b, whose fields are read before it is written.
// kOperandsNormal: both operands are known to be in normal form.
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumInto(ZarnTimeValue* out, const ZarnTimeValue& a,
                                                     const ZarnTimeValue& b) {
  normalizeInto<kOperandsNormal>(out, wrapAdd64(a.seconds, b.seconds),
                                 wrapAdd32(a.microseconds, b.microseconds));
}
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceInto(ZarnTimeValue* out,
                                                            const ZarnTimeValue& a,
                                                            const ZarnTimeValue& b) {
  normalizeInto<kOperandsNormal>(out, wrapSub64(a.seconds, b.seconds),
                                 wrapSub32(a.microseconds, b.microseconds));
}

// Field order, seconds first, both signed.
inline bool equal(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return (a.seconds == b.seconds) & (a.microseconds == b.microseconds);
}
inline bool less(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  // Values compared are mostly seconds apart: the microseconds rarely decide.
  // Said to the compiler, which then tests them only on that rare path.
#if defined(__GNUC__)
  if (__builtin_expect(a.seconds != b.seconds, 1)) return a.seconds < b.seconds;
#else
  if (a.seconds != b.seconds) return a.seconds < b.seconds;
#endif
  return a.microseconds < b.microseconds;
}
inline std::int32_t compare(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  if (a.microseconds != b.microseconds) return a.microseconds < b.microseconds ? -1 : 1;
  return 0;
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
