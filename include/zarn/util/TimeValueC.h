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
 * zarnTimeValueCmp() and zarnTimeValueToStructTimeval() use their input as
 * it stands.
 *
 * **Wrapping.** No function tests ranges and none has undefined behaviour
 * for any input. The field arithmetic of a sum or difference wraps, modulo
 * 2^64 for `seconds` and 2^32 for `microseconds` (two's complement). The
 * normalisation that follows divides the microseconds by 1000000
 * (truncating), adds the quotient to the seconds (again modulo 2^64), then
 * moves at most one second so that the microseconds take the sign of the
 * seconds as they then stand. So every value written is in normal form, and
 * it stands for the exact result modulo 2^64 seconds; when the exact result
 * lies within +-(2^63 - 1) s, it is the exact result. {INT64_MAX, 1000000} normalises to
 * {INT64_MIN, 0} and {INT64_MAX, 1500000} to {INT64_MIN + 1, -500000}. Nothing traps.
 *
 * **Caller's duties.** No function reports failure and none tests its
 * pointers: every argument must point to a valid record that the caller
 * owns for the length of the call. Passing a null pointer is undefined.
 * The functions keep no state, allocate nothing and take no lock; calls on
 * distinct records may run concurrently.
 *
 * **`time_t` width.** `struct timeval` is the caller's own. On a 32-bit
 * glibc platform a caller may build with a 64-bit `time_t`
 * (`-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64`); this header then routes the
 * two `timeval` conversions to the library's entry points for that layout,
 * as glibc routes its own time functions, so every caller gets the
 * conversion that matches its `timeval`, and all 64 bits of `seconds` where
 * its `time_t` has them.
 */
#ifndef ZARN_UTIL_TIMEVALUEC_H
#define ZARN_UTIL_TIMEVALUEC_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>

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

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZARN_UTIL_TIMEVALUEC_H */
