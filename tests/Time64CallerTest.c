/* SPDX-License-Identifier: MIT */
/* A caller built with a 64-bit time_t (_TIME_BITS=64), which on 32-bit glibc
 * platforms has a struct timeval and struct timespec of 16 bytes where the
 * library's own have 8: the header must route its conversions to the entry
 * points for its layout. */
#include <zarn/util/TimeValueC.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <time.h>
#include "support/CCheck.h"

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

/* A timespec followed by guard bytes. */
typedef struct GuardedSpec {
  struct timespec ts;
  unsigned char guard[16];
} GuardedSpec;

static int specGuardIntact(const GuardedSpec* g) {
  size_t i;
  for (i = 0; i < sizeof g->guard; ++i) {
    if (g->guard[i] != 0xA5) return 0;
  }
  return 1;
}

static void checkTimespec(void) {
  const int64_t big = ((int64_t)1 << 40) + 3;
  const ZarnTimeValue value = {big, -250000};
  ZarnTimeValue back = {0, 0};
  GuardedSpec g;
  memset(&g, 0xA5, sizeof g);
  zarnTimeValueToStructTimespec(&g.ts, &value);
  CHECK((int64_t)g.ts.tv_sec == big);
  CHECK(g.ts.tv_nsec == -250000000L);
  CHECK(specGuardIntact(&g));
  zarnStructTimespecToTimeValue(&back, &g.ts);
  CHECK(back.seconds == big - 1 && back.microseconds == 750000);

  memset(&g, 0xA5, sizeof g);
  g.ts.tv_sec = (time_t)(-big);
  g.ts.tv_nsec = 500000999L;
  zarnStructTimespecToTimeValue(&back, &g.ts);
  CHECK(back.seconds == -big + 1 && back.microseconds == -500000);
  CHECK(specGuardIntact(&g));
}

/* The canonical forms in the 64-bit layouts: seconds past 2038 fit, and
 * nothing is written past the record. */
static void checkCanonical(void) {
  const ZarnTimeValue late = {((int64_t)1 << 40) + 3, -250000};
  const ZarnTimeValue early = {INT64_MIN, -1};
  Guarded g;
  GuardedSpec s;
  memset(&g, 0xA5, sizeof g);
  memset(&s, 0xA5, sizeof s);
  CHECK(zarnTimeValueToCanonicalTimeval(&g.tv, &late) == 0);
  CHECK((int64_t)g.tv.tv_sec == ((int64_t)1 << 40) + 2 && g.tv.tv_usec == 750000);
  CHECK(guardIntact(&g));
  CHECK(zarnTimeValueToCanonicalTimespec(&s.ts, &late) == 0);
  CHECK((int64_t)s.ts.tv_sec == ((int64_t)1 << 40) + 2 && s.ts.tv_nsec == 750000000L);
  CHECK(specGuardIntact(&s));
  CHECK(zarnTimeValueToCanonicalTimespec(&s.ts, &early) == 1);
  CHECK((int64_t)s.ts.tv_sec == ((int64_t)1 << 40) + 2);
}

/* The UTC text against gmtime_r over the years 0000 to 9999, which a 64-bit
 * time_t holds on every platform. */
static void checkUtcAgainstGmtime(void) {
  const int64_t first = -62167219200LL, end = 253402300800LL;
  const int64_t step = 86400LL * 365 / 7 + 4321; /* wanders through days and times */
  int64_t s;
  for (s = first; s < end; s += step) {
    const ZarnTimeValue stamp = {s, 0};
    const time_t t = (time_t)s;
    struct tm parts;
    char expected[64];
    char text[ZARN_TIME_VALUE_TEXT_SIZE];
    if (gmtime_r(&t, &parts) == NULL) {
      CHECK(!"gmtime_r failed");
      return;
    }
    snprintf(expected, sizeof expected, "%04d-%02d-%02dT%02d:%02d:%02d.000000Z",
             parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
             parts.tm_sec);
    if (zarnTimeValueFormatUtc(text, sizeof text, &stamp) != 0 || strcmp(text, expected) != 0) {
      fprintf(stderr, "%lld: %s, expected %s\n", (long long)s, text, expected);
      ++failures;
      return;
    }
  }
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

  checkTimespec();
  checkCanonical();
  checkUtcAgainstGmtime();

  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  puts("64-bit time_t caller: all checks passed");
  return 0;
}
