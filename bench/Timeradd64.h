/* SPDX-License-Identifier: MIT */
/* The baselines of the time arithmetic: glibc's timeradd and timersub for a
 * caller whose time_t is 64 bits wide, called out of line in a shared
 * library built as zarnUtil is. Both it and its callers are built with
 * _TIME_BITS=64 (which 64-bit platforms have anyway). */
#ifndef ZARN_UTIL_BENCH_TIMERADD64_H
#define ZARN_UTIL_BENCH_TIMERADD64_H

#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* a = a + b, as timeradd(a, b, a). */
__attribute__((visibility("default"))) void zarnBenchTimeradd64(struct timeval* a,
                                                                const struct timeval* b);
/* a = a - b, as timersub(a, b, a). */
__attribute__((visibility("default"))) void zarnBenchTimersub64(struct timeval* a,
                                                                const struct timeval* b);

#ifdef __cplusplus
}
#endif

#endif
