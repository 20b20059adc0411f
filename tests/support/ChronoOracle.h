/* SPDX-License-Identifier: MIT */
// Exact expected values for TimeValue::fromChrono, computed apart from the
// library's own method: integer counts with 128-bit products and a binary
// search for the microseconds; floating counts from the C library's exact
// decimal expansion of the count, scaled in decimal digits. Portable to
// targets without a native 128-bit type.
#ifndef ZARN_UTIL_TESTS_CHRONOORACLE_H
#define ZARN_UTIL_TESTS_CHRONOORACLE_H

#include <zarn/util/TimeValueC.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

namespace zarn_test {

// The value of a magnitude and a sign, saturated as the record's range
// requires: -2^63 s and the microseconds below it fit, +2^63 s does not.
inline ZarnTimeValue saturatedValue(bool negative, bool tooLarge, std::uint64_t seconds,
                                    std::uint32_t micros) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  if (tooLarge || seconds > top || (!negative && seconds == top)) {
    return negative ? ZarnTimeValue{std::numeric_limits<std::int64_t>::min(), -999999}
                    : ZarnTimeValue{std::numeric_limits<std::int64_t>::max(), 999999};
  }
  const auto s = static_cast<std::int64_t>(negative ? 0 - seconds : seconds);
  const auto us = static_cast<std::int32_t>(micros);
  return ZarnTimeValue{s, negative ? -us : us};
}

// a * b as 128 bits, from 32-bit pieces.
struct U128 {
  std::uint64_t hi, lo;
};
inline U128 multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  return U128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
              (middle << 32) | (p00 & 0xffffffffu)};
}
inline bool lessOrEqual(const U128& a, const U128& b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo);
}

template <class Rep>
void magnitudeOf(Rep count, bool* negative, std::uint64_t* magnitude) {
  *negative = std::is_signed<Rep>::value && count < Rep(0);
  *magnitude =
      *negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

// count ticks of n seconds.
template <class Rep>
ZarnTimeValue expectedWhole(Rep count, std::uint64_t n) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  magnitudeOf(count, &negative, &magnitude);
  const U128 product = multiply(magnitude, n);
  return saturatedValue(negative, product.hi != 0, product.lo, 0);
}

// count ticks of 1/d second: the largest number of microseconds m with
// m * d <= rest * 10^6.
template <class Rep>
ZarnTimeValue expectedFraction(Rep count, std::uint64_t d) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  magnitudeOf(count, &negative, &magnitude);
  const std::uint64_t rest = magnitude % d;
  const U128 target = multiply(rest, 1000000);
  std::uint32_t low = 0, high = 1000000;  // m in [low, high)
  while (high - low > 1) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (lessOrEqual(multiply(mid, d), target)) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return saturatedValue(negative, false, magnitude / d, low);
}

// Decimal digits, most significant first, with a point after `whole` of them.
struct Decimal {
  std::string digits;
  std::size_t whole;
};

// The exact decimal expansion of a finite floating value's magnitude, as
// printf writes it: every binary fraction ends within 200 decimal digits of
// the point for the values the tests take past the standard's range.
template <class F>
Decimal exactDecimal(F value) {
  char text[6000];
  const long double magnitude = value < 0 ? -static_cast<long double>(value) : value;
  const int n = std::snprintf(text, sizeof text, "%.200Lf", magnitude);
  const std::string s(text, static_cast<std::size_t>(n));
  const std::size_t point = s.find('.');
  return Decimal{s.substr(0, point) + s.substr(point + 1), point};
}

inline Decimal timesSmall(const Decimal& d, std::uint64_t m) {  // m < 2^60
  std::string out(d.digits.size() + 20, '0');
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < d.digits.size(); ++i) {
    const std::size_t from = d.digits.size() - 1 - i;
    // One digit times m plus a carry below 10 m: at most 10 * 2^60 < 2^64.
    const std::uint64_t p = static_cast<std::uint64_t>(d.digits[from] - '0') * m + carry;
    out[out.size() - 1 - i] = static_cast<char>('0' + p % 10);
    carry = p / 10;
  }
  for (std::size_t i = d.digits.size(); carry != 0; ++i) {
    out[out.size() - 1 - i] = static_cast<char>('0' + carry % 10);
    carry /= 10;
  }
  return Decimal{out, d.whole + 20};
}

inline Decimal dividedBySmall(const Decimal& d, std::uint64_t m) {  // m < 2^60
  std::string out;
  std::uint64_t rem = 0;
  for (const char c : d.digits) {
    rem = rem * 10 + static_cast<std::uint64_t>(c - '0');
    out += static_cast<char>('0' + rem / m);
    rem %= m;
  }
  // More digits than the six below the point that count.
  for (int i = 0; i < 8; ++i) {
    rem *= 10;
    out += static_cast<char>('0' + rem / m);
    rem %= m;
  }
  return Decimal{out, d.whole};
}

// The exact value of a floating count of ticks of num/den second (one of
// the two is 1), truncated to microseconds and saturated.
template <class F>
ZarnTimeValue expectedFloating(F count, std::uint64_t num, std::uint64_t den) {
  Decimal d = exactDecimal(count);
  if (num != 1) d = timesSmall(d, num);
  if (den != 1) d = dividedBySmall(d, den);
  std::size_t first = 0;
  while (first + 1 < d.whole && d.digits[first] == '0') ++first;
  const std::string whole = d.digits.substr(first, d.whole - first);
  const std::string micros = (d.digits.substr(d.whole) + "000000").substr(0, 6);
  const bool tooLarge = whole.size() > 19 || (whole.size() == 19 && whole > "9223372036854775808");
  const std::uint64_t seconds = tooLarge ? 0 : std::stoull(whole);
  return saturatedValue(count < 0, tooLarge, seconds,
                        static_cast<std::uint32_t>(std::stoul(micros)));
}

}  // namespace zarn_test

#endif  // ZARN_UTIL_TESTS_CHRONOORACLE_H
