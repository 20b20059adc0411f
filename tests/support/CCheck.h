/* SPDX-License-Identifier: MIT */
/* CHECK for the C test programs: reports a failed condition with its place
 * and counts it in `failures`, which main() turns into the exit status. */
#ifndef ZARN_UTIL_TESTS_CCHECK_H
#define ZARN_UTIL_TESTS_CCHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

#endif /* ZARN_UTIL_TESTS_CCHECK_H */
