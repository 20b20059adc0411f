// An independent model of the time-value functions: the exact quantity of a
// value in microseconds as a 128-bit integer, and the two properties that
// every written value has: it is in normal form, and it stands for the exact
// quantity modulo 2^64 s. Portable to targets without a native 128-bit type.
#ifndef ZARN_UTIL_TESTS_TIMEMODEL_H
#define ZARN_UTIL_TESTS_TIMEMODEL_H

#include <zarn/util/TimeValueC.h>

#include <array>
#include <cstdint>

namespace zarn_test {

// A two's complement 128-bit integer in four 32-bit limbs, least
// significant first; only the operations the model needs.
class Int128 {
 public:
  static Int128 fromInt64(std::int64_t v) {
    Int128 r;
    const auto u = static_cast<std::uint64_t>(v);
    const std::uint32_t fill = v < 0 ? 0xffffffffu : 0u;
    r.limbs_ = {static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(u >> 32), fill, fill};
    return r;
  }

  Int128 operator+(const Int128& o) const {
    Int128 r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint64_t s = std::uint64_t{limbs_[i]} + o.limbs_[i] + carry;
      r.limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    return r;
  }

  Int128 timesSmall(std::uint32_t m) const {  // modulo 2^128
    Int128 r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint64_t p = std::uint64_t{limbs_[i]} * m + carry;
      r.limbs_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    return r;
  }

  bool negative() const { return (limbs_[3] >> 31) != 0; }

  Int128 negated() const {
    Int128 r;
    for (std::size_t i = 0; i < 4; ++i) r.limbs_[i] = ~limbs_[i];
    return r + fromInt64(1);
  }

  // Divides by a small positive divisor, truncating; the remainder takes the
  // sign of the dividend.
  void divMod(std::uint32_t d, Int128* quotient, std::int64_t* remainder) const {
    const bool neg = negative();
    Int128 mag = neg ? negated() : *this;
    std::uint64_t rem = 0;
    for (std::size_t i = 4; i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | mag.limbs_[i];
      mag.limbs_[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    *quotient = neg ? mag.negated() : mag;
    *remainder = neg ? -static_cast<std::int64_t>(rem) : static_cast<std::int64_t>(rem);
  }

  // The low 64 bits, read as two's complement.
  // Whether the value lies within int64_t.
  bool fitsInt64() const { return fromInt64(low64()).limbs_ == limbs_; }

  std::int64_t low64() const {
    return static_cast<std::int64_t>((std::uint64_t{limbs_[1]} << 32) | limbs_[0]);
  }

 private:
  std::array<std::uint32_t, 4> limbs_{};
};

inline std::int64_t wrapAdd64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int32_t wrapAdd32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The exact quantity seconds * 1e6 + micros, in microseconds.
inline Int128 totalMicros(std::int64_t seconds, std::int64_t micros) {
  return Int128::fromInt64(seconds).timesSmall(1000000) + Int128::fromInt64(micros);
}

// The exact quantity that a sum or difference stands for: the seconds
// exactly (their wrap is a multiple of 2^64 s), the microseconds of the two
// fields wrapped modulo 2^32 first.
inline Int128 exactSum(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return Int128::fromInt64(a.seconds).timesSmall(1000000) +
         Int128::fromInt64(b.seconds).timesSmall(1000000) +
         Int128::fromInt64(wrapAdd32(a.microseconds, b.microseconds));
}
inline Int128 exactDifference(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return Int128::fromInt64(a.seconds).timesSmall(1000000) +
         Int128::fromInt64(b.seconds).timesSmall(1000000).negated() +
         Int128::fromInt64(wrapSub32(a.microseconds, b.microseconds));
}

// The two properties of every value a time function writes.
inline bool isNormal(const ZarnTimeValue& v) {
  return v.microseconds > -1000000 && v.microseconds < 1000000 &&
         !(v.seconds > 0 && v.microseconds < 0) && !(v.seconds < 0 && v.microseconds > 0);
}

// Whether v stands for the exact quantity modulo 2^64 s: their difference
// is a whole number of seconds, and that number is a multiple of 2^64.
inline bool congruent(const ZarnTimeValue& v, const Int128& exact) {
  const Int128 diff = totalMicros(v.seconds, v.microseconds) + exact.negated();
  Int128 seconds;
  std::int64_t rest = 0;
  diff.divMod(1000000, &seconds, &rest);
  return rest == 0 && seconds.low64() == 0;
}

// The normal form of an exact quantity whose seconds fit in 64 bits.
inline ZarnTimeValue normalFormOf(const Int128& exact) {
  Int128 q;
  std::int64_t r = 0;
  exact.divMod(1000000, &q, &r);
  return ZarnTimeValue{q.low64(), static_cast<std::int32_t>(r)};
}

inline std::int64_t wrapSub64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// The normalisation as the interface defines it, step by step: divide the
// microseconds (truncating), add the quotient to the seconds (wrapping), then
// move at most one second by the sign of the seconds as they stand. The
// fields every time function writes, wrapping included.
inline ZarnTimeValue referenceNormalize(std::int64_t seconds, std::int32_t micros) {
  const std::int32_t q = micros / 1000000;
  std::int32_t r = micros - q * 1000000;
  seconds = wrapAdd64(seconds, q);
  if (seconds > 0 && r < 0) {
    seconds -= 1;
    r += 1000000;
  } else if (seconds < 0 && r > 0) {
    seconds += 1;
    r -= 1000000;
  }
  return ZarnTimeValue{seconds, r};
}
inline ZarnTimeValue referenceSum(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return referenceNormalize(wrapAdd64(a.seconds, b.seconds),
                            wrapAdd32(a.microseconds, b.microseconds));
}
inline ZarnTimeValue referenceDifference(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return referenceNormalize(wrapSub64(a.seconds, b.seconds),
                            wrapSub32(a.microseconds, b.microseconds));
}

inline std::int32_t modelCmp(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  if (a.microseconds != b.microseconds) return a.microseconds < b.microseconds ? -1 : 1;
  return 0;
}

}  // namespace zarn_test

#endif  // ZARN_UTIL_TESTS_TIMEMODEL_H
