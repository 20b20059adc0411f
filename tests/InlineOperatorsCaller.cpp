// SPDX-License-Identifier: MIT
// A caller of TimeValue's operators as a program's main loop is one: long,
// with several loops, where a compiler's inliner stops inlining what it may
// choose to. CheckNoCall.cmake reads its instructions: every operator must
// have been inlined, with no call left, not even on a rare path. It uses
// nothing but the operators (no constructor from fields, which may take the
// out-of-line path, and no local array, which a stack protector would
// guard with a call). InlineOperatorsCallerTest runs it and compares what it
// writes with the reference arithmetic, so that code the compiler schedules
// around the operators' assembly (its flags, its registers) is run too.
// zarnCallerThatCalls() is the check's own control: it must be seen to call.
#include "InlineOperatorsCaller.h"

#include <cstddef>
#include <cstdint>

using zarn::util::TimeValue;

namespace {

// Keeps a result without a call: the compiler must produce it in registers.
template <typename T>
inline void keep(const T& v) {
  __asm__ volatile("" : : "r"(v));
}
inline void keep(const TimeValue& t) {
  keep(t.seconds());
  keep(t.microseconds());
}

}  // namespace

extern "C" {

void zarnLargeOperatorCaller(const TimeValue* a, const TimeValue* b, TimeValue* out, std::size_t n,
                             ZarnCallerResults* results) {
  // Sums, with the running total carried through.
  TimeValue total;
  for (std::size_t i = 0; i < n; ++i) {
    const TimeValue s = a[i] + b[i];
    keep(s);
    total += s;
    out[i] = total;
  }
  keep(total);

  // Differences, and their negations.
  TimeValue spread;
  for (std::size_t i = 0; i < n; ++i) {
    const TimeValue d = a[i] - b[i];
    keep(d);
    const TimeValue back = -d;
    keep(back);
    spread -= d;
    out[i] = out[i] - back;
  }
  keep(spread);

  // Each comparison, counted.
  std::size_t less = 0, lessOrEqual = 0, greater = 0, greaterOrEqual = 0;
  std::size_t equal = 0, notEqual = 0;
  for (std::size_t i = 0; i < n; ++i) {
    less += a[i] < b[i];
    lessOrEqual += a[i] <= b[i];
    greater += a[i] > b[i];
    greaterOrEqual += a[i] >= b[i];
    equal += a[i] == b[i];
    notEqual += a[i] != b[i];
  }
  keep(less);
  keep(lessOrEqual);
  keep(greater);
  keep(greaterOrEqual);
  keep(equal);
  keep(notEqual);

  // The larger and the smaller of each pair, then their distance.
  for (std::size_t i = 0; i < n; ++i) {
    const TimeValue& high = a[i] < b[i] ? b[i] : a[i];
    const TimeValue& low = a[i] < b[i] ? a[i] : b[i];
    TimeValue distance = high - low;
    if (distance > total) {
      distance -= total;
    } else {
      distance += total;
    }
    keep(distance);
    out[i] += distance;
  }

  // Interleaved sums and differences in one expression.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const TimeValue mixed = (a[i] + b[i + 1]) - (a[i + 1] - b[i]);
    keep(mixed);
    const TimeValue twice = mixed + mixed;
    keep(twice);
    const TimeValue none = twice - mixed - mixed;
    keep(none);
    out[i] -= none;
  }

  // A fold over the outputs, compared with the inputs at each step.
  TimeValue fold;
  for (std::size_t i = 0; i < n; ++i) {
    fold += out[i];
    if (fold < a[i]) {
      fold += b[i];
    }
    if (fold >= b[i]) {
      fold -= a[i];
    }
    keep(fold);
  }
  keep(fold);

  // Ages between neighbours, both ways.
  for (std::size_t i = 1; i < n; ++i) {
    const TimeValue forward = a[i] - a[i - 1];
    const TimeValue backward = a[i - 1] - a[i];
    keep(forward);
    keep(backward);
    keep(forward + backward);
    keep(forward == -backward);
  }

  // Each input placed among thresholds one step apart, the step the first
  // second input's size.
  const TimeValue step = b[0] < TimeValue() ? -b[0] : b[0];
  std::size_t below = 0, first = 0, second = 0, beyond = 0;
  for (std::size_t i = 0; i < n; ++i) {
    TimeValue threshold = -step;
    if (a[i] < threshold) {
      ++below;
      continue;
    }
    threshold += step;
    if (a[i] < threshold) {
      ++first;
      continue;
    }
    threshold += step;
    if (a[i] < threshold) {
      ++second;
    } else {
      ++beyond;
    }
  }
  keep(below);
  keep(first);
  keep(second);
  keep(beyond);

  results->total = total;
  results->spread = spread;
  results->fold = fold;
  results->less = less;
  results->lessOrEqual = lessOrEqual;
  results->greater = greater;
  results->greaterOrEqual = greaterOrEqual;
  results->equal = equal;
  results->notEqual = notEqual;
  results->below = below;
  results->first = first;
  results->second = second;
  results->beyond = beyond;
}

// The scalings in a loop of their own: each must inline with no call of
// the library's, on their long paths too. (On 32-bit targets a 64-bit
// division is a call to the compiler's runtime, which the check allows
// there by name.)
void zarnScalingOperatorCaller(const TimeValue* a, const TimeValue* b, const std::int64_t* n,
                               TimeValue* out, std::size_t count) {
  std::int64_t ratios = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TimeValue product = a[i] * n[i];
    keep(product);
    const TimeValue scaled = n[i] * b[i];
    keep(scaled);
    const TimeValue quotient = a[i] / n[i];
    keep(quotient);
    ratios += a[i] / b[i];
    TimeValue t = b[i];
    t *= n[i];
    t /= n[i] + 1;
    out[i] = t;
  }
  keep(ratios);
}

// The exact functions of 1.6 in a loop of their own, as the scalings: each
// must inline with no call of the library's, on its long and saturating
// paths too. Each pair writes kExactValues values and kExactCounts counts.
// (The unit is chosen without abs(), which compilers may leave out of line.)
void zarnExactOperatorCaller(const TimeValue* a, const TimeValue* b, TimeValue* out,
                             std::int64_t* counts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    TimeValue* const o = out + i * kExactValues;
    std::int64_t* const n = counts + i * kExactCounts;
    const TimeValue unit = b[i] < TimeValue() ? -b[i] : b[i];
    o[0] = saturatingAdd(a[i], b[i]);
    o[1] = saturatingSubtract(a[i], b[i]);
    o[2] = floor(a[i], unit);
    o[3] = ceil(a[i], unit);
    o[4] = round(a[i], unit);
    o[5] = trunc(a[i], unit);
    o[6] = floorMod(a[i], b[i]);
    n[0] = floorDivide(a[i], b[i]);
    n[1] = a[i].toNanoseconds();
    o[7] = TimeValue::fromNanoseconds(b[i].seconds());
    ZarnCallerStamp stamp{-1, 0};
    n[2] = a[i].toMessage(stamp) ? 1 : 0;
    n[3] = stamp.sec;
    n[4] = stamp.nanosec;
    const ZarnCallerStamp from{static_cast<std::int32_t>(b[i].seconds()),
                               static_cast<std::uint32_t>(a[i].seconds())};
    o[8] = TimeValue::fromMessage(from);
  }
}

// The checked sum and difference, apart: their boost::optional is a local
// array of bytes in the caller, which a stack protector guards, and the
// check of its canary is the caller's own call.
void zarnCheckedOperatorCaller(const TimeValue* a, const TimeValue* b, TimeValue* out,
                               std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = checkedAdd(a[i], b[i]).value_or(TimeValue::max());
    out[2 * i + 1] = checkedSubtract(a[i], b[i]).value_or(TimeValue::max());
  }
}

void zarnCallerThatCalls(ZarnTimeValue* a, const ZarnTimeValue* b) { zarnTimeValueSum(a, b); }

}  // extern "C"
