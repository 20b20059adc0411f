// SPDX-License-Identifier: MIT
// Time values as text: decimal seconds ("-1.500000") and RFC 3339 UTC
// stamps, written and read, with the proleptic Gregorian calendar they need.
// The writers take a value that is not normal as its normal form, by the
// arithmetic of zarn/util/internal/TimeArithmetic.h; the readers store the
// normal form of what they read.

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeArithmetic.h>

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

// Writes v in decimal without leading zeros; returns the end.
char* putDecimal(char* p, std::uint64_t v) {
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
}  // extern "C"
