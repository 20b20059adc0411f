// Time value arithmetic.
//
// Representation: a value stands for seconds + microseconds / 1e6, both
// fields signed; the normal form keeps |microseconds| < 1e6 with the sign of
// the whole quantity, so -2.5 s is stored as {-2, -500000}.
//
// All arithmetic is done on the unsigned images of the fields, where
// wrapping modulo 2^64 and 2^32 is defined, and converted back. Converting
// an out-of-range unsigned value to a signed type keeps the low bits in two's
// complement (guaranteed by C++20 and by every compiler we support before it),
// so no input can reach undefined behaviour. Normalisation yields the normal
// form of the exact quantity that the fields stand for, with the whole
// seconds reduced modulo 2^64; in range this is the plain normal form.

#include <zarn/util/TimeValueC.h>

#include <cstdint>

namespace {

constexpr std::int32_t kMicrosPerSecond = 1000000;

std::int64_t wrapAdd64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t wrapSub64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

std::int32_t wrapAdd32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

void normalize(ZarnTimeValue* v) {
  // The quotient by a positive constant cannot overflow, and the remainder
  // lies strictly inside (-1e6, 1e6) with the sign of the dividend.
  const std::int32_t quotient = v->microseconds / kMicrosPerSecond;
  std::int32_t micros = v->microseconds % kMicrosPerSecond;
  const std::int64_t before = v->seconds;
  std::int64_t seconds = wrapAdd64(before, quotient);
  // The sign fix needs the sign of the exact sum. It differs from that of
  // the wrapped sum only on overflow, which happens only when both terms
  // share a sign; the exact sum then has the quotient's sign.
  const bool overflowed = (quotient > 0 && seconds < before) || (quotient < 0 && seconds > before);
  const int sign = overflowed ? (quotient > 0 ? 1 : -1) : (seconds > 0) - (seconds < 0);
  // At most one second moves.
  if (sign > 0 && micros < 0) {
    seconds = wrapSub64(seconds, 1);
    micros += kMicrosPerSecond;
  } else if (sign < 0 && micros > 0) {
    seconds = wrapAdd64(seconds, 1);
    micros -= kMicrosPerSecond;
  }
  v->seconds = seconds;
  v->microseconds = micros;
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

}  // namespace

extern "C" {

// The entry points that TimeValueC.h routes a 64-bit-time_t caller to on a
// 32-bit platform. They are exported on every platform, so that the
// interface is the same everywhere.
ZARN_UTIL_API void zarnTimeValueToStructTimeval64(Timeval64* tv, const ZarnTimeValue* value);
ZARN_UTIL_API void zarnStructTimevalToTimeValue64(ZarnTimeValue* value, const Timeval64* tv);

void zarnTimeValueNormalize(ZarnTimeValue* value) { normalize(value); }

void zarnTimeValueSum(ZarnTimeValue* a, const ZarnTimeValue* b) {
  // Read b's fields before writing a: a and b may be one record.
  const std::int64_t seconds = b->seconds;
  const std::int32_t micros = b->microseconds;
  a->seconds = wrapAdd64(a->seconds, seconds);
  a->microseconds = wrapAdd32(a->microseconds, micros);
  normalize(a);
}

void zarnTimeValueDifference(ZarnTimeValue* a, const ZarnTimeValue* b) {
  const std::int64_t seconds = b->seconds;
  const std::int32_t micros = b->microseconds;
  a->seconds = wrapSub64(a->seconds, seconds);
  a->microseconds = wrapSub32(a->microseconds, micros);
  normalize(a);
}

std::int32_t zarnTimeValueCmp(const ZarnTimeValue* a, const ZarnTimeValue* b) {
  if (a->seconds != b->seconds) {
    return a->seconds < b->seconds ? -1 : 1;
  }
  if (a->microseconds != b->microseconds) {
    return a->microseconds < b->microseconds ? -1 : 1;
  }
  return 0;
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

}  // extern "C"
