/* SPDX-License-Identifier: MIT */
/**
 * @file Export.h
 * @brief Symbol visibility for zarnUtil's public interface.
 *
 * The library is built with hidden visibility; only declarations marked
 * with ::ZARN_UTIL_API are exported. It is built for ELF platforms only
 * (Linux, Android), with gcc or clang. This header is valid C and C++.
 */
#ifndef ZARN_UTIL_EXPORT_H
#define ZARN_UTIL_EXPORT_H

/**
 * @def ZARN_UTIL_API
 * Marks a function or class as part of the exported interface: default
 * visibility, the same for the library and for its callers.
 */
#if defined(__GNUC__) || defined(__clang__)
#define ZARN_UTIL_API __attribute__((visibility("default")))
#else
#define ZARN_UTIL_API
#endif

/**
 * @def ZARN_UTIL_HIDDEN
 * Marks the namespace of the inline code that the C++ headers keep for their
 * own use (zarn::util::internal): whatever of it a compiler does not inline
 * stays private to the binary it is compiled into, so that no program or
 * shared object exports it and two built against different releases never
 * share one copy.
 */
#if defined(__GNUC__) || defined(__clang__)
#define ZARN_UTIL_HIDDEN __attribute__((visibility("hidden")))
#else
#define ZARN_UTIL_HIDDEN
#endif

/**
 * @def ZARN_UTIL_STATIC_ASSERT
 * A compile-time check that works in C99, C11 and C++. @p name must be a
 * unique identifier; it names the check in C99, where a failing check
 * declares an array of negative size.
 */
#if defined(__cplusplus)
#define ZARN_UTIL_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZARN_UTIL_STATIC_ASSERT(cond, name) _Static_assert(cond, #name)
#else
#define ZARN_UTIL_STATIC_ASSERT(cond, name) \
  typedef char zarn_util_static_assert_##name[(cond) ? 1 : -1]
#endif

#endif /* ZARN_UTIL_EXPORT_H */
