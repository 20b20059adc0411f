/* SPDX-License-Identifier: MIT */
// An independent model of the time-value functions: the exact quantity of a
// value in microseconds as a 128-bit integer, and the two properties that
// every written value has: it is in normal form, and it stands for the exact
// quantity modulo 2^64 s. Portable to targets without a native 128-bit type.
#ifndef ZARN_UTIL_TESTS_TIMEMODEL_H
#define ZARN_UTIL_TESTS_TIMEMODEL_H

#include <zarn/util/TimeValueC.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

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

// A sign and magnitude integer of 192 bits in six 32-bit limbs, for the
// products and quotients of the scalings (a quantity of up to 2^84
// microseconds times a factor of up to 2^63): schoolbook multiplication and
// binary long division, exact on every target.
class Big {
 public:
  static Big fromInt64(std::int64_t v) {
    Big r;
    r.negative_ = v < 0;
    const std::uint64_t m =
        v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    r.limbs_[0] = static_cast<std::uint32_t>(m);
    r.limbs_[1] = static_cast<std::uint32_t>(m >> 32);
    return r;
  }

  // The exact quantity seconds * 1e6 + micros, in microseconds.
  static Big micros(std::int64_t seconds, std::int32_t micros) {
    return fromInt64(seconds) * fromInt64(1000000) + fromInt64(micros);
  }

  bool isZero() const {
    for (std::uint32_t l : limbs_) {
      if (l != 0) return false;
    }
    return true;
  }
  bool negative() const { return negative_ && !isZero(); }

  Big operator*(const Big& o) const {
    Big r;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; i + j < kLimbs; ++j) {
        const std::uint64_t p = std::uint64_t{limbs_[i]} * o.limbs_[j] + r.limbs_[i + j] + carry;
        r.limbs_[i + j] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
      }
    }
    r.negative_ = negative_ != o.negative_;
    return r;
  }

  Big operator+(const Big& o) const {
    if (negative_ == o.negative_) {
      Big r = addMagnitudes(*this, o);
      r.negative_ = negative_;
      return r;
    }
    const bool thisLarger = !lessMagnitude(*this, o);
    Big r = thisLarger ? subtractMagnitudes(*this, o) : subtractMagnitudes(o, *this);
    r.negative_ = thisLarger ? negative_ : o.negative_;
    return r;
  }

  // The quotient truncated toward zero, and the remainder with the sign of
  // the dividend; d must not be zero.
  void divMod(const Big& d, Big* quotient, Big* remainder) const {
    Big q;
    Big rest;
    if (d.fitsLimb()) {  // limb by limb, as by hand
      std::uint64_t r = 0;
      for (std::size_t i = kLimbs; i-- > 0;) {
        const std::uint64_t cur = (r << 32) | limbs_[i];
        q.limbs_[i] = static_cast<std::uint32_t>(cur / d.limbs_[0]);
        r = cur % d.limbs_[0];
      }
      rest.limbs_[0] = static_cast<std::uint32_t>(r);
      q.negative_ = negative_ != d.negative_;
      rest.negative_ = negative_;
      *quotient = q;
      *remainder = rest;
      return;
    }
    for (std::size_t bit = kLimbs * 32; bit-- > 0;) {
      rest = shiftedLeftOne(rest);
      rest.limbs_[0] |= (limbs_[bit / 32] >> (bit % 32)) & 1u;
      if (!lessMagnitude(rest, d)) {
        rest = subtractMagnitudes(rest, d);
        q.limbs_[bit / 32] |= 1u << (bit % 32);
      }
    }
    q.negative_ = negative_ != d.negative_;
    rest.negative_ = negative_;
    *quotient = q;
    *remainder = rest;
  }

  static Big fromUint64(std::uint64_t m) {
    Big r;
    r.limbs_[0] = static_cast<std::uint32_t>(m);
    r.limbs_[1] = static_cast<std::uint32_t>(m >> 32);
    return r;
  }
  // 2^k, for k below 192.
  static Big powerOfTwo(int k) {
    Big r;
    r.limbs_[static_cast<std::size_t>(k / 32)] = 1u << (k % 32);
    return r;
  }

  Big negated() const {
    Big r = *this;
    r.negative_ = !negative_;
    return r;
  }
  Big magnitude() const {
    Big r = *this;
    r.negative_ = false;
    return r;
  }
  Big operator-(const Big& o) const { return *this + o.negated(); }
  // -1, 0 or 1 as *this is below, equal to or above o.
  int compare(const Big& o) const {
    const Big d = *this - o;
    return d.isZero() ? 0 : d.negative() ? -1 : 1;
  }
  bool odd() const { return (limbs_[0] & 1u) != 0; }

  // The decimal digits of the magnitude, without leading zeros ("0" for zero).
  std::string decimalMagnitude() const {
    std::string digits;
    Big rest = magnitude();
    do {
      Big q;
      Big r;
      rest.divMod(fromInt64(10), &q, &r);
      digits.insert(digits.begin(), static_cast<char>('0' + r.limbs_[0]));
      rest = q;
    } while (!rest.isZero());
    return digits;
  }

  // Whether the value lies within int64_t, and its value there.
  bool fitsInt64() const {
    for (std::size_t i = 2; i < kLimbs; ++i) {
      if (limbs_[i] != 0) return false;
    }
    const std::uint64_t m = magnitude64();
    return negative() ? m <= (std::uint64_t{1} << 63) : m < (std::uint64_t{1} << 63);
  }
  std::int64_t toInt64() const {
    const std::uint64_t m = magnitude64();
    return static_cast<std::int64_t>(negative() ? 0 - m : m);
  }

 private:
  static constexpr std::size_t kLimbs = 6;

  bool fitsLimb() const {
    for (std::size_t i = 1; i < kLimbs; ++i) {
      if (limbs_[i] != 0) return false;
    }
    return true;
  }

  std::uint64_t magnitude64() const { return (std::uint64_t{limbs_[1]} << 32) | limbs_[0]; }

  static bool lessMagnitude(const Big& a, const Big& b) {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    }
    return false;
  }
  static Big addMagnitudes(const Big& a, const Big& b) {
    Big r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      const std::uint64_t s = std::uint64_t{a.limbs_[i]} + b.limbs_[i] + carry;
      r.limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    return r;
  }
  static Big subtractMagnitudes(const Big& a, const Big& b) {  // |a| >= |b|
    Big r;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      std::int64_t d = std::int64_t{a.limbs_[i]} - b.limbs_[i] - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      r.limbs_[i] = static_cast<std::uint32_t>(d);
    }
    return r;
  }
  static Big shiftedLeftOne(const Big& a) {
    Big r;
    for (std::size_t i = kLimbs; i-- > 0;) {
      r.limbs_[i] = (a.limbs_[i] << 1) | (i > 0 ? a.limbs_[i - 1] >> 31 : 0u);
    }
    return r;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  bool negative_ = false;
};

// The normal form of an exact quantity in microseconds, or false where its
// whole seconds do not fit in int64_t.
inline bool normalFormOfBig(const Big& micros, ZarnTimeValue* out) {
  Big seconds;
  Big rest;
  micros.divMod(Big::fromInt64(1000000), &seconds, &rest);
  if (!seconds.fitsInt64()) return false;
  *out = ZarnTimeValue{seconds.toInt64(), static_cast<std::int32_t>(rest.toInt64())};
  return true;
}

// The scalings as the interface defines them, on the exact quantity of any
// fields: the product, the quotient truncated toward zero to whole
// microseconds, and the ratio truncated toward zero. Each gives false where
// the divisor is zero or the result does not fit.
inline bool modelMultiply(const ZarnTimeValue& v, std::int64_t factor, ZarnTimeValue* out) {
  return normalFormOfBig(Big::micros(v.seconds, v.microseconds) * Big::fromInt64(factor), out);
}
inline bool modelDivide(const ZarnTimeValue& v, std::int64_t divisor, ZarnTimeValue* out) {
  if (divisor == 0) return false;
  Big q;
  Big rest;
  Big::micros(v.seconds, v.microseconds).divMod(Big::fromInt64(divisor), &q, &rest);
  return normalFormOfBig(q, out);
}
inline bool modelRatio(const ZarnTimeValue& a, const ZarnTimeValue& b, std::int64_t* out) {
  const Big d = Big::micros(b.seconds, b.microseconds);
  if (d.isZero()) return false;
  Big q;
  Big rest;
  Big::micros(a.seconds, a.microseconds).divMod(d, &q, &rest);
  if (!q.fitsInt64()) return false;
  *out = q.toInt64();
  return true;
}
// The sign of a quantity: -1, 0 or 1.
inline int modelSign(const ZarnTimeValue& v) {
  const Big m = Big::micros(v.seconds, v.microseconds);
  return m.isZero() ? 0 : m.negative() ? -1 : 1;
}

// The exact operations of 1.6, as the interface defines them, on Big
// quantities. Each gives false where the result does not fit (or the
// operation is undefined).

// The exact sum and difference of any two quantities.
inline bool modelCheckedSum(const ZarnTimeValue& a, const ZarnTimeValue& b, ZarnTimeValue* out) {
  return normalFormOfBig(
      Big::micros(a.seconds, a.microseconds) + Big::micros(b.seconds, b.microseconds), out);
}
inline bool modelCheckedDifference(const ZarnTimeValue& a, const ZarnTimeValue& b,
                                   ZarnTimeValue* out) {
  return normalFormOfBig(
      Big::micros(a.seconds, a.microseconds) - Big::micros(b.seconds, b.microseconds), out);
}

// The modes of a rounding, numbered as ZARN_TIME_VALUE_ROUND_*.
enum ModelMode { kModelTowardZero = 0, kModelDown = 1, kModelUp = 2, kModelNearest = 3 };

// The whole number that x / d (d not zero) rounds to by mode: from the
// truncated quotient and the sign of the fraction it drops, a tie of
// kModelNearest to the even one.
inline Big roundedQuotient(const Big& x, const Big& d, int mode) {
  Big q;
  Big r;
  x.divMod(d, &q, &r);
  const Big one = Big::fromInt64(1);
  const bool fractionBelowZero = !r.isZero() && r.negative() != d.negative();
  const bool fractionAboveZero = !r.isZero() && !fractionBelowZero;
  switch (mode) {
    case kModelDown:
      return fractionBelowZero ? q - one : q;
    case kModelUp:
      return fractionAboveZero ? q + one : q;
    case kModelNearest: {
      // 2|r| against |d|: below, the truncation; above, one farther.
      const int half = (r.magnitude() + r.magnitude()).compare(d.magnitude());
      if (half < 0) return q;
      const Big away = fractionBelowZero ? q - one : q + one;
      if (half > 0) return away;
      return q.odd() ? away : q;
    }
    default:
      return q;
  }
}

// The multiple of unit (above zero) nearest v in the direction of mode.
inline bool modelRound(const ZarnTimeValue& v, const ZarnTimeValue& unit, int mode,
                       ZarnTimeValue* out) {
  const Big u = Big::micros(unit.seconds, unit.microseconds);
  if (u.isZero() || u.negative()) return false;
  const Big k = roundedQuotient(Big::micros(v.seconds, v.microseconds), u, mode);
  return normalFormOfBig(k * u, out);
}

// The floor of a / b and a - floor * b; false for b zero or a quotient
// outside int64_t. *remainderFits says whether the remainder has a record.
inline bool modelFloorDivide(const ZarnTimeValue& a, const ZarnTimeValue& b, std::int64_t* quotient,
                             ZarnTimeValue* remainder, bool* remainderFits) {
  const Big d = Big::micros(b.seconds, b.microseconds);
  if (d.isZero()) return false;
  const Big x = Big::micros(a.seconds, a.microseconds);
  const Big q = roundedQuotient(x, d, kModelDown);
  *remainderFits = normalFormOfBig(x - q * d, remainder);
  if (!q.fitsInt64()) return false;
  *quotient = q.toInt64();
  return true;
}

// The floor form: whole seconds toward minus infinity and the microseconds
// after them, in [0, 1e6); false where those seconds leave int64_t.
inline bool modelFloorForm(const ZarnTimeValue& v, std::int64_t* seconds, std::int32_t* micros) {
  const Big million = Big::fromInt64(1000000);
  const Big x = Big::micros(v.seconds, v.microseconds);
  const Big q = roundedQuotient(x, million, kModelDown);
  if (!q.fitsInt64()) return false;
  *seconds = q.toInt64();
  *micros = static_cast<std::int32_t>((x - q * million).toInt64());
  return true;
}

// sec + nanosec / 1e9 truncated toward zero to whole microseconds.
inline ZarnTimeValue modelFromSecNanosec(std::int32_t sec, std::uint32_t nanosec) {
  const Big nanos = Big::fromInt64(sec) * Big::fromInt64(1000000000) + Big::fromUint64(nanosec);
  ZarnTimeValue out{};
  normalFormOfBig(roundedQuotient(nanos, Big::fromInt64(1000), kModelTowardZero), &out);
  return out;
}

// A finite double as mantissa x 2^exponent, both exact (std::frexp and
// std::ldexp do not round).
inline void modelDoubleParts(double x, std::int64_t* mantissa, int* exponent) {
  int e = 0;
  const double fraction = std::frexp(x, &e);
  *mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
  *exponent = e - 53;
}

// The exact value of a double rounded to whole microseconds by mode; false
// for a NaN, an infinity or a value outside the record's range.
inline bool modelFromSeconds(double x, int mode, ZarnTimeValue* out) {
  if (std::isnan(x) || std::isinf(x)) return false;
  std::int64_t mantissa = 0;
  int exponent = 0;
  modelDoubleParts(x, &mantissa, &exponent);
  const Big micros = Big::fromInt64(mantissa) * Big::fromInt64(1000000);
  if (exponent >= 0) {
    if (exponent > 100) return false;  // far beyond 2^64 s
    return normalFormOfBig(micros * Big::powerOfTwo(exponent), out);
  }
  if (-exponent < 180) {
    return normalFormOfBig(roundedQuotient(micros, Big::powerOfTwo(-exponent), mode), out);
  }
  // Below 2^-100 us: zero, or one microsecond away from zero upward or down.
  const bool up = mode == kModelUp && x > 0;
  const bool down = mode == kModelDown && x < 0;
  *out = ZarnTimeValue{0, up ? 1 : down ? -1 : 0};
  return true;
}

// Whether d is the double nearest the quantity of v (a tie to the one with
// an even mantissa): |x - d| against its two neighbours', exactly, all
// scaled by 2^shift to whole numbers.
inline bool modelIsNearestDouble(double d, const ZarnTimeValue& v) {
  const Big x = Big::micros(v.seconds, v.microseconds);
  if (x.isZero()) return d == 0.0;
  const double candidates[] = {d, std::nextafter(d, -INFINITY), std::nextafter(d, INFINITY)};
  std::int64_t mantissas[3] = {};
  int exponents[3] = {};
  int lowest = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::isinf(candidates[i])) return false;
    modelDoubleParts(candidates[i], &mantissas[i], &exponents[i]);
    if (exponents[i] < lowest) lowest = exponents[i];
  }
  const Big scaledX = x * Big::powerOfTwo(-lowest);
  Big distance[3];
  for (int i = 0; i < 3; ++i) {
    const Big scaledD = Big::fromInt64(mantissas[i]) * Big::fromInt64(1000000) *
                        Big::powerOfTwo(exponents[i] - lowest);
    distance[i] = (scaledX - scaledD).magnitude();
  }
  for (int i = 1; i < 3; ++i) {
    const int c = distance[0].compare(distance[i]);
    if (c > 0) return false;
    // A tie goes to the even mantissa (frexp's 53 bits: the last is the ulp's).
    if (c == 0 && (mantissas[0] & 1) != 0) return false;
  }
  return true;
}

// The duration text of a quantity, as the interface describes it.
inline std::string modelDurationText(const ZarnTimeValue& v) {
  const Big x = Big::micros(v.seconds, v.microseconds);
  if (x.isZero()) return "0s";
  std::string text = x.negative() ? "-" : "";
  Big seconds;
  Big micros;
  x.magnitude().divMod(Big::fromInt64(1000000), &seconds, &micros);
  const std::int64_t us = micros.toInt64();
  // The digits of a fraction of `width` digits, without trailing zeros.
  const auto fraction = [](std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    return "." + digits;
  };
  if (!seconds.isZero()) {
    Big hours;
    Big rest;
    seconds.divMod(Big::fromInt64(3600), &hours, &rest);
    const std::int64_t r = rest.toInt64();
    if (!hours.isZero()) text += hours.decimalMagnitude() + "h";
    if (!hours.isZero() || r >= 60) text += std::to_string(r / 60) + "m";
    text += std::to_string(r % 60);
    if (us != 0) text += fraction(us, 6);
    return text + "s";
  }
  if (us >= 1000) {
    text += std::to_string(us / 1000);
    if (us % 1000 != 0) text += fraction(us % 1000, 3);
    return text + "ms";
  }
  return text + std::to_string(us) + "us";
}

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
