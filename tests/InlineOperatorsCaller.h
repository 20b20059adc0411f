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

// A message's stamp, as robotics middleware declares one.
struct ZarnCallerStamp {
  std::int32_t sec;
  std::uint32_t nanosec;
};

// What zarnExactOperatorCaller writes for each pair.
const std::size_t kExactValues = 9;
const std::size_t kExactCounts = 5;

// Runs the exact functions of 1.6 over count pairs, writing
// out[0 .. count * kExactValues - 1] and counts[0 .. count * kExactCounts - 1]:
// for a[i] and b[i] (unit |b[i]|), the saturating sum and difference, floor,
// ceil, round and trunc, floorMod, fromNanoseconds(b[i].seconds()) and
// fromMessage({b[i].seconds(), a[i].seconds()}) as values; floorDivide,
// toNanoseconds and toMessage's status, sec and nanosec as counts.
void zarnExactOperatorCaller(const zarn::util::TimeValue* a, const zarn::util::TimeValue* b,
                             zarn::util::TimeValue* out, std::int64_t* counts, std::size_t count);

// The checked sum and difference of count pairs, max() where empty, into
// out[0 .. 2 * count - 1].
void zarnCheckedOperatorCaller(const zarn::util::TimeValue* a, const zarn::util::TimeValue* b,
                               zarn::util::TimeValue* out, std::size_t count);

// The no-call check's control: it calls zarnTimeValueSum().
void zarnCallerThatCalls(ZarnTimeValue* a, const ZarnTimeValue* b);

}  // extern "C"

#endif  // ZARN_UTIL_TESTS_INLINEOPERATORSCALLER_H
