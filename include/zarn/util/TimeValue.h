/* SPDX-License-Identifier: MIT */
/**
 * @file TimeValue.h
 * @brief A C++ value class over the time values of TimeValueC.h, with
 *        operators, scalings, limits, a hash, `std::chrono` conversions and
 *        the text forms.
 *
 * It adds no name to the library's interface. Its arithmetic and
 * comparisons are inline: the C functions' algorithm
 * (zarn/util/internal/TimeArithmetic.h), specialised for operands in normal
 * form, with the same results; so are its scalings, limits, hash and
 * `std::chrono` conversions, and the saturating and checked sums, the
 * roundings, the floor division, the nanoseconds and the message stamps.
 * Its clocks (now(), monotonic(), bootTime(), deadlineAfter(),
 * remainingUntil()), its floating seconds (fromSeconds(), toSeconds()) and
 * its text forms (toString(), toUtcString(), parse(), parseUtc(),
 * toDurationString(), parseDuration(), `<<`) call the library's C functions.
 * It needs C++11 or later.
 */
#ifndef ZARN_UTIL_TIMEVALUE_H
#define ZARN_UTIL_TIMEVALUE_H

#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/ChronoConversion.h>
#include <zarn/util/internal/TimeArithmetic.h>
#include <zarn/util/internal/TimeRounding.h>
#include <zarn/util/internal/TimeScaling.h>

#include <array>
#include <boost/optional.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <ratio>
#include <string>
#include <type_traits>
#include <utility>

namespace zarn {
namespace util {

/**
 * The directions of a rounding to whole microseconds, for
 * TimeValue::fromSeconds(), numbered as the ZARN_TIME_VALUE_ROUND_ values of
 * TimeValueC.h. @since 1.6
 */
enum class RoundingMode {
  TowardZero = ZARN_TIME_VALUE_ROUND_TOWARD_ZERO, /**< Toward zero: a truncation. */
  Down = ZARN_TIME_VALUE_ROUND_DOWN,              /**< Toward minus infinity: the floor. */
  Up = ZARN_TIME_VALUE_ROUND_UP,                  /**< Toward plus infinity: the ceiling. */
  Nearest = ZARN_TIME_VALUE_ROUND_NEAREST         /**< To the nearest, a tie to the even one. */
};

/**
 * A time stamp or signed duration of 64-bit seconds and 32-bit
 * microseconds, always in the normal form of TimeValueC.h: -1.5 s is
 * {-1, -500000}. It has exactly the size and layout of ::ZarnTimeValue.
 *
 * `+` and `-` wrap as zarnTimeValueSum() and zarnTimeValueDifference() do
 * (modulo 2^64 s, in normal form): the same results as the C functions, at
 * the cost of the C functions, with no range test in the arithmetic that
 * callers do most. The scalings by a whole number (`*`, `/`) and the ratio
 * of two values saturate instead, at max() and min() (INT64_MAX and
 * INT64_MIN for the ratio), as Abseil's infinite durations do where
 * std::chrono leaves overflow undefined: a period scaled past the range
 * stays the farthest time in its direction instead of wrapping to a time of
 * the other sign, so `period * n` itself is never in the past. Adding it to
 * a stamp with `+` still wraps: where `period * n` saturates at max(),
 * `start + period * n` lies far before `start`. For a deadline, the
 * saturating sum `zarn::util::saturatingAdd(a, b)` stays at max(), and so
 * does `TimeValue::deadlineAfter(timeout)`, the monotonic clock plus
 * `timeout`.
 * Nothing here throws but the text conversions' allocation of a string.
 * Comparisons order by time.
 *
 * From C++14 on (with gcc 9 or clang 9 and later) the constructors, the
 * accessors, the arithmetic, the comparisons, the limits and abs() are
 * `constexpr`: `constexpr TimeValue kPeriod(0, 250000);` is a constant, and
 * `kPeriod * 3` one too. Under C++11 the default constructor, the
 * accessors, toC(), the limits and the comparisons are.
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
  constexpr TimeValue() noexcept : value_() {}
  /**
   * The normal form of @p seconds + @p microseconds / 1000000, wrapping as
   * the C functions do where the carry passes INT64_MAX: {INT64_MAX,
   * 1000000} gives {INT64_MIN, 0}. Modulo 2^64 s a value has two normal
   * forms where the sign flips, {INT64_MAX, 500000} and {INT64_MIN,
   * -500000}; the truncating division decides: the quotient of the
   * microseconds (truncated toward zero) goes to the seconds, and the
   * remainder then takes the sign of those seconds, so {INT64_MAX, 500000}
   * stays as it is and {INT64_MAX, 1500000} gives {INT64_MIN + 1, -500000}.
   */
  ZARN_UTIL_CONSTEXPR14 TimeValue(std::int64_t seconds, std::int32_t microseconds) noexcept
      : value_(internal::normalForm(seconds, microseconds)) {}
  /** The normal form of @p value. */
  ZARN_UTIL_CONSTEXPR14 explicit TimeValue(const ZarnTimeValue& value) noexcept
      : TimeValue(value.seconds, value.microseconds) {}

  /** Whole seconds, with the sign of the quantity. */
  constexpr std::int64_t seconds() const noexcept { return value_.seconds; }
  /** The part below one second, in (-1000000, 1000000), with the sign of the quantity. */
  constexpr std::int32_t microseconds() const noexcept { return value_.microseconds; }
  /** The same value as a C record. */
  constexpr ZarnTimeValue toC() const noexcept { return value_; }

  /** The largest value, {INT64_MAX, 999999}: where a scaling saturates above. @since 1.5 */
  static constexpr TimeValue max() noexcept {
    return TimeValue(ZarnTimeValue{std::numeric_limits<std::int64_t>::max(), 999999}, Normal());
  }
  /** The smallest value, {INT64_MIN, -999999}: where a scaling saturates below. @since 1.5 */
  static constexpr TimeValue min() noexcept {
    return TimeValue(ZarnTimeValue{std::numeric_limits<std::int64_t>::min(), -999999}, Normal());
  }
  /** Zero, {0, 0}, as TimeValue() is. @since 1.5 */
  static constexpr TimeValue zero() noexcept { return TimeValue(); }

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
  /** The boot clock (zarnTimeValueGetBootTime()): counts in suspend; the
   * clock of Android's sensor and location stamps. @since 1.4 */
  static TimeValue bootTime() noexcept {
    TimeValue t;
    zarnTimeValueGetBootTime(&t.value_);
    return t;
  }

  // + and - (and unary -) wrap, as zarnTimeValueSum() and
  // zarnTimeValueDifference() do: the same results as the C functions, by
  // the same inline arithmetic, specialised for operands in normal form, and
  // no test of a range in the arithmetic that a caller does most.

  /** Adds @p other, as zarnTimeValueSum(): wraps. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 TimeValue& operator+=(
      const TimeValue& other) noexcept {
    value_ = internal::sumOfNormals(value_, other.value_);
    return *this;
  }
  /** Subtracts @p other, as zarnTimeValueDifference(): wraps. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 TimeValue& operator-=(
      const TimeValue& other) noexcept {
    value_ = internal::differenceOfNormals(value_, other.value_);
    return *this;
  }
  /** The sum, as zarnTimeValueSum(): wraps modulo 2^64 s. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator+(const TimeValue& a, const TimeValue& b) noexcept {
    return TimeValue(internal::sumOfNormals(a.value_, b.value_), Normal());
  }
  /** The difference, as zarnTimeValueDifference(): wraps modulo 2^64 s. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator-(const TimeValue& a, const TimeValue& b) noexcept {
    return TimeValue(internal::differenceOfNormals(a.value_, b.value_), Normal());
  }
  /** Zero minus @p a; the negation of {INT64_MIN, 0} wraps to itself (abs() saturates). */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator-(const TimeValue& a) noexcept {
    return TimeValue() - a;
  }

  // The scalings saturate instead: to max() or min() by the sign of the
  // exact result, where it does not fit or the divisor is zero, as Abseil's
  // infinite durations do (std::chrono leaves such overflow undefined). A
  // period scaled past the range stays the farthest time, in the right
  // direction, rather than wrapping to one of the other sign: a timeout
  // computed as `period * n` never becomes one in the past. `+` wraps all
  // the same, so `start + period * n` does where the product saturates;
  // `zarn::util::saturatingAdd(a, b)` is the sum that saturates. The C functions
  // zarnTimeValueMultiply(), zarnTimeValueDivide() and zarnTimeValueRatio()
  // refuse the same cases instead. All are exact where the result fits,
  // call no function of the library, and never throw.

  /**
   * The exact product, normalised: `TimeValue(0, 250000) * 3` is {0, 750000}.
   * Saturates to max() or min() by the sign of the exact product where its
   * whole seconds do not fit. @since 1.5
   */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator*(const TimeValue& a, std::int64_t factor) noexcept {
    ZarnTimeValue v{};
    if (internal::shortProduct(a.value_, factor, &v)) return TimeValue(v, Normal());
    return saturated(internal::product(internal::magnitudeOfNormal(a.value_), factor));
  }
  /** The exact product, as `a * factor`. @since 1.5 */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator*(std::int64_t factor, const TimeValue& a) noexcept {
    return a * factor;
  }
  /**
   * The quotient, truncated toward zero to a whole microsecond, normalised:
   * `TimeValue(1, 0) / 3` is {0, 333333}, `TimeValue(-1, 0) / 3` is
   * {0, -333333}. Saturates where it does not fit ({INT64_MIN, 0} / -1 gives
   * max()); `x / 0` gives max() for @p a above zero, min() below, and zero
   * for zero. @since 1.5
   */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 TimeValue
  operator/(const TimeValue& a, std::int64_t divisor) noexcept {
    ZarnTimeValue v{};
    if (internal::shortQuotient(a.value_, divisor, &v)) return TimeValue(v, Normal());
    const internal::Magnitude m = internal::magnitudeOfNormal(a.value_);
    if (divisor == 0) return beyond(m, internal::isZero(m));
    return saturated(internal::quotient(m, divisor));
  }
  /**
   * How many whole @p b fit in @p a, truncated toward zero:
   * `TimeValue(1, 0) / TimeValue(0, 300000)` is 3, and -3 for `-a`.
   * Saturates to INT64_MAX or INT64_MIN by the sign of the exact quotient
   * where it does not fit (max() / TimeValue(0, 1)); `x / zero()` by the sign
   * of @p a, and 0 for `zero() / zero()`. @since 1.5
   */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend ZARN_UTIL_CONSTEXPR14 std::int64_t operator/(
      const TimeValue& a, const TimeValue& b) noexcept {
    std::int64_t count = 0;
    if (internal::shortRatio(a.value_, b.value_, &count)) return count;
    const internal::Magnitude ma = internal::magnitudeOfNormal(a.value_);
    const internal::Magnitude mb = internal::magnitudeOfNormal(b.value_);
    if (internal::isZero(mb)) {
      return internal::isZero(ma) ? 0
             : ma.negative        ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    const internal::Ratio r = internal::ratio(ma, mb);
    if (r.fits) return internal::signedCount(r);
    return r.negative ? std::numeric_limits<std::int64_t>::min()
                      : std::numeric_limits<std::int64_t>::max();
  }
  /** Multiplies by @p factor, as `*this * factor`: saturates. @since 1.5 */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 TimeValue& operator*=(
      std::int64_t factor) noexcept {
    *this = *this * factor;
    return *this;
  }
  /** Divides by @p divisor, as `*this / divisor`: saturates. @since 1.5 */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 TimeValue& operator/=(
      std::int64_t divisor) noexcept {
    *this = *this / divisor;
    return *this;
  }
  // A floating factor or divisor would be truncated to a whole number
  // without a word: refused. Scale a std::chrono duration for that.
  template <class F>
  friend typename std::enable_if<std::is_floating_point<F>::value, TimeValue>::type operator*(
      const TimeValue&, F) = delete;
  template <class F>
  friend typename std::enable_if<std::is_floating_point<F>::value, TimeValue>::type operator*(
      F, const TimeValue&) = delete;
  template <class F>
  friend typename std::enable_if<std::is_floating_point<F>::value, TimeValue>::type operator/(
      const TimeValue&, F) = delete;

  /** Equal fields, which for normal forms is equal time. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator==(const TimeValue& a,
                                                                    const TimeValue& b) noexcept {
    return internal::equal(a.value_, b.value_);
  }
  /** Not operator==. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator!=(const TimeValue& a,
                                                                    const TimeValue& b) noexcept {
    return !(a == b);
  }
  /** Earlier (or shorter). */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator<(const TimeValue& a,
                                                                   const TimeValue& b) noexcept {
    return internal::less(a.value_, b.value_);
  }
  /** Not later. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator<=(const TimeValue& a,
                                                                    const TimeValue& b) noexcept {
    return !(b < a);
  }
  /** Later (or longer). */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator>(const TimeValue& a,
                                                                   const TimeValue& b) noexcept {
    return b < a;
  }
  /** Not earlier. */
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE friend constexpr bool operator>=(const TimeValue& a,
                                                                    const TimeValue& b) noexcept {
    return !(a < b);
  }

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
   * The time value of a `std::chrono::duration`, whose tick must be a whole
   * number N of seconds or a fraction 1/D of one, as for every standard
   * duration.
   *
   * An integer count gives its exact value truncated toward zero to whole
   * microseconds, for any N, D and count: `nanoseconds(-1500)` is
   * {0, -1}, `duration<int64_t, std::ratio<1, 3>>(5)` is {1, 666666}.
   *
   * A floating count gives what
   * `std::chrono::duration_cast<std::chrono::microseconds>` gives wherever
   * that is defined, that is the standard's arithmetic in the count's common
   * floating type, each step rounded to it (even where a 32-bit x86 caller
   * computes in x87 registers), then truncated toward zero:
   * `duration<double, std::milli>(1.0)` is {0, 1000} and `duration<double>(0.3)`
   * {0, 300000}. Beyond that, from 2^63 microseconds on, it gives the exact
   * value of the count truncated toward zero; NaN gives zero.
   *
   * Values outside the record's range saturate, to {INT64_MAX, 999999} above
   * and {INT64_MIN, -999999} below; -2^63 s itself fits, so
   * `seconds(INT64_MIN)` and `duration<double>(-9223372036854775808.0)` give
   * {INT64_MIN, 0}.
   */
  template <class Rep, class Period>
  static TimeValue fromChrono(std::chrono::duration<Rep, Period> d) noexcept {
    static_assert(Period::num == 1 || Period::den == 1,
                  "the tick must be N seconds or 1/N of a second");
    static_assert(std::is_arithmetic<Rep>::value, "the count must be of an arithmetic type");
    typedef std::integral_constant<int, std::is_floating_point<Rep>::value ? kFloatingTicks
                                        : Period::den == 1                 ? kWholeSecondTicks
                                                                           : kFractionTicks>
        Kind;
    return TimeValue(fromCount(d.count(), Period(), Kind()), Normal());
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
    std::array<char, ZARN_TIME_VALUE_TEXT_SIZE> text{};
    zarnTimeValueFormat(text.data(), text.size(), &value_);
    return std::string(text.data());
  }
  /**
   * The RFC 3339 text of zarnTimeValueFormatUtc(): "2026-12-21T09:30:00.250000Z".
   * Empty for a stamp outside the years 0000 to 9999, which RFC 3339 cannot
   * write: max() and min(), where the scalings saturate, among them. A log
   * line that may meet such a value can print toString(), which writes every
   * value; an empty string, unlike a text in a stamp's place, is never taken
   * for a stamp by whatever reads the line.
   */
  std::string toUtcString() const {
    std::array<char, ZARN_TIME_VALUE_TEXT_SIZE> text{};
    if (zarnTimeValueFormatUtc(text.data(), text.size(), &value_) != 0) return std::string();
    return std::string(text.data());
  }
  /** The value of a decimal text as zarnTimeValueParse() reads it, or empty. */
  static boost::optional<TimeValue> parse(const std::string& text) {
    return fromText(text, zarnTimeValueParse);
  }
  /** The stamp of an RFC 3339 text as zarnTimeValueParseUtc() reads it, or empty. */
  static boost::optional<TimeValue> parseUtc(const std::string& text) {
    return fromText(text, zarnTimeValueParseUtc);
  }

  // Since 1.6: deadlines on the monotonic clock, whole nanoseconds, floating
  // seconds, the stamps of messages and duration text. What needs no clock,
  // text or floating point is constexpr (C++14 on) and calls nothing; where
  // the C functions refuse, these saturate, or return an empty optional.

  /**
   * The monotonic clock now plus @p timeout, saturated to max() or min():
   * `deadlineAfter(TimeValue::max())` is max(), a deadline that never
   * passes, where `monotonic() + TimeValue::max()` wraps into the past.
   * @since 1.6
   */
  static TimeValue deadlineAfter(const TimeValue& timeout) noexcept;
  /**
   * @p deadline minus the monotonic clock now, never below zero(): the time
   * left until a deadlineAfter(), and zero() once it has passed, so that
   * `remainingUntil(deadlineAfter(TimeValue(1, 0)))` lies between zero()
   * and one second. @since 1.6
   */
  static TimeValue remainingUntil(const TimeValue& deadline) noexcept;

  /**
   * Whole nanoseconds, truncated toward zero to whole microseconds, as
   * zarnNanosecondsToTimeValue(): `fromNanoseconds(-1500)` is {0, -1}. Every
   * count fits. @since 1.6
   */
  static ZARN_UTIL_CONSTEXPR14 TimeValue fromNanoseconds(std::int64_t nanoseconds) noexcept {
    return TimeValue(internal::fromNanoseconds(nanoseconds), Normal());
  }
  /**
   * The value in whole nanoseconds, exact within about +-292 years and
   * saturated to INT64_MAX and INT64_MIN beyond, where toChrono()'s
   * microseconds would overflow a conversion to nanoseconds:
   * `TimeValue(1, -1).toNanoseconds()` is 999999000. @since 1.6
   */
  ZARN_UTIL_CONSTEXPR14 std::int64_t toNanoseconds() const noexcept {
    return internal::toNanoseconds(value_);
  }

  /**
   * The exact binary value of @p seconds rounded to whole microseconds in
   * the direction of @p mode, as zarnTimeValueFromSeconds(): `fromSeconds(0.1)`
   * is {0, 100000}, `fromSeconds(1.0000025, RoundingMode::Nearest)` {1, 2}.
   * Empty for a NaN, an infinity, or a value that rounds outside min() to
   * max(). @since 1.6
   */
  static boost::optional<TimeValue> fromSeconds(
      double seconds, RoundingMode mode = RoundingMode::TowardZero) noexcept {
    TimeValue t;
    if (zarnTimeValueFromSeconds(&t.value_, seconds, static_cast<int>(mode)) != 0) {
      return boost::none;
    }
    return t;
  }
  /**
   * The value as the double nearest to it (a tie to the even one), as
   * zarnTimeValueToSeconds(): `TimeValue(1, 500000).toSeconds()` is 1.5.
   * Within 2^33 s of zero (about 272 years), `fromSeconds(t.toSeconds(),
   * RoundingMode::Nearest)` gives t back exactly. @since 1.6
   */
  double toSeconds() const noexcept {
    double seconds = 0.0;
    zarnTimeValueToSeconds(&seconds, &value_);
    return seconds;
  }

  /**
   * The value of a message's stamp, for any type with integer members `sec`
   * (of int32_t's range) and `nanosec` (of uint32_t's), as robotics
   * middleware stamps its time and duration messages, with no dependency on
   * it: `sec + nanosec / 1e9` for any `nanosec`, truncated toward zero to
   * whole microseconds, as zarnTimeValueFromSecNanosec(). {sec -2, nanosec
   * 500000000} gives {-1, -500000}. Every message fits. @since 1.6
   */
  template <class Message>
  static ZARN_UTIL_CONSTEXPR14 TimeValue fromMessage(const Message& message) noexcept {
    static_assert(HasMessageFields<Message>::value,
                  "a message has an int32_t sec and a uint32_t nanosec");
    return TimeValue(internal::fromSecNanosec(static_cast<std::int32_t>(message.sec),
                                              static_cast<std::uint32_t>(message.nanosec)),
                     Normal());
  }
  /**
   * Writes the value to @p message in its floor form, as
   * zarnTimeValueToSecNanosec(): `sec` the whole seconds toward minus
   * infinity, `nanosec` the nanoseconds after them, below 1e9, so that
   * {-1, -500000} gives sec -2 and nanosec 500000000; returns true. Returns
   * false and leaves @p message alone where the seconds leave int32_t, from
   * 2038-01-19T03:14:08Z on and before 1901-12-13T20:45:52Z. @since 1.6
   */
  template <class Message>
  ZARN_UTIL_CONSTEXPR14 bool toMessage(Message& message) const noexcept {
    static_assert(HasMessageFields<Message>::value,
                  "a message has an int32_t sec and a uint32_t nanosec");
    std::int32_t sec = 0;
    std::uint32_t nanosec = 0;
    if (!internal::toSecNanosec<true>(value_, &sec, &nanosec)) return false;
    message.sec = static_cast<typename HasMessageFields<Message>::Sec>(sec);
    message.nanosec = static_cast<typename HasMessageFields<Message>::Nanosec>(nanosec);
    return true;
  }

  /**
   * The duration text of zarnTimeValueFormatDuration(): "1h2m3.5s", "250ms",
   * "-999us", "0s". @since 1.6
   */
  std::string toDurationString() const {
    std::array<char, ZARN_TIME_VALUE_DURATION_TEXT_SIZE> text{};
    zarnTimeValueFormatDuration(text.data(), text.size(), &value_);
    return std::string(text.data());
  }
  /**
   * The value of a duration text as zarnTimeValueParseDuration() reads it
   * ("1h30m", "+2s500ms", "1.5h"), or empty. @since 1.6
   */
  static boost::optional<TimeValue> parseDuration(const std::string& text) {
    return fromText(text, zarnTimeValueParseDuration);
  }

  /** @cond internal */
  // The roundings and the floor remainder (below) build their results from
  // records that are already normal.
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue floor(const TimeValue& v,
                                                      const TimeValue& unit) noexcept;
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue ceil(const TimeValue& v,
                                                     const TimeValue& unit) noexcept;
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue round(const TimeValue& v,
                                                      const TimeValue& unit) noexcept;
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue trunc(const TimeValue& v,
                                                      const TimeValue& unit) noexcept;
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue floorMod(const TimeValue& a,
                                                         const TimeValue& b) noexcept;
  friend inline ZARN_UTIL_CONSTEXPR14 TimeValue saturatingSubtract(const TimeValue& a,
                                                                   const TimeValue& b) noexcept;
  friend inline boost::optional<TimeValue> checkedSubtract(const TimeValue& a,
                                                           const TimeValue& b) noexcept;
  /** @endcond */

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

  // A record already in normal form, taken as it is.
  struct Normal {};
  constexpr TimeValue(const ZarnTimeValue& value, Normal) noexcept : value_(value) {}

  // An exact result, or the limit of its sign where it does not fit.
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE static ZARN_UTIL_CONSTEXPR14 TimeValue
  ofExact(const internal::Exact& e) noexcept {
    return e.fits ? TimeValue(e.value, Normal()) : e.negative ? min() : max();
  }
  // a - b where the wrapped difference d crossed a (down: b above zero):
  // beyond the range, on b's side; but for a of zero seconds less b of
  // INT64_MIN seconds with more microseconds, whose exact difference lies
  // within a second below 2^63 s, and which the wrap leaves in its other
  // normal form modulo 2^64 s, {INT64_MIN, -x} for {INT64_MAX, 1e6 - x}.
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE static ZARN_UTIL_CONSTEXPR14 internal::Exact crossedDifference(
      const TimeValue& a, const TimeValue& b, const TimeValue& d, bool down) noexcept {
    if (a.value_.seconds == 0 && b.value_.seconds == std::numeric_limits<std::int64_t>::min() &&
        a.value_.microseconds < b.value_.microseconds) {
      return internal::Exact{ZarnTimeValue{std::numeric_limits<std::int64_t>::max(),
                                           d.value_.microseconds + internal::kMicrosPerSecond},
                             true, false};
    }
    return internal::Exact{ZarnTimeValue{0, 0}, false, down};
  }
  // The multiple of unit nearest v in the direction of mode, saturated; v
  // itself for a unit at or below zero.
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE static ZARN_UTIL_CONSTEXPR14 TimeValue
  rounded(const TimeValue& v, const TimeValue& unit, int mode) noexcept {
    return ofExact(internal::roundToUnit<true>(v.value_, unit.value_, mode));
  }

  // A message's fields: sec of int32_t's range, nanosec of uint32_t's.
  template <class Message>
  struct HasMessageFields {
    typedef typename std::remove_cv<decltype(std::declval<const Message&>().sec)>::type Sec;
    typedef typename std::remove_cv<decltype(std::declval<const Message&>().nanosec)>::type Nanosec;
    static constexpr bool value =
        std::is_integral<Sec>::value && std::is_signed<Sec>::value &&
        sizeof(Sec) == sizeof(std::int32_t) && std::is_integral<Nanosec>::value &&
        std::is_unsigned<Nanosec>::value && sizeof(Nanosec) == sizeof(std::uint32_t);
  };

  // The value of a scaling's magnitude, or the limit of its sign.
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE static ZARN_UTIL_CONSTEXPR14 TimeValue
  saturated(const internal::Scaled& s) noexcept {
    return s.fits ? TimeValue(internal::recordOf(s.magnitude), Normal())
                  : beyond(s.magnitude, false);
  }
  // max() or min() by the sign of @p m, or zero where @p zero.
  ZARN_UTIL_INTERNAL_ALWAYS_INLINE static constexpr TimeValue beyond(const internal::Magnitude& m,
                                                                     bool zero) noexcept {
    return zero ? TimeValue() : m.negative ? min() : max();
  }

  enum { kWholeSecondTicks, kFractionTicks, kFloatingTicks };

  template <class Rep, std::intmax_t N>
  static ZarnTimeValue fromCount(Rep count, std::ratio<N, 1>,
                                 std::integral_constant<int, kWholeSecondTicks>) noexcept {
    return internal::fromWholeSecondTicks<Rep, N>(count);
  }
  template <class Rep, std::intmax_t D>
  static ZarnTimeValue fromCount(Rep count, std::ratio<1, D>,
                                 std::integral_constant<int, kFractionTicks>) noexcept {
    return internal::fromFractionTicks<Rep, D>(count);
  }
  template <class Rep, class Period>
  static ZarnTimeValue fromCount(Rep count, Period,
                                 std::integral_constant<int, kFloatingTicks>) noexcept {
    return internal::fromFloatingTicks<Rep, Period>(count);
  }

  // Microseconds as a duration of another integer tick, saturated to its
  // range: exactly, when the tick is a whole fraction of a microsecond.
  template <class To>
  static To saturatingCast(std::chrono::microseconds d) noexcept {
    typedef std::ratio_divide<std::micro, typename To::period> Factor;
    typedef typename To::rep Rep;
    if (Factor::den != 1) return std::chrono::duration_cast<To>(d);
    const std::intmax_t factor = Factor::num;
    const std::intmax_t count = d.count();
    if (count > std::numeric_limits<Rep>::max() / factor) return To::max();
    if (count < std::numeric_limits<Rep>::min() / factor) return To::min();
    return To(static_cast<Rep>(count * factor));
  }

  ZarnTimeValue value_;
};

static_assert(sizeof(TimeValue) == sizeof(ZarnTimeValue), "TimeValue is a ZarnTimeValue");

/**
 * The magnitude of @p t: `abs(TimeValue(0, -500000))` is {0, 500000}. Every
 * value below zero but those of INT64_MIN seconds has its negation; those
 * saturate to TimeValue::max() (the negation of TimeValue::min() and of
 * {INT64_MIN, 0} does not fit), where unary `-` wraps. @since 1.5
 */
ZARN_UTIL_CONSTEXPR14 inline TimeValue abs(const TimeValue& t) noexcept {
  return t.seconds() == std::numeric_limits<std::int64_t>::min() ? TimeValue::max()
         : t < TimeValue()                                       ? TimeValue() - t
                                                                 : t;
}

// Since 1.6: the sum and difference that saturate or are checked, where `+`
// and `-` wrap; the multiples of a unit; the floor division. Each is exact
// where the result fits, constexpr from C++14 on (but checkedAdd() and
// checkedSubtract(), whose boost::optional is not a literal type), inline,
// and calls nothing (on 32-bit targets the compiler's 64-bit division may be
// a call to its own runtime).

/**
 * The exact sum, saturated to TimeValue::max() or min() where it does not
 * fit, where `a + b` wraps: `saturatingAdd(TimeValue::monotonic(),
 * TimeValue::max())` is max(), a deadline that never passes. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline TimeValue saturatingAdd(
    const TimeValue& a, const TimeValue& b) noexcept {
  // Seconds within reach cannot leave the range: the sum is exact.
  if (internal::withinReach(a.seconds(), internal::wrapAdd64(a.seconds(), b.seconds()))) {
    return a + b;
  }
  // The wrapped sum of two normal values is exact where the exact sum fits;
  // beyond, it is 2^64 s off, which puts it on the other side of a.
  const TimeValue sum = a + b;
  const bool down = b < TimeValue();
  if ((sum < a) != down) return down ? TimeValue::min() : TimeValue::max();
  return sum;
}
/**
 * The exact difference, saturated to TimeValue::max() or min() where it
 * does not fit, where `a - b` wraps: `saturatingSubtract(TimeValue::min(),
 * TimeValue(1, 0))` is min(). @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
saturatingSubtract(const TimeValue& a, const TimeValue& b) noexcept {
  // Seconds within reach cannot leave the range: the difference is exact.
  if (internal::withinReach(a.seconds(), internal::wrapSub64(a.seconds(), b.seconds()))) {
    return a - b;
  }
  const TimeValue difference = a - b;
  const bool down = TimeValue() < b;
  if ((difference < a) == down) return difference;
  return TimeValue::ofExact(TimeValue::crossedDifference(a, b, difference, down));
}
/**
 * The exact sum, or empty where it does not fit: `checkedAdd(TimeValue::max(),
 * TimeValue(0, 1))` is empty. Inline, not constexpr. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline boost::optional<TimeValue> checkedAdd(
    const TimeValue& a, const TimeValue& b) noexcept {
  const TimeValue sum = a + b;
  // Seconds within reach cannot leave the range: the sum is exact.
  if (internal::withinReach(a.seconds(), internal::wrapAdd64(a.seconds(), b.seconds()))) {
    return sum;
  }
  if ((sum < a) != (b < TimeValue())) return boost::none;
  return sum;
}
/**
 * The exact difference, or empty where it does not fit:
 * `checkedSubtract(TimeValue(1, 0), TimeValue(0, 250000))` is {0, 750000}.
 * Inline, not constexpr. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline boost::optional<TimeValue> checkedSubtract(
    const TimeValue& a, const TimeValue& b) noexcept {
  const TimeValue difference = a - b;
  if (internal::withinReach(a.seconds(), internal::wrapSub64(a.seconds(), b.seconds()))) {
    return difference;
  }
  const bool down = TimeValue() < b;
  if ((difference < a) == down) return difference;
  const internal::Exact e = TimeValue::crossedDifference(a, b, difference, down);
  if (!e.fits) return boost::none;
  return TimeValue(e.value, TimeValue::Normal());
}

/**
 * The largest multiple of @p unit at or below @p v:
 * `floor(TimeValue(-1, -234567), TimeValue(0, 10000))` is {-1, -240000}. A
 * @p unit at or below zero gives @p v unchanged; a multiple below the range
 * saturates to TimeValue::min(). @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
floor(const TimeValue& v, const TimeValue& unit) noexcept {
  return TimeValue::rounded(v, unit, internal::kRoundDown);
}
/**
 * The smallest multiple of @p unit at or above @p v:
 * `ceil(TimeValue(1, 234567), TimeValue(0, 10000))` is {1, 240000}. A
 * @p unit at or below zero gives @p v unchanged; a multiple above the range
 * saturates to TimeValue::max(). @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
ceil(const TimeValue& v, const TimeValue& unit) noexcept {
  return TimeValue::rounded(v, unit, internal::kRoundUp);
}
/**
 * The multiple of @p unit nearest @p v, the even multiple at a tie, as
 * `std::chrono::round` does: `round(TimeValue(0, 15000), TimeValue(0, 10000))`
 * and `round(TimeValue(0, 25000), TimeValue(0, 10000))` are both
 * {0, 20000}. A @p unit at or below zero gives @p v unchanged; a multiple
 * beyond the range saturates to TimeValue::max() or min(). @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
round(const TimeValue& v, const TimeValue& unit) noexcept {
  return TimeValue::rounded(v, unit, internal::kRoundNearest);
}
/**
 * The multiple of @p unit nearest @p v toward zero:
 * `trunc(TimeValue(-1, -234567), TimeValue(0, 10000))` is {-1, -230000}. A
 * @p unit at or below zero gives @p v unchanged; it always fits. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
trunc(const TimeValue& v, const TimeValue& unit) noexcept {
  return TimeValue::rounded(v, unit, internal::kRoundTowardZero);
}
/**
 * The floor of @p a / @p b: how many whole periods @p b lie between an
 * origin and @p a, counted toward minus infinity for negative values too,
 * where the ratio `a / b` truncates toward zero: `floorDivide(TimeValue(-1,
 * 0), TimeValue(0, 300000))` is -4 (and `a / b` -3). Saturates to INT64_MAX
 * or INT64_MIN by the sign of the exact quotient where it does not fit; a
 * zero @p b gives them by the sign of @p a, and 0 for a zero @p a, as the
 * ratio does. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE ZARN_UTIL_CONSTEXPR14 inline std::int64_t floorDivide(
    const TimeValue& a, const TimeValue& b) noexcept {
  if (b == TimeValue()) {
    return a == TimeValue()  ? 0
           : a < TimeValue() ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
  }
  const internal::FloorDivision f = internal::floorDivision<true>(a.toC(), b.toC());
  if (f.quotientFits) return f.quotient;
  return f.quotientNegative ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
}
/**
 * What the floor division leaves, `a - floorDivide(a, b) * b` exactly: in
 * [0, b) for @p b above zero and in (b, 0] below, the phase of @p a within
 * its period: `floorMod(TimeValue(-1, 0), TimeValue(0, 300000))` is
 * {0, 200000}. Always fits, even where the quotient saturates; a zero @p b
 * gives @p a. @since 1.6
 */
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline ZARN_UTIL_CONSTEXPR14 TimeValue
floorMod(const TimeValue& a, const TimeValue& b) noexcept {
  if (b == TimeValue()) return a;
  return TimeValue::ofExact(internal::floorDivision<true>(a.value_, b.value_).remainder);
}

inline TimeValue TimeValue::deadlineAfter(const TimeValue& timeout) noexcept {
  return saturatingAdd(monotonic(), timeout);
}

inline TimeValue TimeValue::remainingUntil(const TimeValue& deadline) noexcept {
  const TimeValue left = saturatingSubtract(deadline, monotonic());
  return left < TimeValue() ? TimeValue() : left;
}

}  // namespace util
}  // namespace zarn

namespace std {
/**
 * Hashes of time values, for unordered containers: equal values (which have
 * equal fields, in normal form) give equal hashes. The whole microseconds,
 * modulo 2^64, are mixed so that values one microsecond or one second apart
 * spread over every bit. @since 1.5
 */
template <>
struct hash<zarn::util::TimeValue> {
  /** The hash of @p t, from its whole microseconds. */
  std::size_t operator()(const zarn::util::TimeValue& t) const noexcept {
    std::uint64_t x = static_cast<std::uint64_t>(t.seconds()) * 1000000u +
                      static_cast<std::uint64_t>(std::int64_t{t.microseconds()});
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    x ^= x >> 31;
    return static_cast<std::size_t>(x ^ (x >> 32));
  }
};
}  // namespace std

#endif  // ZARN_UTIL_TIMEVALUE_H
