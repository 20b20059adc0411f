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
// sums and differences of normalised values produce (|microseconds| < 2e6,
// any seconds that do not wrap).
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETIC_H

#include <zarn/util/TimeValueC.h>

#include <cstdint>

namespace zarn {
namespace util {
namespace internal {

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
ZARN_UTIL_COLD inline void normalizeSlowly(ZarnTimeValue* out, std::int32_t micros,
                                           std::int64_t seconds) {
  normalizeAny(seconds, micros);
  out->seconds = seconds;
  out->microseconds = micros;
}
#undef ZARN_UTIL_COLD

// floor(x / 1e6) for x < 8996065 (past 2^23), by a multiplication: 4398047
// is 2^42 / 1e6 rounded up, and its error, below x / 2^42 / 2, stays below
// what could cross a whole number.
inline std::uint32_t millionsIn(std::uint32_t x) {
  return static_cast<std::uint32_t>((std::uint64_t{x} * 4398047u) >> 42);
}

// The normal form of any fields, as normalizeAny() gives it. For a result
// at or above zero (seconds > 0, or 0 with micros >= 0), micros + 2e6 is
// split into whole seconds k and a rest r in [0, 1e6): the result is
// {seconds + k - 2, r} when that is not negative. Below zero the same with k
// rounded up, the rest in (-1e6, 0]. What the tests refuse (a result of the
// other sign, seconds that would wrap, and with kAnyMicros micros beyond
// about +-2e6) goes to normalizeAny(); on what they accept both agree, as
// the floor and ceiling of the quotient there are the truncated quotient
// and its sign fix. Without kAnyMicros the caller promises |micros| < 2e6
// (the sum or difference of two normalised values), where millionsIn() is
// exact on both paths, and the range tests are left out.
template <bool kAnyMicros>
void normalizeInto(ZarnTimeValue* out, std::int64_t seconds, std::int32_t micros) {
  const std::uint32_t kLimit = std::uint32_t{1} << 22;
  const std::uint32_t x = static_cast<std::uint32_t>(micros) + 2u * kMicrosPerSecond;
  if (seconds > 0 || (seconds == 0 && micros >= 0)) {
    // At or above zero: k = floor((micros + 2e6) / 1e6), the rest in [0, 1e6).
    if (!kAnyMicros || x < kLimit) {
      const std::uint32_t k = millionsIn(x);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(k) - 2);
      if (s >= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - k * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  } else {
    // Below zero: k rounded up instead, the rest in (-1e6, 0].
    const std::uint32_t y = x + static_cast<std::uint32_t>(kMicrosPerSecond - 1);
    if (!kAnyMicros || y < kLimit) {
      const std::uint32_t k = millionsIn(y);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(k) - 2);
      if (s <= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - k * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  }
  normalizeSlowly(out, micros, seconds);
}
inline void normalizeInto(ZarnTimeValue* out, std::int64_t seconds, std::int32_t micros) {
  normalizeInto<true>(out, seconds, micros);
}

// The same, as a value.
inline ZarnTimeValue normalized(std::int64_t seconds, std::int32_t micros) {
  ZarnTimeValue v;
  normalizeInto(&v, seconds, micros);
  return v;
}

// Whether a value is in normal form; exact but for a zero field, where it
// may say no to a normal value (whose normalisation then changes nothing).
inline bool surelyNormal(std::int64_t seconds, std::int32_t micros) {
  return static_cast<std::uint32_t>(micros) + (kMicrosPerSecond - 1u) <
             2u * kMicrosPerSecond - 1u &&
         (seconds ^ micros) >= 0;
}

// out = a + b and out = a - b, field by field with wrapping, then
// normalised; out may be a or b, whose fields are read before it is written.
// kNormal: both operands are known to be normalised.
template <bool kNormal = false>
void sumInto(ZarnTimeValue* out, const ZarnTimeValue& a, const ZarnTimeValue& b) {
  normalizeInto<!kNormal>(out, wrapAdd64(a.seconds, b.seconds),
                          wrapAdd32(a.microseconds, b.microseconds));
}
template <bool kNormal = false>
void differenceInto(ZarnTimeValue* out, const ZarnTimeValue& a, const ZarnTimeValue& b) {
  normalizeInto<!kNormal>(out, wrapSub64(a.seconds, b.seconds),
                          wrapSub32(a.microseconds, b.microseconds));
}

// Field order, seconds first, both signed.
inline bool equal(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return (a.seconds == b.seconds) & (a.microseconds == b.microseconds);
}
inline bool less(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  // Values compared are mostly seconds apart: the microseconds rarely decide.
  if (a.seconds != b.seconds) return a.seconds < b.seconds;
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
