/* A C program built against the installed package. */
#include <zarn/util/TimeValueC.h>

#include <stdio.h>

int main(void) {
  ZarnTimeValue v = {0, -1500000};
  zarnTimeValueNormalize(&v);
  if (v.seconds != -1 || v.microseconds != -500000) {
    fprintf(stderr, "unexpected normal form\n");
    return 1;
  }
  puts("C consumer: ok");
  return 0;
}
