// SPDX-License-Identifier: MIT
// The exact operations of the C interface that refuse what does not fit:
// checked sums and differences, rounding to a unit, floor division, the
// canonical timespec and timeval, the seconds and nanoseconds of messages,
// and floating seconds. Each takes the exact quantity of any record and on
// failure writes nothing. The integer arithmetic is inline in
// zarn/util/internal/TimeRounding.h, which TimeValue's saturating functions
// share; the duration text is in TimeValueText.cpp.

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeRounding.h>
#include <zarn/util/internal/TimeScaling.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

using zarn::util::internal::Exact;
using zarn::util::internal::FloorDivision;
using zarn::util::internal::FloorForm;
using zarn::util::internal::isZero;
using zarn::util::internal::Magnitude;
using zarn::util::internal::magnitudeOfAny;
using zarn::util::internal::Scaled;
using zarn::util::internal::Wide;

bool knownMode(int mode) { return mode >= 0 && mode <= zarn::util::internal::kRoundNearest; }

int store(ZarnTimeValue* out, const Exact& e) {
  if (!e.fits) return 1;
  *out = e.value;
  return 0;
}

int checkedSum(ZarnTimeValue* out, const ZarnTimeValue* a, const ZarnTimeValue* b, bool subtract) {
  if (out == nullptr || a == nullptr || b == nullptr) return 1;
  const Magnitude mb = magnitudeOfAny(*b);
  const Scaled s = zarn::util::internal::sumOfMagnitudes(
      magnitudeOfAny(*a), subtract ? zarn::util::internal::negated(mb) : mb);
  if (!s.fits) return 1;
  *out = zarn::util::internal::recordOf(s.magnitude);
  return 0;
}

// Whether v lies within the range of T, a signed integer of at most 64 bits.
template <typename T>
bool fitsIn(std::int64_t v) {
  static_assert(std::numeric_limits<T>::is_signed && sizeof(T) <= sizeof(std::int64_t),
                "a signed type of at most 64 bits");
  return static_cast<std::int64_t>(static_cast<T>(v)) == v;
}

// The layouts of struct timeval and struct timespec for a caller whose
// time_t is 64 bits wide, as TimeValueC.cpp has them: a tv_nsec written as
// one int64_t is right on either byte order.
struct Timeval64 {
  std::int64_t tv_sec;
  std::int64_t tv_usec;
};
struct Timespec64 {
  std::int64_t tv_sec;
  std::int64_t tv_nsec;
};

template <typename Timespec>
int toCanonicalTimespec(Timespec* ts, const ZarnTimeValue* value) {
  if (ts == nullptr || value == nullptr) return 1;
  const FloorForm f = zarn::util::internal::floorForm<false>(*value);
  if (!f.fits || !fitsIn<decltype(ts->tv_sec)>(f.seconds)) return 1;
  ts->tv_sec = static_cast<decltype(ts->tv_sec)>(f.seconds);
  ts->tv_nsec = static_cast<decltype(ts->tv_nsec)>(f.micros) * 1000;
  return 0;
}

template <typename Timeval>
int toCanonicalTimeval(Timeval* tv, const ZarnTimeValue* value) {
  if (tv == nullptr || value == nullptr) return 1;
  const FloorForm f = zarn::util::internal::floorForm<false>(*value);
  if (!f.fits || !fitsIn<decltype(tv->tv_sec)>(f.seconds)) return 1;
  tv->tv_sec = static_cast<decltype(tv->tv_sec)>(f.seconds);
  tv->tv_usec = static_cast<decltype(tv->tv_usec)>(f.micros);
  return 0;
}

// The few operations on 128-bit counts that the floating conversions need
// beside TimeScaling.h's.
int bitLength(const Wide& w) {
  if (w.high != 0) return 128 - __builtin_clzll(w.high);
  return w.low == 0 ? 0 : 64 - __builtin_clzll(w.low);
}
Wide shiftedLeft(const Wide& w, int shift) {  // 0 <= shift < 128, no bit lost
  if (shift == 0) return w;
  if (shift >= 64) return Wide{w.low << (shift - 64), 0};
  return Wide{(w.high << shift) | (w.low >> (64 - shift)), w.low << shift};
}
Wide shiftedRight(const Wide& w, int shift) {  // 0 <= shift < 128
  if (shift == 0) return w;
  if (shift >= 64) return Wide{0, w.high >> (shift - 64)};
  return Wide{w.high >> shift, (w.low >> shift) | (w.high << (64 - shift))};
}
Wide lowBits(const Wide& w, int count) {  // w mod 2^count, 0 < count < 128
  if (count >= 64) {
    return Wide{count == 64 ? 0 : w.high & ((std::uint64_t{1} << (count - 64)) - 1), w.low};
  }
  return Wide{0, w.low & ((std::uint64_t{1} << count) - 1)};
}
Wide powerOfTwo(int k) {  // 0 <= k < 128
  return k >= 64 ? Wide{std::uint64_t{1} << (k - 64), 0} : Wide{0, std::uint64_t{1} << k};
}
// n / d and n % d for d below 2^32, where the quotient is below 2^64.
std::uint64_t quotientBySmall(const Wide& n, std::uint32_t d, std::uint64_t* rest) {
  const std::uint32_t limbs[] = {
      static_cast<std::uint32_t>(n.high >> 32), static_cast<std::uint32_t>(n.high),
      static_cast<std::uint32_t>(n.low >> 32), static_cast<std::uint32_t>(n.low)};
  std::uint64_t r = 0;
  std::uint64_t q = 0;
  for (const std::uint32_t limb : limbs) {
    const std::uint64_t current = (r << 32) | limb;
    q = (q << 32) | (current / d);
    r = current % d;
  }
  *rest = r;
  return q;
}

constexpr std::uint64_t kMantissaBits = 52;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;

}  // namespace

extern "C" {

// Declared here for the 64-bit time_t layout, as in TimeValueC.cpp: the
// header routes such a caller to these, exported on every platform.
ZARN_UTIL_API int zarnTimeValueToCanonicalTimespec64(Timespec64* ts, const ZarnTimeValue* value);
ZARN_UTIL_API int zarnTimeValueToCanonicalTimeval64(Timeval64* tv, const ZarnTimeValue* value);

int zarnTimeValueCheckedSum(ZarnTimeValue* out, const ZarnTimeValue* a, const ZarnTimeValue* b) {
  return checkedSum(out, a, b, false);
}

int zarnTimeValueCheckedDifference(ZarnTimeValue* out, const ZarnTimeValue* a,
                                   const ZarnTimeValue* b) {
  return checkedSum(out, a, b, true);
}

int zarnTimeValueRound(ZarnTimeValue* out, const ZarnTimeValue* value, const ZarnTimeValue* unit,
                       int mode) {
  if (out == nullptr || value == nullptr || unit == nullptr || !knownMode(mode)) return 1;
  const Magnitude u = magnitudeOfAny(*unit);
  if (u.negative || isZero(u)) return 1;
  return store(out, zarn::util::internal::roundToUnit<false>(*value, *unit, mode));
}

int zarnTimeValueFloorDivide(int64_t* quotient, ZarnTimeValue* remainder, const ZarnTimeValue* a,
                             const ZarnTimeValue* b) {
  if (quotient == nullptr || a == nullptr || b == nullptr) return 1;
  if (isZero(magnitudeOfAny(*b))) return 1;
  const FloorDivision f = zarn::util::internal::floorDivision<false>(*a, *b);
  if (!f.quotientFits || (remainder != nullptr && !f.remainder.fits)) return 1;
  *quotient = f.quotient;
  if (remainder != nullptr) *remainder = f.remainder.value;
  return 0;
}

int zarnTimeValueToCanonicalTimespec(struct timespec* ts, const ZarnTimeValue* value) {
  return toCanonicalTimespec(ts, value);
}

int zarnTimeValueToCanonicalTimeval(struct timeval* tv, const ZarnTimeValue* value) {
  return toCanonicalTimeval(tv, value);
}

int zarnTimeValueToCanonicalTimespec64(Timespec64* ts, const ZarnTimeValue* value) {
  return toCanonicalTimespec(ts, value);
}

int zarnTimeValueToCanonicalTimeval64(Timeval64* tv, const ZarnTimeValue* value) {
  return toCanonicalTimeval(tv, value);
}

int zarnTimeValueToSecNanosec(int32_t* sec, uint32_t* nanosec, const ZarnTimeValue* value) {
  if (sec == nullptr || nanosec == nullptr || value == nullptr) return 1;
  std::int32_t s = 0;
  std::uint32_t n = 0;
  if (!zarn::util::internal::toSecNanosec<false>(*value, &s, &n)) return 1;
  *sec = s;
  *nanosec = n;
  return 0;
}

int zarnTimeValueFromSecNanosec(ZarnTimeValue* out, int32_t sec, uint32_t nanosec) {
  if (out == nullptr) return 1;
  *out = zarn::util::internal::fromSecNanosec(sec, nanosec);
  return 0;
}

int zarnTimeValueFromSeconds(ZarnTimeValue* out, double seconds, int mode) {
  if (out == nullptr || !knownMode(mode)) return 1;
  // The double's fields: |seconds| = mantissa x 2^exponent exactly.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> kMantissaBits) & 0x7ff);
  if (biased == 0x7ff) return 1;  // an infinity or a NaN
  std::uint64_t mantissa = bits & kMantissaMask;
  int exponent = -1074;  // a subnormal's
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << kMantissaBits;
    exponent = biased - 1075;
  }
  // Its microseconds, mantissa x 1e6 x 2^exponent: the whole part, and the
  // rest against half a microsecond.
  const Wide micros = zarn::util::internal::wideMicros(mantissa, 0);  // below 2^73
  Wide whole{0, 0};
  bool inexact = false;
  bool beyondHalf = false;
  bool atHalf = false;
  if (exponent >= 0) {
    if (exponent > 11) return 1;  // 2^64 s or more: a normal mantissa is 2^52 or more
    whole = shiftedLeft(micros, exponent);
  } else if (exponent > -127) {
    const int shift = -exponent;
    whole = shiftedRight(micros, shift);
    const Wide rest = lowBits(micros, shift);
    const Wide half = powerOfTwo(shift - 1);
    inexact = !zarn::util::internal::wideIsZero(rest);
    beyondHalf = zarn::util::internal::wideLess(half, rest);
    atHalf = !beyondHalf && !zarn::util::internal::wideLess(rest, half);
  } else {
    inexact = mantissa != 0;  // below 2^-54 us, far less than half of one
  }
  if (zarn::util::internal::stepsAway(mode, negative, inexact, beyondHalf, atHalf,
                                      (whole.low & 1u) != 0)) {
    whole = zarn::util::internal::wideAdd(whole, Wide{0, 1});
  }
  return store(out, zarn::util::internal::exactOfWide(whole, negative));
}

int zarnTimeValueToSeconds(double* seconds, const ZarnTimeValue* value) {
  if (seconds == nullptr || value == nullptr) return 1;
  const Magnitude m = magnitudeOfAny(*value);
  const Wide n = zarn::util::internal::wideMicros(m.seconds, m.micros);  // below 2^85
  const int length = bitLength(n);
  if (length == 0) {
    *seconds = 0.0;
    return 0;
  }
  // n / 1e6 is (n / 15625) x 2^-6. The quotient q of n x 2^shift by 15625,
  // with shift chosen to give it 56 or 57 bits, and whether the division
  // left a rest; then q rounded to 53 bits, ties to even.
  const int shift = 70 - length;
  std::uint64_t rest = 0;
  std::uint64_t q = 0;
  if (shift >= 0) {
    q = quotientBySmall(shiftedLeft(n, shift), 15625u, &rest);
  } else {
    q = quotientBySmall(n, 15625u << -shift, &rest);
  }
  const int drop = 64 - __builtin_clzll(q) - 53;
  std::uint64_t mantissa = q >> drop;
  const std::uint64_t low = q & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (low > half || (low == half && (rest != 0 || (mantissa & 1u) != 0))) mantissa += 1;
  // mantissa x 2^(drop - shift - 6), at most 2^53 x 2^(drop - shift - 6): exact.
  const double magnitude = std::ldexp(static_cast<double>(mantissa), drop - shift - 6);
  *seconds = m.negative ? -magnitude : magnitude;
  return 0;
}

}  // extern "C"
