/* The C headers used from C: compiled as C99 and as C11 with every warning
 * an error, linked against the library and run. */
#include <zarn/util/TimeValueC.h>

#include <stdio.h>

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

static void checkTimeValues(void) {
  ZarnTimeValue a = {1, 500000};
  ZarnTimeValue b = {2, 600000};
  ZarnTimeValue now = {0, 0};
  struct timeval tv;
  int32_t order;

  zarnTimeValueSum(&a, &b);
  CHECK(a.seconds == 4 && a.microseconds == 100000);
  zarnTimeValueDifference(&a, &b);
  CHECK(a.seconds == 1 && a.microseconds == 500000);
  order = zarnTimeValueCmp(&a, &b);
  CHECK(order == -1);

  a.seconds = 0;
  a.microseconds = -1500000;
  zarnTimeValueNormalize(&a);
  CHECK(a.seconds == -1 && a.microseconds == -500000);
  zarnTimeValueToStructTimeval(&tv, &a);
  CHECK(tv.tv_sec == -1 && tv.tv_usec == -500000);
  tv.tv_sec = -2;
  tv.tv_usec = 500000;
  zarnStructTimevalToTimeValue(&b, &tv);
  CHECK(b.seconds == -1 && b.microseconds == -500000);

  zarnTimeValueGetNow(&now);
  CHECK(now.seconds > 0 && now.microseconds >= 0 && now.microseconds < 1000000);
}

int main(void) {
  checkTimeValues();
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  puts("C interface: all checks passed");
  return 0;
}
