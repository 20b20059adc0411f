/* SPDX-License-Identifier: MIT */
/* The C headers used from C: compiled as C99 and as C11 with every warning
 * an error, linked against the library and run. */
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/TimeValueC.h>

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "support/CCheck.h"

/* The steps share a and b, and most start from what the step before left in them, so inserting or
   reordering calls changes the numbers expected further down. */
static void checkTimeValues(void) {
  ZarnTimeValue a = {1, 500000};
  ZarnTimeValue b = {2, 600000};
  ZarnTimeValue now = {0, 0};
  struct timeval tv;
  int32_t order;

  /* 500000 + 600000 microseconds make 1100000, so one second is carried: 1.5 + 2.6 = 4.1. The
     difference below borrows it back: 4.1 - 2.6 = 1.5. */
  zarnTimeValueSum(&a, &b);
  CHECK(a.seconds == 4 && a.microseconds == 100000);
  zarnTimeValueDifference(&a, &b);
  CHECK(a.seconds == 1 && a.microseconds == 500000);
  order = zarnTimeValueCmp(&a, &b);
  CHECK(order == -1);

  a.seconds = 0;
  a.microseconds = -1500000;
  /* In normal form the microseconds stay below a million in magnitude and share the sign of the
     seconds: -1500000 becomes -1 and -500000, not -2 and 500000. */
  zarnTimeValueNormalize(&a);
  CHECK(a.seconds == -1 && a.microseconds == -500000);
  /* The fields are carried over with their signs, so tv_usec is negative here. The opposite
     direction also accepts a non-negative tv_usec: -2 s + 500000 us is -1.5 s and comes back in
     normal form. */
  zarnTimeValueToStructTimeval(&tv, &a);
  CHECK(tv.tv_sec == -1 && tv.tv_usec == -500000);
  tv.tv_sec = -2;
  tv.tv_usec = 500000;
  zarnStructTimevalToTimeValue(&b, &tv);
  CHECK(b.seconds == -1 && b.microseconds == -500000);

  /* A caller whose time_t is 32 bits wide gets the low 32 bits. */
  a.seconds = ((int64_t)1 << 32) + 7;
  a.microseconds = 0;
  zarnTimeValueToStructTimeval(&tv, &a);
  /* With a 32-bit tv_sec, 2^32 + 7 loses its upper half and leaves 7; a 64-bit tv_sec keeps the
     whole value. */
  CHECK((int64_t)tv.tv_sec == (sizeof tv.tv_sec == 4 ? 7 : a.seconds));

  {
    char text[ZARN_TIME_VALUE_TEXT_SIZE];
    ZarnTimeValue parsed = {0, 0};
    const ZarnTimeValue stamp = {-1, -500000};
    /* The status is tested first, so strcmp() reads the text only once it has been written. The
       parse that follows takes this same text as its input. */
    CHECK(zarnTimeValueFormat(text, sizeof text, &stamp) == 0 && strcmp(text, "-1.500000") == 0);
    CHECK(zarnTimeValueParse(&parsed, text) == 0 && parsed.seconds == -1 &&
          parsed.microseconds == -500000);
    /* 1.5 seconds before the epoch is 23:59:58.5 on the day before it. */
    CHECK(zarnTimeValueFormatUtc(text, sizeof text, &stamp) == 0 &&
          strcmp(text, "1969-12-31T23:59:58.500000Z") == 0);
    CHECK(zarnTimeValueParseUtc(&parsed, "1970-01-01T00:00:00Z") == 0 && parsed.seconds == 0);
    zarnTimeValueGetMonotonic(&parsed);
    CHECK(parsed.microseconds >= 0 && parsed.microseconds < 1000000);
    zarnTimeValueGetBootTime(&parsed);
    CHECK(parsed.microseconds >= 0 && parsed.microseconds < 1000000);
  }
  {
    /* A sensor stamp of whole nanoseconds, and back. */
    int64_t nanos = 0;
    ZarnTimeValue stamp = {0, 0};
    /* The fraction is cut toward zero: -1500 ns is -1.5 us and gives -1, where rounding down would
       give -2. */
    zarnNanosecondsToTimeValue(&stamp, -1500);
    CHECK(stamp.seconds == 0 && stamp.microseconds == -1);
    stamp.seconds = 2;
    stamp.microseconds = 250000;
    /* 2 * 1000000000 + 250000 * 1000 = 2250000000, which is already more than a signed 32-bit
       integer holds. */
    CHECK(zarnTimeValueToNanoseconds(&nanos, &stamp) == 0 && nanos == 2250000000);
    CHECK(zarnTimeValueToNanoseconds(NULL, &stamp) == 1);
  }

  /* The seconds are above zero only if the machine's clock is set later than the 1970 epoch. */
  zarnTimeValueGetNow(&now);
  CHECK(now.seconds > 0 && now.microseconds >= 0 && now.microseconds < 1000000);
}

/* The record has the platform's ordinary layout of its two fields. */
static void checkTimeValueLayout(void) {
  /* The compiler lays this struct out by its default rules, so a packed or specially aligned
     ZarnTimeValue would differ from it in size or offset. */
  struct Plain {
    int64_t seconds;
    int32_t microseconds;
  };
  CHECK(sizeof(ZarnTimeValue) == sizeof(struct Plain));
  CHECK(offsetof(ZarnTimeValue, microseconds) == offsetof(struct Plain, microseconds));
  CHECK(offsetof(ZarnTimeValue, microseconds) == 8);
#if defined(__i386__)
  /* The i386 ABI aligns a 64-bit integer in a struct to 4 bytes, so 8 + 4 = 12 needs no padding.
     The targets below align it to 8, which pads the record to 16. */
  CHECK(sizeof(ZarnTimeValue) == 12);
#elif defined(__x86_64__) || defined(__arm__) || defined(__aarch64__)
  CHECK(sizeof(ZarnTimeValue) == 16);
#endif
}

/* The rotation is the identity, so only the place of the translation 1, 2, 3 tells the layouts
   apart: elements 12 to 14 in one array, 3, 7 and 11 in the other. All values are small integers,
   exact in float and double, so they can be compared with ==. */
static void checkPoseMatrices(void) {
  const ZarnPose3 pose = {{1.0, 2.0, 3.0}, {1.0, 0.0, 0.0, 0.0}};
  const double columnMajor[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  const double rowMajor[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  double d[16];
  float f[16];
  int k;

  CHECK(zarnPose3ToMatrixd(&pose, ZARN_MATRIX_COLUMN_MAJOR | ZARN_MATRIX_COLUMN_VECTORS, d) == 0);
  for (k = 0; k < 16; ++k) CHECK(d[k] == columnMajor[k]);
  /* No vector flag is given here, and the result is the one for column vectors. */
  CHECK(zarnPose3ToMatrixf(&pose, ZARN_MATRIX_ROW_MAJOR, f) == 0);
  for (k = 0; k < 16; ++k) CHECK(f[k] == (float)rowMajor[k]);
  /* Row vectors transpose the matrix and row-major storage transposes it again, so the sixteen
     numbers are those of the column-major, column-vector case. */
  CHECK(zarnPose3ToMatrixd(&pose, ZARN_MATRIX_ROW_MAJOR | ZARN_MATRIX_ROW_VECTORS, d) == 0);
  for (k = 0; k < 16; ++k) CHECK(d[k] == columnMajor[k]);
  CHECK(zarnPose3ToMatrixd(NULL, 0, d) == 1);
  CHECK(zarnPose3ToMatrixf(&pose, 0, NULL) == 1);
}

/* The scalings from C: exact results, and refusals that leave the output. */
static void checkTimeValueScaling(void) {
  ZarnTimeValue v = {0, 250000};
  const ZarnTimeValue second = {1, 0};
  const ZarnTimeValue period = {0, 300000};
  const ZarnTimeValue largest = {INT64_MAX, 999999};
  const ZarnTimeValue micro = {0, 1};
  int64_t q = 7;

  CHECK(zarnTimeValueMultiply(&v, 3) == 0 && v.seconds == 0 && v.microseconds == 750000);
  /* Works on the 0.75 left by the line above: 0.75 * -2 = -1.5, with both fields negative. */
  CHECK(zarnTimeValueMultiply(&v, -2) == 0 && v.seconds == -1 && v.microseconds == -500000);
  v.seconds = INT64_MAX;
  v.microseconds = 0;
  CHECK(zarnTimeValueMultiply(&v, 2) == 1 && v.seconds == INT64_MAX && v.microseconds == 0);
  CHECK(zarnTimeValueMultiply(NULL, 2) == 1);

  v = second;
  /* A third of a second is cut to 333333 us. The refused division by zero that follows must leave
     exactly that. */
  CHECK(zarnTimeValueDivide(&v, 3) == 0 && v.seconds == 0 && v.microseconds == 333333);
  CHECK(zarnTimeValueDivide(&v, 0) == 1 && v.seconds == 0 && v.microseconds == 333333);
  v.seconds = INT64_MIN;
  v.microseconds = 0;
  /* The negated INT64_MIN would be 2^63, one more than INT64_MAX, so the quotient is refused. */
  CHECK(zarnTimeValueDivide(&v, -1) == 1 && v.seconds == INT64_MIN && v.microseconds == 0);
  CHECK(zarnTimeValueDivide(NULL, 2) == 1);

  /* 1 s / 0.3 s = 3.33, cut to 3. Afterwards q is set to 7 as a marker, so that a refused call
     writing to it would be seen. */
  CHECK(zarnTimeValueRatio(&q, &second, &period) == 0 && q == 3);
  q = 7;
  CHECK(zarnTimeValueRatio(&q, &largest, &micro) == 1 && q == 7);
  v.seconds = 0;
  v.microseconds = 0;
  CHECK(zarnTimeValueRatio(&q, &second, &v) == 1 && q == 7);
  CHECK(zarnTimeValueRatio(NULL, &second, &period) == 1);
}

/* The exact operations of 1.6 from C, refusals included. */
static void checkTimeValueExact(void) {
  const ZarnTimeValue largest = {INT64_MAX, 999999};
  const ZarnTimeValue micro = {0, 1};
  const ZarnTimeValue value = {-1, -234567};
  const ZarnTimeValue unit = {0, 10000};
  const ZarnTimeValue period = {0, 300000};
  const ZarnTimeValue second = {-1, 0};
  ZarnTimeValue out = {7, 7};
  struct timeval tv;
  int64_t q = 7;
  int32_t sec = 7;
  uint32_t nanosec = 7;
  double seconds = 0.0;
  double nearest;
  char text[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];

  CHECK(zarnTimeValueCheckedSum(&out, &largest, &micro) == 1 && out.seconds == 7);
  CHECK(zarnTimeValueCheckedDifference(&out, &largest, &micro) == 0 && out.seconds == INT64_MAX &&
        out.microseconds == 999998);
  /* Down means toward negative infinity: -1.234567 in steps of 0.01 gives -1.24, where cutting
     toward zero would give -1.23. The call after it passes a mode that is refused and leaves this
     result in place. */
  CHECK(zarnTimeValueRound(&out, &value, &unit, ZARN_TIME_VALUE_ROUND_DOWN) == 0 &&
        out.seconds == -1 && out.microseconds == -240000);
  CHECK(zarnTimeValueRound(&out, &value, &unit, 4) == 1 && out.microseconds == -240000);
  /* -1 / 0.3 = -3.33, rounded down to -4; the remainder is -1 + 4 * 0.3 = 0.2, which is never
     negative for a positive period. */
  CHECK(zarnTimeValueFloorDivide(&q, &out, &second, &period) == 0 && q == -4 && out.seconds == 0 &&
        out.microseconds == 200000);
  CHECK(zarnTimeValueFloorDivide(&q, NULL, &largest, &micro) == 1 && q == -4);
  /* Here the fraction must be non-negative, unlike in normal form: -1.234567 = -2 + 0.765433. The
     seconds and nanoseconds below split the value in the same way. */
  CHECK(zarnTimeValueToCanonicalTimeval(&tv, &value) == 0 && tv.tv_sec == -2 &&
        tv.tv_usec == 765433);
  CHECK(zarnTimeValueToSecNanosec(&sec, &nanosec, &value) == 0 && sec == -2 &&
        nanosec == 765433000u);
  /* The largest time value has far more seconds than an int32_t can hold, so the call is refused
     and sec keeps its -2. */
  CHECK(zarnTimeValueToSecNanosec(&sec, &nanosec, &largest) == 1 && sec == -2);
  CHECK(zarnTimeValueFromSecNanosec(&out, -2, 500000000u) == 0 && out.seconds == -1 &&
        out.microseconds == -500000);
  CHECK(zarnTimeValueFromSeconds(&out, 1.0000025, ZARN_TIME_VALUE_ROUND_NEAREST) == 0 &&
        out.seconds == 1 && out.microseconds == 2);
  CHECK(zarnTimeValueFromSeconds(&out, 1e300, ZARN_TIME_VALUE_ROUND_TOWARD_ZERO) == 1);
  /* Compared as a double: a constant may carry more precision (x87). */
  nearest = -1.234567;
  CHECK(zarnTimeValueToSeconds(&seconds, &value) == 0 && seconds == nearest);
  CHECK(zarnTimeValueFormatDuration(text, sizeof text, &value) == 0 &&
        strcmp(text, "-1.234567s") == 0);
  /* 3600 + 30 * 60 = 5400. The number without a unit on the next check is refused, and out keeps
     this value. */
  CHECK(zarnTimeValueParseDuration(&out, "1h30m") == 0 && out.seconds == 5400 &&
        out.microseconds == 0);
  CHECK(zarnTimeValueParseDuration(&out, "1.5") == 1 && out.seconds == 5400);
}

int main(void) {
  checkTimeValueLayout();
  checkTimeValues();
  checkTimeValueScaling();
  checkTimeValueExact();
  checkPoseMatrices();
  /* Failed checks are counted, and the exit status reports them to whatever ran the program. */
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  puts("C interface: all checks passed");
  return 0;
}
