/* SPDX-License-Identifier: MIT */
/* A C program that uses zarnUtil, built by every route of the README. */
#include <zarn/util/TimeValueC.h>

#include <stdio.h>

int main(void) {
  ZarnTimeValue v = {0, -1500000};
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  zarnTimeValueNormalize(&v);
  if (v.seconds != -1 || v.microseconds != -500000 ||
      zarnTimeValueFormat(text, sizeof text, &v) != 0) {
    fprintf(stderr, "unexpected normal form\n");
    return 1;
  }
  printf("report_c: ok (%s s)\n", text);
  return 0;
}
