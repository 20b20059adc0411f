/* A caller built with a 64-bit time_t (_TIME_BITS=64), which on 32-bit glibc
 * platforms has a struct timeval of 16 bytes where the library's own has 8:
 * the header must route its conversions to the entry points for its layout. */
#include <zarn/util/TimeValueC.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* A timeval followed by guard bytes that no conversion may touch. */
typedef struct Guarded {
  struct timeval tv;
  unsigned char guard[16];
} Guarded;

static int guardIntact(const Guarded* g) {
  size_t i;
  for (i = 0; i < sizeof g->guard; ++i) {
    if (g->guard[i] != 0xA5) return 0;
  }
  return 1;
}

static void checkToTimeval(int64_t seconds, int32_t micros) {
  const ZarnTimeValue value = {seconds, micros};
  Guarded g;
  memset(&g, 0xA5, sizeof g);
  zarnTimeValueToStructTimeval(&g.tv, &value);
  CHECK((int64_t)g.tv.tv_sec == seconds);
  CHECK((int64_t)g.tv.tv_usec == micros);
  CHECK(guardIntact(&g));
}

static void checkFromTimeval(int64_t sec, int64_t usec, int64_t seconds, int32_t micros) {
  Guarded g;
  struct {
    ZarnTimeValue value;
    unsigned char guard[16];
  } out;
  size_t i;
  int intact = 1;
  memset(&g, 0xA5, sizeof g);
  memset(&out, 0xA5, sizeof out);
  g.tv.tv_sec = (time_t)sec;
  g.tv.tv_usec = (suseconds_t)usec;
  zarnStructTimevalToTimeValue(&out.value, &g.tv);
  CHECK(out.value.seconds == seconds && out.value.microseconds == micros);
  for (i = 0; i < sizeof out.guard; ++i) intact &= out.guard[i] == 0xA5;
  CHECK(intact);
  CHECK(guardIntact(&g));
}

int main(void) {
  const int64_t big = (int64_t)1 << 40;
  CHECK(sizeof(time_t) == 8);

  checkToTimeval(5, 250000);
  checkToTimeval(big + 7, -999999);
  checkToTimeval(INT64_MAX, 999999);
  checkToTimeval(INT64_MIN, -999999);
  checkToTimeval(0, 1500000); /* copied as it stands, not normalised */

  checkFromTimeval(-2, 500000, -1, -500000);
  checkFromTimeval(big, -1, big - 1, 999999);
  checkFromTimeval(-big, 1, -big + 1, -999999);
  checkFromTimeval(INT64_MIN, 0, INT64_MIN, 0);
  checkFromTimeval((int64_t)1 << 31, 0, (int64_t)1 << 31, 0); /* no sign from bit 31 */
  /* tv_usec is 64 bits wide here: its low 32 bits are taken. */
  checkFromTimeval(1, ((int64_t)1 << 32) + 5, 1, 5);
  checkFromTimeval(0, ((int64_t)3 << 32) - 1, 0, -1);

  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  puts("64-bit time_t caller: all checks passed");
  return 0;
}
