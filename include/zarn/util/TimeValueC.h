/* SPDX-License-Identifier: MIT */
/**
 * @file TimeValueC.h
 * @brief Time stamps and signed durations of 64-bit seconds and 32-bit
 *        microseconds, with C linkage.
 *
 * A ::ZarnTimeValue stands for `seconds + microseconds / 1000000` seconds.
 * It serves both as a wall-clock stamp (time since the Unix epoch, as
 * `gettimeofday` reports it) and as a signed duration.
 *
 * **Normal form.** A value is normalised when `microseconds` lies strictly
 * between -1000000 and 1000000 and never has the opposite sign of a
 * non-zero `seconds`: -1.5 s is {-1, -500000} and -0.5 s is {0, -500000}.
 * Every function that writes a ::ZarnTimeValue leaves it normalised;
 * zarnTimeValueCmp(), zarnTimeValueToStructTimeval(),
 * zarnTimeValueToStructTimespec() (and their 64-bit forms) and
 * zarnTimeValueToNanoseconds() use their input as it stands.
 *
 * **Wrapping.** No function tests ranges, and no value of a field gives
 * undefined behaviour (the pointers must still be valid: see the caller's
 * duties below). The field arithmetic of a sum or difference wraps, modulo
 * 2^64 for `seconds` and 2^32 for `microseconds` (two's complement). The
 * normalisation that follows divides the microseconds by 1000000
 * (truncating), adds the quotient to the seconds (again modulo 2^64), then
 * moves at most one second so that the microseconds take the sign of the
 * seconds as they then stand. So every value written is in normal form, and
 * it stands for the fields as they wrapped, modulo 2^64 seconds: for
 * operands whose microseconds sum (or differ) within 32 bits, as normalised
 * operands always do, that is the exact result modulo 2^64 seconds, and
 * the exact result itself when it lies within +-(2^63 - 1) s. Otherwise the
 * microseconds wrap modulo 2^32 first: {0, 2147483647} + {0, 1} gives
 * {-2147, -483648}. {INT64_MAX, 1000000} normalises to {INT64_MIN, 0} and
 * {INT64_MAX, 1500000} to {INT64_MIN + 1, -500000}. Nothing traps.
 *
 * **Caller's duties.** The arithmetic, conversion and clock functions report
 * no failure and test no pointer: every argument must point to a valid
 * record that the caller owns for the length of the call, and passing a
 * null pointer is undefined. The text functions and
 * zarnTimeValueToNanoseconds() are the exception, and so are the scalings
 * zarnTimeValueMultiply(), zarnTimeValueDivide() and zarnTimeValueRatio(),
 * which are exact and never wrap: they return a status, 0 for success and 1
 * for failure (a null pointer among them, or a result that does not fit),
 * and on failure write nothing. So do the exact operations of 1.6 (checked
 * sums, rounding, floor division, the canonical and message forms, floating
 * seconds and duration text), which take the exact quantity of any record.
 *
 * **Clocks.** zarnTimeValueGetNow() reads the wall clock: use it for time
 * stamps that other systems must understand. It jumps when the clock is set.
 * zarnTimeValueGetMonotonic() reads a clock that never jumps, from an
 * arbitrary origin: use it for ages, intervals and timeouts within one boot
 * of one machine. On Linux and Android it stops while the system is
 * suspended. zarnTimeValueGetBootTime() reads the boot clock, which never
 * jumps and goes on counting in suspend, from the boot: Android stamps
 * sensor events (`SensorEvent.timestamp`, `ASensorEvent::timestamp`) and
 * location fixes (`elapsedRealtimeNanos`) with it, as whole nanoseconds
 * (zarnNanosecondsToTimeValue()), and `SystemClock.elapsedRealtimeNanos()`
 * reads it. Use it for the age of such a stamp and for intervals that may
 * span a suspend. (`SystemClock.uptimeMillis()` is the monotonic clock.)
 * The functions keep no state, allocate nothing and take no lock; calls on
 * distinct records may run concurrently.
 *
 * **The width of `time_t`.** `struct timeval` and `struct timespec` are the
 * caller's own. On a 32-bit glibc platform a caller may build with a 64-bit
 * `time_t` (`-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64`); this header then
 * routes the `timeval` and `timespec` conversions to the library's entry
 * points for that layout,
 * as glibc routes its own time functions, so every caller gets the
 * conversion that matches its `timeval`, and all 64 bits of `seconds` where
 * its `time_t` has them.
 */
#ifndef ZARN_UTIL_TIMEVALUEC_H
#define ZARN_UTIL_TIMEVALUEC_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#include <zarn/util/Export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A time stamp or a signed duration. Plain data, owned by the caller. */
typedef struct ZarnTimeValue {
  int64_t seconds;      /**< Whole seconds. */
  int32_t microseconds; /**< The part below one second, in microseconds. */
} ZarnTimeValue;

/* The platform's ordinary layout of the two fields: `microseconds` at
 * offset 8, then padding to the alignment of `int64_t` within a record,
 * which is 8 bytes on most platforms (size 16) and 4 on 32-bit x86 (size
 * 12). */
ZARN_UTIL_STATIC_ASSERT(offsetof(ZarnTimeValue, microseconds) == 8,
                        zarn_time_value_microseconds_offset);
#if defined(__i386__)
ZARN_UTIL_STATIC_ASSERT(sizeof(ZarnTimeValue) == 12, zarn_time_value_size);
#else
ZARN_UTIL_STATIC_ASSERT(sizeof(ZarnTimeValue) == 16, zarn_time_value_size);
#endif

/** @cond internal */
/* A caller with a 64-bit time_t on a platform whose time_t is 32 bits wide
 * by default (glibc's __USE_TIME_BITS64) calls the entry points named NAME64. */
#if defined(__USE_TIME_BITS64) && defined(__TIMESIZE) && __TIMESIZE == 32
#define ZARN_UTIL_TIME64_ROUTE(name) __asm__(#name "64")
#else
#define ZARN_UTIL_TIME64_ROUTE(name)
#endif
/** @endcond */

/**
 * Rewrites @p value in normal form; a normalised value is left as it is.
 * Example: {0, 1500000} becomes {1, 500000}; {1, -1} becomes {0, 999999}.
 */
ZARN_UTIL_API void zarnTimeValueNormalize(ZarnTimeValue* value);

/**
 * Sets @p a to the normalised sum @p a + @p b, adding field by field
 * (64-bit seconds, 32-bit microseconds) first. @p a and @p b may be the
 * same record; @p b is otherwise never changed.
 * Example: {1, 500000} + {2, 600000} gives {4, 100000}.
 */
ZARN_UTIL_API void zarnTimeValueSum(ZarnTimeValue* a, const ZarnTimeValue* b);

/**
 * Sets @p a to the normalised difference @p a - @p b, subtracting field by
 * field first. @p a and @p b may be the same record, giving {0, 0}.
 * Example: {1, 500000} - {2, 600000} gives {-1, -100000}.
 */
ZARN_UTIL_API void zarnTimeValueDifference(ZarnTimeValue* a, const ZarnTimeValue* b);

/**
 * Orders @p a against @p b by their fields, `seconds` first, both as signed
 * numbers: -1 if @p a comes first, 1 if it comes after, 0 if both fields
 * are equal. For normalised values this is the order of time; values are
 * not normalised first, so {0, 1000000} orders before {1, 0}.
 */
ZARN_UTIL_API int32_t zarnTimeValueCmp(const ZarnTimeValue* a, const ZarnTimeValue* b);

/**
 * Copies @p value into @p tv without normalising it. Where the caller's
 * `tv_sec` is 32 bits wide only the low 32 bits of `seconds` are stored
 * (2^32 + 7 gives 7, 2^31 gives -2^31); where it is 64 bits wide all of
 * them are. `tv_usec` receives `microseconds` unchanged.
 */
ZARN_UTIL_API void zarnTimeValueToStructTimeval(struct timeval* tv, const ZarnTimeValue* value)
    ZARN_UTIL_TIME64_ROUTE(zarnTimeValueToStructTimeval);

/**
 * Copies @p tv into @p value, widening `tv_sec` with its sign, and
 * normalises it: {tv_sec -2, tv_usec 500000} gives {-1, -500000}. Where
 * `tv_usec` is wider than 32 bits, its low 32 bits are taken.
 */
ZARN_UTIL_API void zarnStructTimevalToTimeValue(ZarnTimeValue* value, const struct timeval* tv)
    ZARN_UTIL_TIME64_ROUTE(zarnStructTimevalToTimeValue);

/**
 * Stores the current wall-clock time, read with `gettimeofday`, in
 * @p value, normalised. The clock's status is not examined; a clock call
 * that fails without writing its record yields {0, 0}, the epoch.
 */
ZARN_UTIL_API void zarnTimeValueGetNow(ZarnTimeValue* value);

/**
 * Stores the time of `CLOCK_MONOTONIC` in @p value, normalised: a clock that
 * never jumps, counted from an arbitrary origin, for ages and timeouts. The
 * nanoseconds are truncated to whole microseconds. The clock's status is not
 * examined; a call that fails without writing yields {0, 0}.
 */
ZARN_UTIL_API void zarnTimeValueGetMonotonic(ZarnTimeValue* value);

/**
 * Stores the time of `CLOCK_BOOTTIME` in @p value, normalised: the time since
 * the boot, counting while the system is suspended, never jumping; the clock
 * of Android's sensor and location stamps. The nanoseconds are truncated to
 * whole microseconds. The clock's status is not examined; a call that fails
 * without writing yields {0, 0}.
 * @since 1.4
 */
ZARN_UTIL_API void zarnTimeValueGetBootTime(ZarnTimeValue* value);

/**
 * Stores @p nanoseconds, a count of whole nanoseconds such as an Android
 * sensor event's stamp, in @p value, normalised, truncated toward zero to
 * whole microseconds: 1500 gives {0, 1}, -1500 gives {0, -1}, INT64_MIN
 * gives {-9223372036, -854775}. Every count fits.
 * @since 1.4
 */
ZARN_UTIL_API void zarnNanosecondsToTimeValue(ZarnTimeValue* value, int64_t nanoseconds);

/**
 * Writes the quantity of @p value, normalised or not, as whole nanoseconds
 * to @p nanoseconds and returns 0: {1, -1} gives 999999000. Returns 1 and
 * writes nothing when a pointer is null or the quantity lies outside
 * int64_t: {9223372036, 854775} gives 9223372036854775000, and
 * {9223372036, 854776} does not fit.
 * @since 1.4
 */
ZARN_UTIL_API int zarnTimeValueToNanoseconds(int64_t* nanoseconds, const ZarnTimeValue* value);

/**
 * Multiplies @p value by @p factor exactly: stores the product of its
 * quantity (normalised or not, as zarnTimeValueToNanoseconds() reads it) and
 * @p factor, normalised, and returns 0: {0, 250000} x 3 gives {0, 750000},
 * {1, 500000} x -3 gives {-4, -500000}. Returns 1 and leaves @p value as it
 * was when @p value is null or the product's whole seconds do not fit in
 * int64_t ({INT64_MAX, 0} x 2). Unlike zarnTimeValueSum(), nothing wraps.
 * @since 1.5
 */
ZARN_UTIL_API int zarnTimeValueMultiply(ZarnTimeValue* value, int64_t factor);
/**
 * Divides @p value by @p divisor: stores the quotient of its quantity
 * (normalised or not), truncated toward zero to a whole microsecond,
 * normalised, and returns 0: {1, 0} / 3 gives {0, 333333}, {-1, 0} / 3 gives
 * {0, -333333}. Returns 1 and leaves @p value as it was when @p value is
 * null, @p divisor is 0, or the quotient does not fit ({INT64_MIN, 0} / -1).
 * @since 1.5
 */
ZARN_UTIL_API int zarnTimeValueDivide(ZarnTimeValue* value, int64_t divisor);
/**
 * Writes to @p quotient how many whole @p b fit in @p a, the quotient of
 * their quantities (normalised or not) truncated toward zero, and returns 0:
 * {1, 0} / {0, 300000} gives 3, {-1, 0} / {0, 300000} gives -3. Returns 1
 * and writes nothing when a pointer is null, @p b is zero, or the quotient
 * does not fit in int64_t ({INT64_MAX, 999999} / {0, 1}).
 * @since 1.5
 */
ZARN_UTIL_API int zarnTimeValueRatio(int64_t* quotient, const ZarnTimeValue* a,
                                     const ZarnTimeValue* b);
/* Declared here too: strict C99 without POSIX's feature macros has no
 * struct timespec in <time.h>, and the prototypes below must still name it. */
struct timespec;

/**
 * Copies @p value into @p ts without normalising it: `tv_sec` as by
 * zarnTimeValueToStructTimeval(), `tv_nsec` = `microseconds` x 1000. Where
 * `tv_nsec` is 32 bits wide that product wraps modulo 2^32, which only
 * values with |`microseconds`| above 2147483 (never normalised) reach.
 */
ZARN_UTIL_API void zarnTimeValueToStructTimespec(struct timespec* ts, const ZarnTimeValue* value)
    ZARN_UTIL_TIME64_ROUTE(zarnTimeValueToStructTimespec);

/**
 * Copies @p ts into @p value: `tv_sec` widened with its sign, whole seconds
 * of `tv_nsec` carried into it, the rest truncated toward zero to whole
 * microseconds, then normalised. {tv_sec -2, tv_nsec 500000000} gives
 * {-1, -500000}; {0, -1500} gives {0, -1}.
 */
ZARN_UTIL_API void zarnStructTimespecToTimeValue(ZarnTimeValue* value, const struct timespec* ts)
    ZARN_UTIL_TIME64_ROUTE(zarnStructTimespecToTimeValue);

/** A buffer size that holds the text of any value, in either text form,
 * with its terminating NUL. */
#define ZARN_TIME_VALUE_TEXT_SIZE 32

/**
 * Writes the normal form of @p value as decimal seconds with exactly six
 * fraction digits, a `-` before a negative quantity, and a NUL: {-1,
 * -500000} gives "-1.500000", {0, -500000} "-0.500000", {0, 0} "0.000000",
 * {INT64_MIN, 0} "-9223372036854775808.000000". A value not in normal form
 * prints its normal form; @p value is not changed. Returns 0, or 1 when a
 * pointer is null or @p size cannot hold the text and its NUL, and then
 * writes nothing. ::ZARN_TIME_VALUE_TEXT_SIZE bytes always suffice.
 */
ZARN_UTIL_API int zarnTimeValueFormat(char* text, size_t size, const ZarnTimeValue* value);

/**
 * Reads a value written as zarnTimeValueFormat() writes it: an optional `+`
 * or `-`, one or more digits, optionally a `.` and one to six digits, and
 * nothing else (no space, exponent or unit). "-1.5" gives {-1, -500000},
 * "+0.000001" gives {0, 1}. Stores the normal form and returns 0; returns 1
 * and leaves @p value unchanged for any other text, a null pointer, or
 * whole seconds outside the signed 64-bit range ("9223372036854775808").
 * Every normalised value survives zarnTimeValueFormat() then this exactly.
 */
ZARN_UTIL_API int zarnTimeValueParse(ZarnTimeValue* value, const char* text);

/**
 * Writes the time stamp @p stamp (time since the Unix epoch) as an RFC 3339
 * date-time in UTC with six fraction digits, in the proleptic Gregorian
 * calendar, and a NUL: {0, 0} gives "1970-01-01T00:00:00.000000Z" and
 * {-1, -500000} gives "1969-12-31T23:59:58.500000Z". A value not in normal
 * form is taken as its normal form. Independent of the locale, the time zone
 * and `gmtime`; thread-safe. Returns 0, or 1 when the stamp lies outside the
 * years 0000 to 9999, a pointer is null or @p size cannot hold the text and
 * its NUL, and then writes nothing.
 */
ZARN_UTIL_API int zarnTimeValueFormatUtc(char* text, size_t size, const ZarnTimeValue* stamp);

/**
 * Reads an RFC 3339 date-time: `YYYY-MM-DDTHH:MM:SS`, optionally a `.` and
 * one or more fraction digits (any number; those past the sixth are read
 * and dropped, which rounds toward the past), then `Z` or an offset `+HH:MM`
 * or `-HH:MM`; `T` and `Z` may be lower case. "1970-01-01T01:00:00+01:00"
 * gives {0, 0}. A leap second, second 60, is accepted where RFC 3339 places
 * one: at 23:59 UTC (after the offset) on the last day of a month, read as
 * the first second of the next day with its fraction, so
 * "1998-12-31T23:59:60.5Z" and "1998-12-31T15:59:60.5-08:00" give the stamp
 * of "1999-01-01T00:00:00.5Z" (zarnTimeValueFormatUtc() never writes a 60).
 * Stores the normal form and returns 0; returns 1 and leaves @p stamp
 * unchanged for a date that does not exist (2001-02-29, month 13, April
 * 31), hour 24, minute 60 or second 60 anywhere else, second 61, an offset
 * past 23:59, a missing part, any extra text, or a null pointer.
 */
ZARN_UTIL_API int zarnTimeValueParseUtc(ZarnTimeValue* stamp, const char* text);

/* The exact operations of 1.6. Each takes the exact quantity of its
 * records, normalised or not, writes its output in normal form and returns
 * 0; it returns 1 and writes nothing when a pointer is null or the result
 * does not fit, as zarnTimeValueMultiply() does. Nothing wraps. An output
 * may be the same record as an input. */

/**
 * Writes the exact sum of the quantities @p a + @p b to @p out and returns
 * 0: {1, 500000} + {2, 600000} gives {4, 100000}, and {INT64_MAX, 0} +
 * {0, 999999} gives {INT64_MAX, 999999}. Returns 1 and writes nothing when a
 * pointer is null or the sum's whole seconds leave int64_t ({INT64_MAX, 0} +
 * {1, 0}), where zarnTimeValueSum() wraps.
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueCheckedSum(ZarnTimeValue* out, const ZarnTimeValue* a,
                                          const ZarnTimeValue* b);

/**
 * Writes the exact difference of the quantities @p a - @p b to @p out and
 * returns 0: {1, 500000} - {2, 600000} gives {-1, -100000}. Returns 1 and
 * writes nothing when a pointer is null or the difference's whole seconds
 * leave int64_t ({INT64_MIN, 0} - {1, 0}).
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueCheckedDifference(ZarnTimeValue* out, const ZarnTimeValue* a,
                                                 const ZarnTimeValue* b);

/** Rounding toward zero: the multiple of smaller or equal magnitude. @since 1.6 */
#define ZARN_TIME_VALUE_ROUND_TOWARD_ZERO 0
/** Rounding down, toward minus infinity: the floor. @since 1.6 */
#define ZARN_TIME_VALUE_ROUND_DOWN 1
/** Rounding up, toward plus infinity: the ceiling. @since 1.6 */
#define ZARN_TIME_VALUE_ROUND_UP 2
/** Rounding to the nearest, a tie to the even multiple (as `std::chrono::round`). @since 1.6 */
#define ZARN_TIME_VALUE_ROUND_NEAREST 3

/**
 * Writes to @p out the multiple of @p unit nearest @p value in the direction
 * of @p mode (a ZARN_TIME_VALUE_ROUND_ value) and returns 0: {1, 234567} to
 * {0, 10000} gives {1, 230000} down and {1, 240000} up; {-1, -234567} gives
 * {-1, -240000} down and {-1, -230000} toward zero. At a tie NEAREST takes
 * the even multiple: {0, 15000} and {0, 25000} both give {0, 20000}. Returns
 * 1 and writes nothing when a pointer is null, @p unit is not above zero,
 * @p mode is unknown, or the multiple does not fit ({INT64_MAX, 999999} up
 * to {2, 0}).
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueRound(ZarnTimeValue* out, const ZarnTimeValue* value,
                                     const ZarnTimeValue* unit, int mode);

/**
 * Writes the floor of @p a / @p b to @p quotient and, where @p remainder is
 * not null, @p a - quotient x @p b to @p remainder, which lies in [0, b)
 * for @p b above zero and in (b, 0] below, and returns 0: {-1, 0} /
 * {0, 300000} gives -4 and {0, 200000} (the periods since an origin and the
 * phase within one, where zarnTimeValueRatio() gives -3). Returns 1 and
 * writes nothing when @p quotient, @p a or @p b is null, @p b is zero, the
 * quotient leaves int64_t ({INT64_MAX, 999999} / {0, 1}), or the remainder
 * asked for does not fit (only for a @p b beyond the normal range).
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueFloorDivide(int64_t* quotient, ZarnTimeValue* remainder,
                                           const ZarnTimeValue* a, const ZarnTimeValue* b);

/**
 * Writes @p value to @p ts in the form that POSIX calls valid, `tv_sec` the
 * floor of its quantity and `tv_nsec` in [0, 1000000000), and returns 0:
 * {-1, -500000} gives {-2, 500000000}, {0, 1500000} {1, 500000000}. Returns 1
 * and writes nothing when a pointer is null or `tv_sec` cannot hold the
 * floor: where `time_t` is 32 bits wide from {2147483648, 0} on and below
 * {-2147483648, 0}, and {INT64_MIN, -1} everywhere. A caller with a 64-bit
 * `time_t` on a 32-bit glibc platform gets the form of its layout, as for
 * zarnTimeValueToStructTimespec().
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueToCanonicalTimespec(struct timespec* ts, const ZarnTimeValue* value)
    ZARN_UTIL_TIME64_ROUTE(zarnTimeValueToCanonicalTimespec);

/**
 * Writes @p value to @p tv in the form that POSIX calls valid, `tv_sec` the
 * floor of its quantity and `tv_usec` in [0, 1000000), and returns 0:
 * {-1, -500000} gives {-2, 500000}. Returns 1 and writes nothing when a
 * pointer is null or `tv_sec` cannot hold the floor, as for
 * zarnTimeValueToCanonicalTimespec().
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueToCanonicalTimeval(struct timeval* tv, const ZarnTimeValue* value)
    ZARN_UTIL_TIME64_ROUTE(zarnTimeValueToCanonicalTimeval);

/**
 * Writes @p value in the floor form of the stamps of robotics middleware,
 * 32-bit whole seconds toward minus infinity to @p sec and the nanoseconds
 * after them, below 1000000000, to @p nanosec, and returns 0: {-1, -500000}
 * gives -2 and 500000000. Returns 1 and writes nothing when a pointer is
 * null or the seconds leave int32_t: from {2147483648, 0}
 * (2038-01-19T03:14:08Z) on and below {-2147483648, 0}
 * (1901-12-13T20:45:52Z).
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueToSecNanosec(int32_t* sec, uint32_t* nanosec,
                                            const ZarnTimeValue* value);

/**
 * Writes to @p out the quantity @p sec + @p nanosec / 1e9, for any
 * @p nanosec (below 1e9 or not), truncated toward zero to whole
 * microseconds as zarnNanosecondsToTimeValue() truncates, and returns 0:
 * (-2, 500000000) gives {-1, -500000}, (-1, 1) gives {0, -999999} and
 * (0, 1500000999) {1, 500000}. Every pair fits: returns 1 only for a null
 * @p out.
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueFromSecNanosec(ZarnTimeValue* out, int32_t sec, uint32_t nanosec);

/**
 * Writes to @p out the exact binary value of @p seconds rounded to whole
 * microseconds in the direction of @p mode (a ZARN_TIME_VALUE_ROUND_ value),
 * and returns 0: 0.1 toward zero gives {0, 100000} (its binary value is just
 * above 0.1); nearest, 1.0000005 gives {1, 1} (its binary value is just
 * above the tie), 1.0000025 gives {1, 2} (just below one), and 0.0078125,
 * 7812.5 us exactly, gives {0, 7812}, the even one. Returns 1 and writes
 * nothing for a null @p out, a NaN, an infinity, an unknown @p mode, or a
 * value whose rounded microseconds lie outside the normal range (-2^63 fits,
 * 2^63 does not).
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueFromSeconds(ZarnTimeValue* out, double seconds, int mode);

/**
 * Writes the quantity of @p value, normalised or not, as the double nearest
 * to it (a tie to the even one) to @p seconds and returns 0: {1, 500000}
 * gives 1.5, {0, 100000} the double nearest 0.1. Every value of magnitude at
 * most 2^33 s ({8589934592, 0}, about 272 years) survives this and then
 * zarnTimeValueFromSeconds() with ZARN_TIME_VALUE_ROUND_NEAREST exactly;
 * beyond, doubles lie more than 1 us apart and {8589934592, 1} comes back as
 * {8589934592, 2}. Returns 1 and writes nothing only for a null pointer.
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueToSeconds(double* seconds, const ZarnTimeValue* value);

/** A buffer size that holds the duration text of any record, normalised or
 * not, with its terminating NUL: 31 characters at most, as
 * "-2562047788015214h59m59.999999s". @since 1.6 */
#define ZARN_TIME_VALUE_DURATION_TEXT_SIZE 32

/**
 * Writes the quantity of @p value, normalised or not, as a duration with
 * units, in ASCII, and a NUL, and returns 0: a `-` before a negative
 * quantity; from one second on, hours `h` where there are any, minutes `m`
 * where there are hours or minutes, then seconds with the fraction digits
 * that are needed and no trailing zero and `s` ("1h2m3.5s", "2m0s",
 * "59.999999s", "1h0m0s"); below one second, milliseconds with up to three
 * fraction digits from 1 ms on ("250ms", "1.5ms", "999.999ms") and
 * microseconds below ("999us"); zero is "0s". Returns 1 and writes nothing
 * when a pointer is null or @p size cannot hold the text and its NUL;
 * ::ZARN_TIME_VALUE_DURATION_TEXT_SIZE bytes always suffice.
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueFormatDuration(char* text, size_t size, const ZarnTimeValue* value);

/**
 * Reads a duration: an optional `+` or `-`, then one or more numbers, each
 * of one or more digits, optionally a `.` and one or more fraction digits,
 * and a unit among `h`, `m`, `s`, `ms`, `us`, and U+00B5 (the micro sign,
 * bytes C2 B5 in UTF-8) followed by `s`:
 * "1.5h", "90m", "1h30m", "+2s500ms" and every text that
 * zarnTimeValueFormatDuration() writes; also "0" alone, after an optional
 * sign. Stores the normal form of the sum and returns 0; returns 1 and
 * leaves @p value unchanged for any other text (a space, a number without
 * a unit, days, an empty text), a number that with its unit is no whole
 * number of microseconds ("0.5us", "0.0000001s"), a sum whose whole seconds
 * leave int64_t, or a null pointer. Every normalised value survives
 * zarnTimeValueFormatDuration() then this exactly.
 * @since 1.6
 */
ZARN_UTIL_API int zarnTimeValueParseDuration(ZarnTimeValue* value, const char* text);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZARN_UTIL_TIMEVALUEC_H */
