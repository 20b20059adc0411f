/* SPDX-License-Identifier: MIT */
#include "Timeradd64.h"

_Static_assert(sizeof(time_t) == 8, "built with a 64-bit time_t (_TIME_BITS=64)");

void zarnBenchTimeradd64(struct timeval* a, const struct timeval* b) { timeradd(a, b, a); }

void zarnBenchTimersub64(struct timeval* a, const struct timeval* b) { timersub(a, b, a); }
