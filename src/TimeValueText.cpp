// SPDX-License-Identifier: MIT
// Time values as text: decimal seconds ("-1.500000") and RFC 3339 UTC
// stamps, written and read, with the proleptic Gregorian calendar they need,
// and durations with units ("1h2m3.5s"). The writers of the first two take
// a value that is not normal as its normal form, by the arithmetic of
// zarn/util/internal/TimeArithmetic.h, and the duration's writer its exact
// quantity; the readers store the normal form of what they read.

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeArithmetic.h>
#include <zarn/util/internal/TimeRounding.h>
#include <zarn/util/internal/TimeScaling.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using zarn::util::internal::fixSigns;
using zarn::util::internal::kMicrosPerSecond;

void normalize(ZarnTimeValue* v) {
  *v = zarn::util::internal::normalForm(v->seconds, v->microseconds);
}

constexpr const char* kDigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v (< 100) as two digits.
inline char* putTwo(char* p, std::uint32_t v) {
  std::memcpy(p, kDigitPairs + std::size_t{2} * v, 2);
  return p + 2;
}

// Writes v (< 10^6) as six digits.
inline char* putSix(char* p, std::uint32_t v) {
  p = putTwo(p, v / 10000);
  p = putTwo(p, v / 100 % 100);
  return putTwo(p, v % 100);
}

// Writes v in decimal without leading zeros; returns the end. Inlined into
// each writer, so that under _FORTIFY_SOURCE its copy is checked against
// the writer's buffer.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline char*
putDecimal(char* p, std::uint64_t v) {
  std::array<char, 20> digits{};
  char* const end = digits.data() + digits.size();
  char* d = end;
  while (v >= 100) {
    d -= 2;
    std::memcpy(d, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    d -= 2;
    std::memcpy(d, kDigitPairs + 2 * v, 2);
  } else {
    *--d = static_cast<char>('0' + v);
  }
  const auto n = static_cast<std::size_t>(end - d);
  std::memcpy(p, d, n);
  return p + n;
}

// Copies the text built in a local buffer out, NUL included, if it fits.
int copyOutIfItFits(char* text, std::size_t size, const char* built, const char* end) {
  const auto length = static_cast<std::size_t>(end - built);
  if (size <= length) return 1;
  std::memcpy(text, built, length);
  text[length] = '\0';
  return 0;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly n digits at p into *out.
bool readDigits(const char* p, int n, std::uint32_t* out) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (!isDigit(p[i])) return false;
    v = v * 10 + static_cast<std::uint32_t>(p[i] - '0');
  }
  *out = v;
  return true;
}

// Reads the digits of a fraction as microseconds: the first six count, the
// rest are read and dropped (which truncates toward the past). Returns the
// end, or nullptr when there is no digit or, with a limit, more than
// maxDigits of them.
const char* readFraction(const char* p, int maxDigits, std::int32_t* micros) {
  std::int32_t v = 0;
  int n = 0;
  for (; n < 6 && isDigit(*p); ++p, ++n) v = v * 10 + (*p - '0');
  if (n == 0) return nullptr;
  for (int k = n; k < 6; ++k) v *= 10;
  const char* const end = p;
  while (isDigit(*p)) ++p;
  if (maxDigits != 0 && p - end > maxDigits - 6) return nullptr;
  *micros = v;
  return p;
}

// These convert a date of the proleptic Gregorian calendar to days since
// 1970-01-01, and back (the algorithms of H. Hinnant's chrono-compatible
// date library).
std::int64_t daysFromCivil(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<std::uint32_t>(year - era * 400);
  const std::uint32_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  std::uint32_t month;
  std::uint32_t day;
};

Civil civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<std::uint32_t>(days - era * 146097);
  const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint32_t mp = (5 * doy + 2) / 153;
  const std::uint32_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::uint32_t month = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

std::uint32_t daysInMonth(std::int64_t year, std::uint32_t month) {
  static const std::uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Writes v (< 100) without a leading zero.
inline char* putSmall(char* p, std::uint32_t v) {
  if (v >= 10) return putTwo(p, v);
  *p = static_cast<char>('0' + v);
  return p + 1;
}

// Writes a fraction of `digits` digits (6 or 3) without its trailing zeros,
// after a point; nothing for zero.
char* putFraction(char* p, std::uint32_t v, int digits) {
  if (v == 0) return p;
  *p++ = '.';
  if (digits == 6) {
    p = putSix(p, v);
  } else {
    *p++ = static_cast<char>('0' + v / 100);
    p = putTwo(p, v % 100);
  }
  while (p[-1] == '0') --p;
  return p;
}

// A duration's term: a number with its unit, as microseconds, each unit
// being u x 10^power of them.
struct DurationUnit {
  std::uint32_t u;
  int power;
};

constexpr std::uint64_t kPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

// Whole numbers of a duration: read in 64 bits up to 19 digits, beyond in
// two halves, and refused from 2^88 on, far past any sum that fits.
constexpr std::uint64_t kWholeHighLimit = std::uint64_t{1} << 24;

// Reads one term of a duration at p: its microseconds into *micros; returns
// the end, or nullptr where it is no term or no whole number of
// microseconds. Reads no character past a NUL.
const char* readDurationTerm(const char* p, zarn::util::internal::Wide* micros) {
  using zarn::util::internal::Wide;
  if (!isDigit(*p)) return nullptr;
  std::uint64_t whole = 0;
  int n = 0;
  for (; n < 19 && isDigit(*p); ++p, ++n) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
  Wide wide{0, whole};
  for (; isDigit(*p); ++p) {
    // x 10 as x 8 + x 2, then the digit.
    const Wide eight{(wide.high << 3) | (wide.low >> 61), wide.low << 3};
    const Wide two{(wide.high << 1) | (wide.low >> 63), wide.low << 1};
    wide = zarn::util::internal::wideAdd(zarn::util::internal::wideAdd(eight, two),
                                         Wide{0, static_cast<std::uint64_t>(*p - '0')});
    if (wide.high >= kWholeHighLimit) return nullptr;
  }
  // The fraction: its first ten digits count; a digit other than zero
  // beyond them makes no whole number of microseconds with any unit.
  std::uint64_t fraction = 0;
  int digits = 0;
  if (*p == '.') {
    ++p;
    if (!isDigit(*p)) return nullptr;
    for (; isDigit(*p); ++p) {
      if (digits < 10) {
        fraction = fraction * 10 + static_cast<std::uint64_t>(*p - '0');
        ++digits;
      } else if (*p != '0') {
        return nullptr;
      }
    }
    while (digits > 0 && fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
  }
  DurationUnit unit{1, 6};
  if (*p == 'h') {
    unit = DurationUnit{3600, 6};
    p += 1;
  } else if (*p == 'm') {
    const bool milli = p[1] == 's';
    unit = milli ? DurationUnit{1, 3} : DurationUnit{60, 6};
    p += milli ? 2 : 1;
  } else if (*p == 's') {
    p += 1;
  } else if (*p == 'u' && p[1] == 's') {
    unit = DurationUnit{1, 0};
    p += 2;
  } else if (*p == '\xc2' && p[1] == '\xb5' && p[2] == 's') {
    unit = DurationUnit{1, 0};
    p += 3;
  } else {
    return nullptr;
  }
  // The fraction's microseconds, fraction / 10^digits x u x 10^power, below
  // one unit.
  std::uint64_t fractionMicros = 0;
  if (digits <= unit.power) {
    fractionMicros = fraction * unit.u * kPowersOfTen[unit.power - digits];
  } else {
    const std::uint64_t scaledFraction = fraction * unit.u;  // below 2^46
    const std::uint64_t divisor = kPowersOfTen[digits - unit.power];
    if (scaledFraction % divisor != 0) return nullptr;
    fractionMicros = scaledFraction / divisor;
  }
  // The whole number's, below 2^88 x 2^32: in one multiplication where
  // they fit in 64 bits, as common values do.
  const std::uint64_t perUnit = unit.u * kPowersOfTen[unit.power];  // below 2^32
  std::uint64_t product = 0;
  if (wide.high == 0 && !__builtin_mul_overflow(wide.low, perUnit, &product)) {
    *micros = zarn::util::internal::wideAdd(Wide{0, product}, Wide{0, fractionMicros});
    return p;
  }
  const std::uint64_t lowPart = (wide.low & 0xffffffffu) * perUnit;
  const std::uint64_t midPart = (wide.low >> 32) * perUnit;
  const std::uint64_t low = lowPart + (midPart << 32);
  const Wide total{wide.high * perUnit + (midPart >> 32) + (low < lowPart ? 1u : 0u), low};
  *micros = zarn::util::internal::wideAdd(total, Wide{0, fractionMicros});
  return p;
}

constexpr std::int64_t kSecondsPerDay = 86400;
// 0000-01-01T00:00:00Z and 10000-01-01T00:00:00Z in seconds since the epoch.
constexpr std::int64_t kFirstUtcSecond = -62167219200;
constexpr std::int64_t kEndUtcSecond = 253402300800;

}  // namespace

extern "C" {

int zarnTimeValueFormat(char* text, size_t size, const ZarnTimeValue* value) {
  if (text == nullptr || value == nullptr) return 1;
  ZarnTimeValue v = *value;
  normalize(&v);
  std::array<char, ZARN_TIME_VALUE_TEXT_SIZE> built{};
  char* p = built.data();
  const bool negative = v.seconds < 0 || v.microseconds < 0;
  // The magnitude in the unsigned domain, where -INT64_MIN is defined.
  auto whole = static_cast<std::uint64_t>(v.seconds);
  auto fraction = static_cast<std::uint32_t>(v.microseconds);
  if (negative) {
    *p++ = '-';
    whole = 0 - whole;
    fraction = 0 - fraction;
  }
  p = putDecimal(p, whole);
  *p++ = '.';
  p = putSix(p, fraction);
  return copyOutIfItFits(text, size, built.data(), p);
}

int zarnTimeValueParse(ZarnTimeValue* value, const char* text) {
  if (value == nullptr || text == nullptr) return 1;
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!isDigit(*p)) return 1;
  // The magnitude of the whole seconds, refusing more than 2^63 (which fits
  // only with a minus).
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t whole = 0;
  for (; isDigit(*p); ++p) {
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (whole > (kLimit - digit) / 10) return 1;
    whole = whole * 10 + digit;
  }
  std::int32_t micros = 0;
  if (*p == '.') {
    p = readFraction(p + 1, 6, &micros);
    if (p == nullptr) return 1;
  }
  if (*p != '\0') return 1;
  if (whole == kLimit && !negative) return 1;
  // Both fields take the quantity's sign: the normal form as it stands.
  value->seconds = static_cast<std::int64_t>(negative ? 0 - whole : whole);
  value->microseconds = negative ? -micros : micros;
  return 0;
}

int zarnTimeValueFormatUtc(char* text, size_t size, const ZarnTimeValue* stamp) {
  if (text == nullptr || stamp == nullptr) return 1;
  ZarnTimeValue v = *stamp;
  normalize(&v);
  if (v.seconds < kFirstUtcSecond || v.seconds >= kEndUtcSecond) return 1;
  // Whole seconds toward the past, and the microseconds after them.
  std::int64_t seconds = v.seconds;
  std::int32_t micros = v.microseconds;
  if (micros < 0) {
    seconds -= 1;
    micros += kMicrosPerSecond;
    if (seconds < kFirstUtcSecond) return 1;
  }
  const std::int64_t shifted = seconds - kFirstUtcSecond;  // non-negative from here
  const std::int64_t days = shifted / kSecondsPerDay + kFirstUtcSecond / kSecondsPerDay;
  const auto secondOfDay = static_cast<std::uint32_t>(shifted % kSecondsPerDay);
  const Civil date = civilFromDays(days);
  const auto year = static_cast<std::uint32_t>(date.year);

  std::array<char, ZARN_TIME_VALUE_TEXT_SIZE> built{};
  char* p = putTwo(built.data(), year / 100);
  p = putTwo(p, year % 100);
  *p++ = '-';
  p = putTwo(p, date.month);
  *p++ = '-';
  p = putTwo(p, date.day);
  *p++ = 'T';
  p = putTwo(p, secondOfDay / 3600);
  *p++ = ':';
  p = putTwo(p, secondOfDay / 60 % 60);
  *p++ = ':';
  p = putTwo(p, secondOfDay % 60);
  *p++ = '.';
  p = putSix(p, static_cast<std::uint32_t>(micros));
  *p++ = 'Z';
  return copyOutIfItFits(text, size, built.data(), p);
}

int zarnTimeValueParseUtc(ZarnTimeValue* stamp, const char* text) {
  if (stamp == nullptr || text == nullptr) return 1;
  const char* p = text;
  std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readDigits(p, 4, &year) || p[4] != '-' || !readDigits(p + 5, 2, &month) || p[7] != '-' ||
      !readDigits(p + 8, 2, &day) || (p[10] != 'T' && p[10] != 't') ||
      !readDigits(p + 11, 2, &hour) || p[13] != ':' || !readDigits(p + 14, 2, &minute) ||
      p[16] != ':' || !readDigits(p + 17, 2, &second)) {
    return 1;
  }
  p += 19;
  // Second 60 is a leap second; whether it falls where RFC 3339 places one
  // is known only once the offset is applied.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return 1;
  }
  std::int32_t micros = 0;
  if (*p == '.') {
    p = readFraction(p + 1, 0, &micros);
    if (p == nullptr) return 1;
  }
  std::int64_t offset = 0;
  if (*p == 'Z' || *p == 'z') {
    ++p;
  } else if (*p == '+' || *p == '-') {
    std::uint32_t offsetHours = 0, offsetMinutes = 0;
    if (!readDigits(p + 1, 2, &offsetHours) || p[3] != ':' ||
        !readDigits(p + 4, 2, &offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
      return 1;
    }
    offset = std::int64_t{offsetHours} * 3600 + std::int64_t{offsetMinutes} * 60;
    if (*p == '-') offset = -offset;
    p += 6;
  } else {
    return 1;
  }
  if (*p != '\0') return 1;
  // Local time minus its offset is UTC; the fraction counts forward.
  const bool leap = second == 60;
  std::int64_t seconds = daysFromCivil(year, month, day) * kSecondsPerDay +
                         std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 +
                         (leap ? 59 : second) - offset;
  if (leap) {
    // Only 23:59:60 UTC on the last day of a month, read as the first second
    // of the next day: the UTC time as second 59 must end a month's last day.
    const std::int64_t shifted = seconds - kFirstUtcSecond + 2 * kSecondsPerDay;  // >= 0
    const std::int64_t nextDay =
        shifted / kSecondsPerDay + (kFirstUtcSecond / kSecondsPerDay - 2) + 1;
    if (shifted % kSecondsPerDay != kSecondsPerDay - 1 || civilFromDays(nextDay).day != 1) {
      return 1;
    }
    seconds += 1;
  }
  fixSigns(seconds, micros);
  stamp->seconds = seconds;
  stamp->microseconds = micros;
  return 0;
}
int zarnTimeValueFormatDuration(char* text, size_t size, const ZarnTimeValue* value) {
  if (text == nullptr || value == nullptr) return 1;
  const zarn::util::internal::Magnitude m = zarn::util::internal::magnitudeOfAny(*value);
  std::array<char, ZARN_TIME_VALUE_DURATION_TEXT_SIZE> built{};
  char* p = built.data();
  if (m.negative) *p++ = '-';
  if (m.seconds != 0) {
    const std::uint64_t hours = m.seconds / 3600;
    const auto rest = static_cast<std::uint32_t>(m.seconds % 3600);
    if (hours != 0) {
      p = putDecimal(p, hours);
      *p++ = 'h';
    }
    if (hours != 0 || rest >= 60) {
      p = putSmall(p, rest / 60);
      *p++ = 'm';
    }
    p = putSmall(p, rest % 60);
    p = putFraction(p, m.micros, 6);
    *p++ = 's';
  } else if (m.micros >= 1000) {
    p = putDecimal(p, m.micros / 1000);
    p = putFraction(p, m.micros % 1000, 3);
    *p++ = 'm';
    *p++ = 's';
  } else if (m.micros != 0) {
    p = putDecimal(p, m.micros);
    *p++ = 'u';
    *p++ = 's';
  } else {
    *p++ = '0';
    *p++ = 's';
  }
  return copyOutIfItFits(text, size, built.data(), p);
}

int zarnTimeValueParseDuration(ZarnTimeValue* value, const char* text) {
  using zarn::util::internal::Wide;
  if (value == nullptr || text == nullptr) return 1;
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (p[0] == '0' && p[1] == '\0') {
    *value = ZarnTimeValue{0, 0};
    return 0;
  }
  if (*p == '\0') return 1;
  // The sum's magnitude in microseconds, refused once its seconds pass
  // 2^64 - 1: below 2^84, so that adding any term cannot overflow.
  Wide total{0, 0};
  while (*p != '\0') {
    Wide term{0, 0};
    p = readDurationTerm(p, &term);
    if (p == nullptr) return 1;
    total = zarn::util::internal::wideAdd(total, term);
    if (total.high >= zarn::util::internal::kMicrosPerSecondWide) return 1;
  }
  const zarn::util::internal::Exact e = zarn::util::internal::exactOfWide(total, negative);
  if (!e.fits) return 1;
  *value = e.value;
  return 0;
}
}  // extern "C"
