/**
 * @file TimeValue.h
 * @brief A C++ value class over the time values of TimeValueC.h, with
 *        operators, `std::chrono` conversions and the text forms.
 *
 * Header-only: it adds no name to the library's interface. It needs C++11
 * or later.
 */
#ifndef ZARN_UTIL_TIMEVALUE_H
#define ZARN_UTIL_TIMEVALUE_H

#include <zarn/util/TimeValueC.h>

#include <boost/optional.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <ratio>
#include <string>
#include <type_traits>

namespace zarn {
namespace util {

/**
 * A time stamp or signed duration of 64-bit seconds and 32-bit
 * microseconds, always in the normal form of TimeValueC.h: -1.5 s is
 * {-1, -500000}. It has exactly the size and layout of ::ZarnTimeValue.
 *
 * Arithmetic wraps as the C functions do (modulo 2^64 s, in normal form);
 * nothing here throws but the text conversions' allocation of a string.
 * Comparisons order by time.
 *
 * Example:
 * @code
 * const TimeValue start = TimeValue::monotonic();
 * // ... work ...
 * if (TimeValue::monotonic() - start > TimeValue::fromChrono(std::chrono::milliseconds(250))) {
 *   // timed out
 * }
 * @endcode
 */
class TimeValue {
 public:
  /** Zero: {0, 0}. */
  TimeValue() noexcept : value_() {}
  /** The normal form of @p seconds + @p microseconds / 1000000. */
  TimeValue(std::int64_t seconds, std::int32_t microseconds) noexcept : value_() {
    value_.seconds = seconds;
    value_.microseconds = microseconds;
    zarnTimeValueNormalize(&value_);
  }
  /** The normal form of @p value. */
  explicit TimeValue(const ZarnTimeValue& value) noexcept : value_(value) {
    zarnTimeValueNormalize(&value_);
  }

  /** Whole seconds, with the sign of the quantity. */
  std::int64_t seconds() const noexcept { return value_.seconds; }
  /** The part below one second, in (-1000000, 1000000), with the sign of the quantity. */
  std::int32_t microseconds() const noexcept { return value_.microseconds; }
  /** The same value as a C record. */
  ZarnTimeValue toC() const noexcept { return value_; }

  /** The wall clock (zarnTimeValueGetNow()): for stamps. */
  static TimeValue now() noexcept {
    TimeValue t;
    zarnTimeValueGetNow(&t.value_);
    return t;
  }
  /** The monotonic clock (zarnTimeValueGetMonotonic()): for ages and timeouts. */
  static TimeValue monotonic() noexcept {
    TimeValue t;
    zarnTimeValueGetMonotonic(&t.value_);
    return t;
  }

  /** Adds @p other, as zarnTimeValueSum(). */
  TimeValue& operator+=(const TimeValue& other) noexcept {
    zarnTimeValueSum(&value_, &other.value_);
    return *this;
  }
  /** Subtracts @p other, as zarnTimeValueDifference(). */
  TimeValue& operator-=(const TimeValue& other) noexcept {
    zarnTimeValueDifference(&value_, &other.value_);
    return *this;
  }
  /** The sum, as zarnTimeValueSum(). */
  friend TimeValue operator+(TimeValue a, const TimeValue& b) noexcept { return a += b; }
  /** The difference, as zarnTimeValueDifference(). */
  friend TimeValue operator-(TimeValue a, const TimeValue& b) noexcept { return a -= b; }
  /** Zero minus @p a; the negation of {INT64_MIN, 0} wraps to itself. */
  friend TimeValue operator-(const TimeValue& a) noexcept { return TimeValue() - a; }

  /** Equal fields, which for normal forms is equal time. */
  friend bool operator==(const TimeValue& a, const TimeValue& b) noexcept {
    return zarnTimeValueCmp(&a.value_, &b.value_) == 0;
  }
  /** Not operator==. */
  friend bool operator!=(const TimeValue& a, const TimeValue& b) noexcept { return !(a == b); }
  /** Earlier (or shorter). */
  friend bool operator<(const TimeValue& a, const TimeValue& b) noexcept {
    return zarnTimeValueCmp(&a.value_, &b.value_) < 0;
  }
  /** Not later. */
  friend bool operator<=(const TimeValue& a, const TimeValue& b) noexcept { return !(b < a); }
  /** Later (or longer). */
  friend bool operator>(const TimeValue& a, const TimeValue& b) noexcept { return b < a; }
  /** Not earlier. */
  friend bool operator>=(const TimeValue& a, const TimeValue& b) noexcept { return !(a < b); }

  /**
   * The value in microseconds, saturated to the range of
   * `std::chrono::microseconds` (about +-292 000 years) beyond it.
   */
  std::chrono::microseconds toChrono() const noexcept {
    typedef std::chrono::microseconds::rep Rep;
    const Rep maxSeconds = std::numeric_limits<Rep>::max() / 1000000;
    const Rep maxMicros = std::numeric_limits<Rep>::max() % 1000000;
    const Rep minSeconds = std::numeric_limits<Rep>::min() / 1000000;  // toward zero
    const Rep minMicros = std::numeric_limits<Rep>::min() % 1000000;
    if (value_.seconds > maxSeconds ||
        (value_.seconds == maxSeconds && value_.microseconds > maxMicros)) {
      return std::chrono::microseconds::max();
    }
    if (value_.seconds < minSeconds ||
        (value_.seconds == minSeconds && value_.microseconds < minMicros)) {
      return std::chrono::microseconds::min();
    }
    return std::chrono::microseconds(static_cast<Rep>(value_.seconds) * 1000000 +
                                     value_.microseconds);
  }

  /**
   * A `std::chrono::duration` truncated toward zero to whole microseconds,
   * saturated to the range of a ::ZarnTimeValue beyond it (NaN gives zero).
   * The tick must be a whole number of seconds or a fraction 1/N of one, as
   * for every standard duration. Example: `fromChrono(std::chrono::
   * nanoseconds(-1500))` is {0, -1}.
   */
  template <class Rep, class Period>
  static TimeValue fromChrono(std::chrono::duration<Rep, Period> d) noexcept {
    static_assert(Period::num == 1 || Period::den == 1,
                  "the tick must be N seconds or 1/N of a second");
    typedef std::integral_constant<int, std::is_floating_point<Rep>::value ? kFloatingTicks
                                        : Period::den == 1                 ? kWholeSecondTicks
                                                                           : kFractionTicks>
        Kind;
    return fromCount(d.count(), Period(), Kind());
  }

  /** The stamp as a `std::chrono::system_clock` time point, saturated to its range. */
  std::chrono::system_clock::time_point toSystemClock() const noexcept {
    typedef std::chrono::system_clock::duration Duration;
    return std::chrono::system_clock::time_point(saturatingCast<Duration>(toChrono()));
  }
  /** The stamp of a `std::chrono::system_clock` time point, truncated to microseconds. */
  static TimeValue fromSystemClock(std::chrono::system_clock::time_point t) noexcept {
    return fromChrono(t.time_since_epoch());
  }

  /** The decimal text of zarnTimeValueFormat(): "-1.500000". */
  std::string toString() const {
    char text[ZARN_TIME_VALUE_TEXT_SIZE];
    zarnTimeValueFormat(text, sizeof text, &value_);
    return std::string(text);
  }
  /** The RFC 3339 text of zarnTimeValueFormatUtc(), or empty outside the years 0000 to 9999. */
  std::string toUtcString() const {
    char text[ZARN_TIME_VALUE_TEXT_SIZE];
    if (zarnTimeValueFormatUtc(text, sizeof text, &value_) != 0) return std::string();
    return std::string(text);
  }
  /** The value of a decimal text as zarnTimeValueParse() reads it, or empty. */
  static boost::optional<TimeValue> parse(const std::string& text) {
    return fromText(text, zarnTimeValueParse);
  }
  /** The stamp of an RFC 3339 text as zarnTimeValueParseUtc() reads it, or empty. */
  static boost::optional<TimeValue> parseUtc(const std::string& text) {
    return fromText(text, zarnTimeValueParseUtc);
  }

  /** Prints toString(). */
  friend std::ostream& operator<<(std::ostream& os, const TimeValue& t) {
    return os << t.toString();
  }

 private:
  static boost::optional<TimeValue> fromText(const std::string& text,
                                             int (*read)(ZarnTimeValue*, const char*)) {
    // A NUL inside the string would end the text early: refuse it.
    if (text.find('\0') != std::string::npos) return boost::none;
    TimeValue t;
    if (read(&t.value_, text.c_str()) != 0) return boost::none;
    return t;
  }

  static TimeValue saturated(bool negative) noexcept {
    TimeValue t;
    t.value_.seconds = negative ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
    t.value_.microseconds = negative ? -999999 : 999999;
    return t;
  }

  enum { kWholeSecondTicks, kFractionTicks, kFloatingTicks };

  // Whole seconds from a count of ticks of N seconds, saturated.
  template <class Rep, std::intmax_t N>
  static TimeValue fromCount(Rep count, std::ratio<N, 1>,
                             std::integral_constant<int, kWholeSecondTicks>) noexcept {
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / N;
    if (count > 0 && static_cast<std::uintmax_t>(count) > static_cast<std::uintmax_t>(limit)) {
      return saturated(false);
    }
    if (std::is_signed<Rep>::value && static_cast<std::intmax_t>(count) < -limit) {
      return saturated(true);
    }
    return TimeValue(static_cast<std::int64_t>(count) * N, 0);
  }
  // Seconds and microseconds from a count of ticks of 1/D second, each
  // truncated toward zero.
  template <class Rep, std::intmax_t D>
  static TimeValue fromCount(Rep count, std::ratio<1, D>,
                             std::integral_constant<int, kFractionTicks>) noexcept {
    typedef
        typename std::conditional<std::is_signed<Rep>::value, std::intmax_t, std::uintmax_t>::type
            Wide;
    const Wide whole = static_cast<Wide>(count) / D;
    const Wide rest = static_cast<Wide>(count) % D;  // with the sign of count
    if (count > 0 && static_cast<std::uintmax_t>(whole) >
                         static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max())) {
      return saturated(false);
    }
    return TimeValue(static_cast<std::int64_t>(whole), microsOf<D>(rest));
  }
  // rest / D seconds, |rest| < D, in microseconds truncated toward zero:
  // exact whenever D is a multiple of 1000000 or rest * 1000000 fits.
  template <std::intmax_t D, class Wide>
  static std::int32_t microsOf(Wide rest) noexcept {
    const std::intmax_t limit = std::numeric_limits<std::intmax_t>::max() / 1000000;
    const Wide perMicro = static_cast<Wide>(D >= 1000000 ? D / 1000000 : 1);
    return static_cast<std::int32_t>(
        D % 1000000 == 0 || D > limit ? rest / perMicro : rest * 1000000 / static_cast<Wide>(D));
  }
  // A floating-point count of ticks of N/D second, truncated toward zero.
  template <class Rep, class Period>
  static TimeValue fromCount(Rep count, Period,
                             std::integral_constant<int, kFloatingTicks>) noexcept {
    const long double seconds = static_cast<long double>(count) *
                                static_cast<long double>(Period::num) /
                                static_cast<long double>(Period::den);
    if (seconds != seconds) return TimeValue();
    const long double whole = std::trunc(seconds);
    // 2^63 as a long double: every whole number below it converts exactly.
    const long double limit = 9223372036854775808.0L;
    if (whole >= limit) return saturated(false);
    if (whole < -limit) return saturated(true);
    return TimeValue(static_cast<std::int64_t>(whole),
                     static_cast<std::int32_t>(std::trunc((seconds - whole) * 1000000.0L)));
  }

  // A duration converted to a finer or coarser one, saturated to its range.
  template <class To>
  static To saturatingCast(std::chrono::microseconds d) noexcept {
    typedef std::chrono::duration<long double, typename To::period> Wide;
    const long double count = std::chrono::duration_cast<Wide>(d).count();
    if (count >= static_cast<long double>(To::max().count())) return To::max();
    if (count <= static_cast<long double>(To::min().count())) return To::min();
    return std::chrono::duration_cast<To>(d);
  }

  ZarnTimeValue value_;
};

static_assert(sizeof(TimeValue) == sizeof(ZarnTimeValue), "TimeValue is a ZarnTimeValue");

}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_TIMEVALUE_H
