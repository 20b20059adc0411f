/* SPDX-License-Identifier: MIT */
/* report.c: a stamp, an age and a pose matrix, from the C interface. */
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/TimeValueC.h>

#include <stdio.h>

int main(void) {
  ZarnTimeValue stamp, start, age;
  zarnTimeValueGetNow(&stamp);       /* the wall clock: a stamp others can read */
  zarnTimeValueGetMonotonic(&start); /* the monotonic clock: for ages and timeouts */
  /* ... work ... */
  zarnTimeValueGetMonotonic(&age);
  zarnTimeValueDifference(&age, &start); /* age = now - start, normalised */

  char when[ZARN_TIME_VALUE_TEXT_SIZE], took[ZARN_TIME_VALUE_TEXT_SIZE];
  if (zarnTimeValueFormatUtc(when, sizeof when, &stamp) != 0 || /* "2026-12-21T09:30:00.250000Z" */
      zarnTimeValueFormat(took, sizeof took, &age) != 0) {      /* "0.000004" */
    return 1;
  }

  ZarnPose3 pose = {{1.0, 2.0, 3.0}, {1.0, 0.0, 0.0, 0.0}}; /* w first */
  float gl[16];                                             /* column-major, as OpenGL takes it */
  if (zarnPose3ToMatrixf(&pose, ZARN_MATRIX_COLUMN_MAJOR, gl) != 0) return 1; /* a null pointer */

  printf("%s: age %s s, translation %g %g %g\n", when, took, gl[12], gl[13], gl[14]);
  return 0;
}
