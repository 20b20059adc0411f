// Time value arithmetic.
//
// Representation: a value stands for seconds + microseconds / 1e6, both
// fields signed; the normal form keeps |microseconds| < 1e6 with the sign of
// the whole quantity, so -2.5 s is stored as {-2, -500000}.
//
// Normalisation follows three steps: divide the microseconds by 1e6
// (truncating), add the quotient to the seconds, then move at most one
// second so that the microseconds take the sign of the seconds as they now
// stand. Every addition of seconds wraps modulo 2^64: it is done on the
// unsigned images, where wrapping is defined, and converted back (two's
// complement, guaranteed by C++20 and by every compiler we support before
// it). So no input reaches undefined behaviour, every result is in normal
// form, and its value is the exact one modulo 2^64 s.
//
// The arithmetic of normalised operands is the hot path: their microseconds
// sum lies within (-2e6, 2e6), and away from zero seconds the result's sign
// is that of the seconds, so the fields are normalised without a branch on
// the microseconds (see normalizeFields).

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

// The last step: with |micros| < 1e6, gives the microseconds the sign of the
// seconds as they stand. One second moves at most, toward zero, so it
// cannot overflow.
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

// Normalises any pair of fields: divide, carry, fix the signs. The quotient
// by a positive constant cannot overflow, and the remainder lies strictly
// inside (-1e6, 1e6) with the sign of the dividend.
void normalizeAny(std::int64_t& seconds, std::int32_t& micros) {
  seconds = wrapAdd64(seconds, micros / kMicrosPerSecond);
  micros %= kMicrosPerSecond;
  fixSigns(seconds, micros);
}

// shifted / 1e6 for shifted < 3e6, by multiplying with 2^50 / 1e6 rounded
// up: the error stays below 1e-9, too small to cross a whole number.
inline std::uint64_t secondsIn(std::uint32_t shifted) {
  return (std::uint64_t{shifted} * 1125899907u) >> 50;
}

// The same result, without a branch on the microseconds, for the sum or
// difference of normalised values away from zero seconds: with seconds >= 2
// and micros in (-1e6, 2e6) the result is positive, so the microseconds
// end in [0, 1e6) after moving 0, 1 or 2 seconds' worth (mirrored for
// seconds <= -2). Other fields, and the rare case where seconds would wrap,
// take the general path.
inline void normalizeFields(std::int64_t& seconds, std::int32_t& micros) {
  constexpr std::uint32_t kOne = kMicrosPerSecond;
  if (seconds > 1) {
    const std::uint32_t shifted = static_cast<std::uint32_t>(micros) + kOne;  // micros + 1e6
    if (shifted < 3 * kOne) {
      const std::uint64_t k = secondsIn(shifted);  // 0, 1 or 2
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(k) - 1);
      if (s > 0) {
        seconds = s;
        micros = static_cast<std::int32_t>(shifted - static_cast<std::uint32_t>(k) * kOne);
        return;
      }
    }
  } else if (seconds < -1) {
    const std::uint32_t shifted = kOne - static_cast<std::uint32_t>(micros);  // 1e6 - micros
    if (shifted < 3 * kOne) {
      const std::uint64_t k = secondsIn(shifted);
      const std::int64_t s = wrapSub64(seconds, static_cast<std::int64_t>(k) - 1);
      if (s < 0) {
        seconds = s;
        micros = -static_cast<std::int32_t>(shifted - static_cast<std::uint32_t>(k) * kOne);
        return;
      }
    }
  }
  normalizeAny(seconds, micros);
}

void normalize(ZarnTimeValue* v) {
  std::int64_t seconds = v->seconds;
  std::int32_t micros = v->microseconds;
  normalizeFields(seconds, micros);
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

void zarnTimeValueNormalize(ZarnTimeValue* value) {
  // A value in normal form is left as it is. The sign test is exact but for
  // a zero field, which may take the full path; that path writes a normal
  // value back unchanged.
  const std::int32_t micros = value->microseconds;
  const std::int64_t seconds = value->seconds;
  if (static_cast<std::uint32_t>(micros) + (kMicrosPerSecond - 1u) < 2u * kMicrosPerSecond - 1u &&
      (seconds ^ micros) >= 0) {
    return;
  }
  normalize(value);
}

void zarnTimeValueSum(ZarnTimeValue* a, const ZarnTimeValue* b) {
  // Both fields of b are read before a is written: a and b may be one record.
  std::int64_t seconds = wrapAdd64(a->seconds, b->seconds);
  std::int32_t micros = wrapAdd32(a->microseconds, b->microseconds);
  normalizeFields(seconds, micros);
  a->seconds = seconds;
  a->microseconds = micros;
}

void zarnTimeValueDifference(ZarnTimeValue* a, const ZarnTimeValue* b) {
  const std::int32_t subtrahend = b->microseconds;
  std::int32_t micros = wrapSub32(a->microseconds, subtrahend);
  std::int64_t seconds = wrapSub64(a->seconds, b->seconds);
  normalizeFields(seconds, micros);
  a->seconds = seconds;
  a->microseconds = micros;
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
