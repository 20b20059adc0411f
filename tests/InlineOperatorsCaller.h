/* SPDX-License-Identifier: MIT */
// The callers of TimeValue's operators that InlineOperatorsCaller.cpp
// builds at -O2, for the test that runs them and the check that reads their
// instructions.
#ifndef ZARN_UTIL_TESTS_INLINEOPERATORSCALLER_H
#define ZARN_UTIL_TESTS_INLINEOPERATORSCALLER_H

#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// What zarnLargeOperatorCaller's loops leave beside out[]: the running
// total of the sums, the spread of the differences, the fold over out[],
// each comparison counted, and the count of inputs in each band of
// thresholds.
struct ZarnCallerResults {
  zarn::util::TimeValue total, spread, fold;
  std::size_t less, lessOrEqual, greater, greaterOrEqual, equal, notEqual;
  std::size_t below, first, second, beyond;
};

// Writes out[0] to out[n - 1] and *results from a[0..n-1] and b[0..n-1]
// (n at least 1), and nothing else.
void zarnLargeOperatorCaller(const zarn::util::TimeValue* a, const zarn::util::TimeValue* b,
                             zarn::util::TimeValue* out, std::size_t n, ZarnCallerResults* results);

// Runs the scalings (*, / and the ratio) over count elements, writing
// out[0] to out[count - 1].
void zarnScalingOperatorCaller(const zarn::util::TimeValue* a, const zarn::util::TimeValue* b,
                               const std::int64_t* n, zarn::util::TimeValue* out,
                               std::size_t count);

// The no-call check's control: it calls zarnTimeValueSum().
void zarnCallerThatCalls(ZarnTimeValue* a, const ZarnTimeValue* b);

}  // extern "C"

#endif  // ZARN_UTIL_TESTS_INLINEOPERATORSCALLER_H
