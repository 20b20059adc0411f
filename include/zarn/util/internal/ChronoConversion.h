/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the arithmetic behind TimeValue::fromChrono, exact
// for every count. Not an interface of its own: names here may change in
// any release.
//
// An integer count of ticks of N seconds, or of 1/D second, is split into
// whole seconds and the microseconds of the rest, each truncated toward
// zero, on the magnitude in 64 bits: no step can overflow, and only a value
// outside the record's range saturates. A floating count takes the
// standard's arithmetic (what std::chrono::duration_cast to microseconds
// computes) wherever that is defined; beyond it, the count's exact value,
// taken apart into an integer mantissa and a power of two, is scaled in a
// small fixed-width integer.
#ifndef ZARN_UTIL_INTERNAL_CHRONOCONVERSION_H
#define ZARN_UTIL_INTERNAL_CHRONOCONVERSION_H

#include <zarn/util/TimeValueC.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ratio>
#include <type_traits>

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

const std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;

// Returns the value of a magnitude and a sign, saturated beyond the record's
// range: {INT64_MAX, 999999} above, {INT64_MIN, -999999} below; -2^63 s and
// the microseconds below it fit.
inline ZarnTimeValue fromMagnitude(bool negative, std::uint64_t seconds, std::uint32_t micros) {
  ZarnTimeValue v;
  if (negative ? seconds > kTwoTo63 : seconds >= kTwoTo63) {
    v.seconds = negative ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    v.microseconds = negative ? -999999 : 999999;
    return v;
  }
  // 0 - 2^63 is INT64_MIN's image: two's complement, as everywhere else.
  v.seconds = static_cast<std::int64_t>(negative ? 0 - seconds : seconds);
  v.microseconds =
      negative ? -static_cast<std::int32_t>(micros) : static_cast<std::int32_t>(micros);
  return v;
}

// Returns floor(a * m / d) for a < d < 2^63 without a wider type: it builds
// the product bit by bit of m and keeps its remainder below d.
inline std::uint64_t mulDivFloor(std::uint64_t a, std::uint32_t m, std::uint64_t d) {
  std::uint64_t q = 0;
  std::uint64_t r = 0;
  for (int bit = 31; bit >= 0; --bit) {
    q <<= 1;
    r <<= 1;
    if (r >= d) {
      r -= d;
      q += 1;
    }
    if ((m >> bit) & 1u) {
      r += a;
      if (r >= d) {
        r -= d;
        q += 1;
      }
    }
  }
  return q;
}

// Returns the microseconds in rest / D second (rest < D), truncated.
template <std::intmax_t D>
std::uint32_t microsOfRest(std::uint64_t rest) {
  const std::uint64_t den = static_cast<std::uint64_t>(D);
  if (den % 1000000 == 0) return static_cast<std::uint32_t>(rest / (den / 1000000));
  if (den <= std::numeric_limits<std::uint64_t>::max() / 1000000) {
    return static_cast<std::uint32_t>(rest * 1000000 / den);
  }
  return static_cast<std::uint32_t>(mulDivFloor(rest, 1000000, den));
}

// These split an integer count into its sign and its magnitude in 64 bits.
template <class Rep>
bool isNegative(Rep count, std::true_type /*signed*/) {
  return count < 0;
}
template <class Rep>
bool isNegative(Rep /*count*/, std::false_type /*unsigned*/) {
  return false;
}
template <class Rep>
void signAndMagnitude(Rep count, bool* negative, std::uint64_t* magnitude) {
  static_assert(std::is_integral<Rep>::value && sizeof(Rep) <= sizeof(std::uint64_t),
                "an integer count of at most 64 bits");
  *negative = isNegative(count, std::is_signed<Rep>());
  const std::uint64_t image = static_cast<std::uint64_t>(count);  // two's complement
  *magnitude = *negative ? 0 - image : image;
}

// Converts count ticks of N seconds.
template <class Rep, std::intmax_t N>
ZarnTimeValue fromWholeSecondTicks(Rep count) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  signAndMagnitude(count, &negative, &magnitude);
  const std::uint64_t n = static_cast<std::uint64_t>(N);
  // A product above 2^63 saturates either way; one test spares the overflow.
  if (magnitude > kTwoTo63 / n) return fromMagnitude(negative, kTwoTo63 + 1, 0);
  return fromMagnitude(negative, magnitude * n, 0);
}

// Converts count ticks of 1/D second, D > 1: the whole seconds always fit.
template <class Rep, std::intmax_t D>
ZarnTimeValue fromFractionTicks(Rep count) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  signAndMagnitude(count, &negative, &magnitude);
  const std::uint64_t den = static_cast<std::uint64_t>(D);
  return fromMagnitude(negative, magnitude / den, microsOfRest<D>(magnitude % den));
}

// A fixed-width unsigned integer of 256 bits, in 32-bit limbs, least
// significant first: enough for a mantissa of up to 113 bits times a tick's
// numerator and 10^6, or for a floating count beyond 2^63 microseconds.
class Unsigned256 {
 public:
  static const int kLimbs = 8;

  Unsigned256() : limbs_() {}

  void setLimb(int i, std::uint32_t v) { limbs_[i] = v; }

  // *this *= m, modulo 2^256 (the callers keep the product in range).
  void multiply(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint64_t p = std::uint64_t{limbs_[i]} * m + carry;
      limbs_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
  }
  void multiply(std::uint64_t m) {
    Unsigned256 high = *this;
    multiply(static_cast<std::uint32_t>(m));
    high.multiply(static_cast<std::uint32_t>(m >> 32));
    high.shiftLeft(32);
    add(high);
  }
  void add(const Unsigned256& o) {
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint64_t s = std::uint64_t{limbs_[i]} + o.limbs_[i] + carry;
      limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
  }
  void shiftLeft(int bits) {  // 0 <= bits
    for (int i = kLimbs - 1; i >= 0; --i) limbs_[i] = bitsAt(i * 32 - bits);
  }
  void shiftRight(int bits) {  // 0 <= bits
    for (int i = 0; i < kLimbs; ++i) limbs_[i] = bitsAt(i * 32 + bits);
  }
  // *this = floor(*this / d) for 0 < d < 2^63; returns the remainder.
  std::uint64_t divide(std::uint64_t d) {
    std::uint64_t r = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      std::uint32_t q = 0;
      for (int bit = 31; bit >= 0; --bit) {
        r = (r << 1) | ((limbs_[i] >> bit) & 1u);
        q <<= 1;
        if (r >= d) {
          r -= d;
          q |= 1u;
        }
      }
      limbs_[i] = q;
    }
    return r;
  }
  // The value if it is below 2^64, else 2^64 - 1 (which the callers read as
  // out of range).
  std::uint64_t saturatedLow64() const {
    for (int i = 2; i < kLimbs; ++i) {
      if (limbs_[i] != 0) return std::numeric_limits<std::uint64_t>::max();
    }
    return (std::uint64_t{limbs_[1]} << 32) | limbs_[0];
  }

 private:
  // The 32 bits starting at bit position `from`; bits outside are zero.
  std::uint32_t bitsAt(int from) const {
    std::uint64_t v = 0;
    for (int k = 0; k < 2; ++k) {
      const int limb = (from >= 0 ? from / 32 : (from - 31) / 32) + k;
      if (limb >= 0 && limb < kLimbs) v |= std::uint64_t{limbs_[limb]} << (32 * k);
    }
    const int offset = from - (from >= 0 ? from / 32 : (from - 31) / 32) * 32;
    return static_cast<std::uint32_t>(v >> offset);
  }

  std::uint32_t limbs_[kLimbs];
};

// Converts a finite, non-NaN floating count of ticks of num/den second to
// its exact value, truncated toward zero to microseconds and saturated.
template <class F>
ZarnTimeValue fromFloatingExact(F count, std::uint64_t num, std::uint64_t den) {
  const bool negative = count < 0;
  const F magnitude = negative ? -count : count;
  // Far beyond the range, by an approximation good to a few units in the
  // last place: saturated without the exact arithmetic. (An infinity too.)
  const long double approxSeconds = static_cast<long double>(magnitude) *
                                    static_cast<long double>(num) / static_cast<long double>(den);
  if (!(approxSeconds < 36893488147419103232.0L)) return fromMagnitude(negative, kTwoTo63 + 1, 0);
  // magnitude = mantissa * 2^exponent, the mantissa an integer of at most
  // `digits` bits, taken 32 bits at a time (every step is exact).
  const int digits = std::numeric_limits<F>::digits;
  int exponent = 0;
  F fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
  exponent -= digits;
  Unsigned256 value;
  const int limbCount = (digits + 31) / 32;
  for (int i = limbCount - 1; i >= 0; --i) {
    // The next 32 bits of the mantissa, from the top; the first step takes
    // what is left over a whole number of limbs.
    const int bits = i == limbCount - 1 ? digits - 32 * (limbCount - 1) : 32;
    fraction = std::ldexp(fraction, bits);
    const F whole = std::floor(fraction);
    value.setLimb(i, static_cast<std::uint32_t>(whole));
    fraction -= whole;
  }
  // Microseconds: mantissa * num * 10^6 * 2^exponent / den, floored.
  value.multiply(num);
  value.multiply(std::uint32_t{1000000});
  if (exponent >= 0) {
    value.shiftLeft(exponent);
    value.divide(den);
  } else {
    value.divide(den);  // floor(floor(a / b) / c) is floor(a / (b c))
    value.shiftRight(-exponent);
  }
  const std::uint32_t micros = static_cast<std::uint32_t>(value.divide(1000000));
  return fromMagnitude(negative, value.saturatedLow64(), micros);
}

// Computes what duration_cast<microseconds> computes: the count in the
// common type CR, times the ratio's numerator, divided by its denominator,
// leaving out a step whose factor is 1. On 32-bit x86 with x87 math, where
// the compiler may keep intermediates in 80 bits, gcc computes it in SSE2,
// so that every step is rounded to CR as the standard's arithmetic is.
#if defined(__i386__) && defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#if defined(__clang__)
#define ZARN_UTIL_ROUNDED_FP __attribute__((target("sse2"), noinline))
#else
#define ZARN_UTIL_ROUNDED_FP __attribute__((target("sse2,fpmath=sse"), noinline))
#endif
#else
#define ZARN_UTIL_ROUNDED_FP
#endif
template <class CR, class CF>
ZARN_UTIL_ROUNDED_FP CR standardMicros(CR count) {
  if (CF::num == 1 && CF::den == 1) return count;
  if (CF::den == 1) return count * static_cast<CR>(CF::num);
  if (CF::num == 1) return count / static_cast<CR>(CF::den);
  return count * static_cast<CR>(CF::num) / static_cast<CR>(CF::den);
}
#undef ZARN_UTIL_ROUNDED_FP

// Converts a floating count of ticks of Period.
template <class Rep, class Period>
ZarnTimeValue fromFloatingTicks(Rep count) {
  typedef std::ratio_divide<Period, std::micro> CF;
  typedef typename std::common_type<Rep, std::chrono::microseconds::rep, std::intmax_t>::type CR;
  const CR x = standardMicros<CR, CF>(static_cast<CR>(count));
  ZarnTimeValue v = ZarnTimeValue();
  if (x != x) return v;  // NaN
  // Where the conversion to the 64-bit count is defined: [-2^63, 2^63).
  const CR limit = static_cast<CR>(9223372036854775808.0L);
  if (x >= -limit && x < limit) {
    const long long total = static_cast<long long>(x);
    v.seconds = total / 1000000;
    v.microseconds = static_cast<std::int32_t>(total % 1000000);
    return v;
  }
  return fromFloatingExact(count, static_cast<std::uint64_t>(Period::num),
                           static_cast<std::uint64_t>(Period::den));
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_CHRONOCONVERSION_H
