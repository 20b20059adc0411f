// SPDX-License-Identifier: MIT
// Time value arithmetic, conversions and clocks.
//
// The arithmetic itself is inline in zarn/util/internal/TimeArithmetic.h,
// which the C++ class uses too: there the representation, the reference
// normalisation and its fast path are described. What follows are the
// exported C functions over it, the conversions to and from the platform's
// records, and the clocks. The text forms are in TimeValueText.cpp.

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeArithmetic.h>
#include <zarn/util/internal/TimeScaling.h>

#include <cstdint>
#include <ctime>

namespace {

using zarn::util::internal::fixSigns;
using zarn::util::internal::isZero;
using zarn::util::internal::Magnitude;
using zarn::util::internal::magnitudeOfAny;
using zarn::util::internal::product;
using zarn::util::internal::Ratio;
using zarn::util::internal::ratio;
using zarn::util::internal::recordOf;
using zarn::util::internal::Scaled;
using zarn::util::internal::signedCount;
using zarn::util::internal::wrapAdd64;

// Kept out of line, so that zarnTimeValueNormalize()'s test of a value
// already normal needs no registers saved.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void normalize(ZarnTimeValue* v) {
  *v = zarn::util::internal::normalForm(v->seconds, v->microseconds);
}

// The layout of struct timeval for a caller whose time_t is 64 bits wide:
// glibc's with _TIME_BITS=64 on a 32-bit platform, and the platform's own on
// a 64-bit one.
struct Timeval64 {
  std::int64_t tv_sec;
  std::int64_t tv_usec;
};

// Copies without normalising; a tv_sec narrower than 64 bits keeps the low
// bits of the seconds.
template <typename Timeval>
void toTimeval(Timeval* tv, const ZarnTimeValue* value) {
  tv->tv_sec = static_cast<decltype(tv->tv_sec)>(value->seconds);
  tv->tv_usec = static_cast<decltype(tv->tv_usec)>(value->microseconds);
}

// Widens tv_sec with its sign and takes the low 32 bits of tv_usec.
template <typename Timeval>
void fromTimeval(ZarnTimeValue* value, const Timeval* tv) {
  value->seconds = static_cast<std::int64_t>(tv->tv_sec);
  value->microseconds = static_cast<std::int32_t>(tv->tv_usec);
  normalize(value);
}

// The layout of struct timespec for a caller whose time_t is 64 bits wide.
// On a 32-bit platform glibc's tv_nsec is a long beside 32 bits of padding;
// written as one int64_t it stays correct on either byte order, and read
// back through a long it yields just the caller's tv_nsec.
struct Timespec64 {
  std::int64_t tv_sec;
  std::int64_t tv_nsec;
};

constexpr std::int32_t kNanosPerMicro = 1000;
constexpr std::int64_t kNanosPerSecond = 1000000000;

// Copies without normalising: tv_sec as for timeval, tv_nsec = micros * 1000,
// wrapping where tv_nsec is 32 bits wide.
template <typename Timespec>
void toTimespec(Timespec* ts, const ZarnTimeValue* value) {
  ts->tv_sec = static_cast<decltype(ts->tv_sec)>(value->seconds);
  const auto nanos = static_cast<std::int64_t>(value->microseconds) * kNanosPerMicro;
  ts->tv_nsec = static_cast<decltype(ts->tv_nsec)>(static_cast<long>(nanos));
}

// Carries the whole seconds of the nanoseconds, truncates the rest toward
// zero to microseconds, then normalises.
void fromSecondsAndNanos(ZarnTimeValue* value, std::int64_t seconds, std::int64_t nanos) {
  std::int64_t s = wrapAdd64(seconds, nanos / kNanosPerSecond);
  auto micros = static_cast<std::int32_t>((nanos % kNanosPerSecond) / kNanosPerMicro);
  fixSigns(s, micros);
  value->seconds = s;
  value->microseconds = micros;
}

template <typename Timespec>
void fromTimespec(ZarnTimeValue* value, const Timespec* ts) {
  fromSecondsAndNanos(value, static_cast<std::int64_t>(ts->tv_sec), static_cast<long>(ts->tv_nsec));
}

// The quantity of any value, seconds x 10^9 + microseconds x 1000 exactly,
// into *nanos; false, writing nothing, where it lies outside int64_t. The
// value is brought to its normal form first, with overflow of the seconds
// detected rather than wrapped: both parts then have one sign, so the
// product of the seconds overflows only where the quantity does.
bool toNanoseconds(std::int64_t* nanos, const ZarnTimeValue* value) {
  using zarn::util::internal::kMicrosPerSecond;
  std::int64_t seconds = 0;
  if (__builtin_add_overflow(value->seconds, value->microseconds / kMicrosPerSecond, &seconds)) {
    return false;
  }
  std::int32_t micros = value->microseconds % kMicrosPerSecond;
  fixSigns(seconds, micros);
  std::int64_t whole = 0;
  std::int64_t total = 0;
  if (__builtin_mul_overflow(seconds, kNanosPerSecond, &whole) ||
      __builtin_add_overflow(whole, std::int64_t{micros} * kNanosPerMicro, &total)) {
    return false;
  }
  *nanos = total;
  return true;
}

}  // namespace

extern "C" {

// The entry points that TimeValueC.h routes a 64-bit-time_t caller to on a
// 32-bit platform. They are exported on every platform, so that the
// interface is the same everywhere.
ZARN_UTIL_API void zarnTimeValueToStructTimeval64(Timeval64* tv, const ZarnTimeValue* value);
ZARN_UTIL_API void zarnStructTimevalToTimeValue64(ZarnTimeValue* value, const Timeval64* tv);
ZARN_UTIL_API void zarnTimeValueToStructTimespec64(Timespec64* ts, const ZarnTimeValue* value);
ZARN_UTIL_API void zarnStructTimespecToTimeValue64(ZarnTimeValue* value, const Timespec64* ts);

void zarnTimeValueNormalize(ZarnTimeValue* value) {
  // A value in normal form is left as it is; one that the test may refuse
  // (micros of 995329 or more in magnitude, {negative, 0}) takes the full
  // path, which writes a normal value back unchanged.
  if (zarn::util::internal::surelyNormal(value->seconds, value->microseconds)) return;
  normalize(value);
}

void zarnTimeValueSum(ZarnTimeValue* a, const ZarnTimeValue* b) {
  zarn::util::internal::sumInto(a, *a, *b);
}

void zarnTimeValueDifference(ZarnTimeValue* a, const ZarnTimeValue* b) {
  zarn::util::internal::differenceInto(a, *a, *b);
}

std::int32_t zarnTimeValueCmp(const ZarnTimeValue* a, const ZarnTimeValue* b) {
  return zarn::util::internal::compare(*a, *b);
}

void zarnTimeValueToStructTimeval(struct timeval* tv, const ZarnTimeValue* value) {
  toTimeval(tv, value);
}

void zarnStructTimevalToTimeValue(ZarnTimeValue* value, const struct timeval* tv) {
  fromTimeval(value, tv);
}

void zarnTimeValueToStructTimeval64(Timeval64* tv, const ZarnTimeValue* value) {
  toTimeval(tv, value);
}

void zarnStructTimevalToTimeValue64(ZarnTimeValue* value, const Timeval64* tv) {
  fromTimeval(value, tv);
}

void zarnTimeValueGetNow(ZarnTimeValue* value) {
  // The clock's status is not examined; a call that fails without writing
  // leaves the zeroed record, the epoch.
  struct timeval now = {};
  (void)gettimeofday(&now, nullptr);
  zarnStructTimevalToTimeValue(value, &now);
}

void zarnTimeValueGetMonotonic(ZarnTimeValue* value) {
  struct timespec now = {};
  (void)clock_gettime(CLOCK_MONOTONIC, &now);
  fromTimespec(value, &now);
}

void zarnTimeValueGetBootTime(ZarnTimeValue* value) {
  struct timespec now = {};
  (void)clock_gettime(CLOCK_BOOTTIME, &now);
  fromTimespec(value, &now);
}

void zarnNanosecondsToTimeValue(ZarnTimeValue* value, int64_t nanoseconds) {
  fromSecondsAndNanos(value, 0, nanoseconds);
}

int zarnTimeValueToNanoseconds(int64_t* nanoseconds, const ZarnTimeValue* value) {
  if (nanoseconds == nullptr || value == nullptr) {
    return 1;
  }
  return toNanoseconds(nanoseconds, value) ? 0 : 1;
}

// The scalings take the exact quantity of any fields, and refuse a result
// that does not fit where TimeValue's operators saturate.
int zarnTimeValueMultiply(ZarnTimeValue* value, int64_t factor) {
  if (value == nullptr) return 1;
  if (zarn::util::internal::shortProduct(*value, factor, value)) return 0;
  const Scaled r = product(magnitudeOfAny(*value), factor);
  if (!r.fits) return 1;
  *value = recordOf(r.magnitude);
  return 0;
}

int zarnTimeValueDivide(ZarnTimeValue* value, int64_t divisor) {
  if (value == nullptr || divisor == 0) return 1;
  if (zarn::util::internal::shortQuotient(*value, divisor, value)) return 0;
  const Scaled r = zarn::util::internal::quotient(magnitudeOfAny(*value), divisor);
  if (!r.fits) return 1;
  *value = recordOf(r.magnitude);
  return 0;
}

int zarnTimeValueRatio(int64_t* quotient, const ZarnTimeValue* a, const ZarnTimeValue* b) {
  if (quotient == nullptr || a == nullptr || b == nullptr) return 1;
  if (zarn::util::internal::shortRatio(*a, *b, quotient)) return 0;
  const Magnitude divisor = magnitudeOfAny(*b);
  if (isZero(divisor)) return 1;
  const Ratio r = ratio(magnitudeOfAny(*a), divisor);
  if (!r.fits) return 1;
  *quotient = signedCount(r);
  return 0;
}

void zarnTimeValueToStructTimespec(struct timespec* ts, const ZarnTimeValue* value) {
  toTimespec(ts, value);
}

void zarnStructTimespecToTimeValue(ZarnTimeValue* value, const struct timespec* ts) {
  fromTimespec(value, ts);
}

void zarnTimeValueToStructTimespec64(Timespec64* ts, const ZarnTimeValue* value) {
  toTimespec(ts, value);
}

void zarnStructTimespecToTimeValue64(ZarnTimeValue* value, const Timespec64* ts) {
  fromTimespec(value, ts);
}

}  // extern "C"
