// SPDX-License-Identifier: MIT
// Time values: zarnTimeValueSum and zarnTimeValueDifference side by side
// with glibc's timeradd and timersub for a 64-bit time_t, called out of line
// from a shared library built as zarnUtil is, on two operand sets; the C++
// class's operators, its scalings by a whole number included, side by side
// with std::chrono::microseconds; and the
// text forms side by side with the C library writing and reading the same
// texts. Each loop consumes every result one operation at a time, as a
// caller does, behind a compiler barrier (DoNotOptimize), so that neither
// side is vectorised or folded.
//
// The operand sets, 65 536 pairs each (more than a branch predictor learns):
//   uniform  stamps of 0 to 10^6 s and non-negative durations, every field
//            uniform
//   mix      stamps near 1.7e9 s and durations of 1 ms to 4 h, half of them
//            under a second: a component's stamps and their timeouts
//
// Instructions per call are counted by InstructionCounts, not here.
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "Timeradd64.h"

namespace {

using zarn::util::TimeValue;

constexpr std::size_t kCount = 65536;  // a power of two

// A pair of operands of each kind, side by side, as a caller holds them.
template <typename T>
struct Pair {
  T a, b;
};

struct Operands {
  std::vector<ZarnTimeValue> a, b;
  std::vector<timeval> ta, tb;
  std::vector<Pair<TimeValue>> values;
  std::vector<Pair<std::chrono::microseconds>> chrono;
};

Operands make(bool mix) {
  Operands o;
  std::mt19937_64 rng(mix ? 17 : 7);
  std::uniform_int_distribution<std::int32_t> usec(0, 999999);
  for (std::size_t i = 0; i < kCount; ++i) {
    ZarnTimeValue a{}, b{};
    if (mix) {
      a = ZarnTimeValue{1700000000 + static_cast<std::int64_t>(rng() % 10000000), usec(rng)};
      b = rng() % 2 ? ZarnTimeValue{0, static_cast<std::int32_t>(1000 + rng() % 999000)}
                    : ZarnTimeValue{static_cast<std::int64_t>(1 + rng() % 14399), usec(rng)};
    } else {
      // a >= b field by field, so that the differences stay non-negative as
      // timersub needs.
      const auto bs = static_cast<std::int64_t>(rng() % 1000001);
      b = ZarnTimeValue{bs, usec(rng)};
      a = ZarnTimeValue{bs + static_cast<std::int64_t>(rng() % 1000001), usec(rng)};
    }
    o.a.push_back(a);
    o.b.push_back(b);
    o.ta.push_back(timeval{a.seconds, a.microseconds});
    o.tb.push_back(timeval{b.seconds, b.microseconds});
    o.values.push_back(Pair<TimeValue>{TimeValue(a), TimeValue(b)});
    o.chrono.push_back(
        Pair<std::chrono::microseconds>{TimeValue(a).toChrono(), TimeValue(b).toChrono()});
  }
  return o;
}

const Operands& uniform() {
  static const Operands o = make(false);
  return o;
}
const Operands& mix() {
  static const Operands o = make(true);
  return o;
}

template <typename T, typename F>
void run(benchmark::State& state, const std::vector<T>& as, const std::vector<T>& bs, F f) {
  std::size_t i = 0;
  for (auto _ : state) {
    T a = as[i];
    f(&a, &bs[i]);
    benchmark::DoNotOptimize(a);
    i = (i + 1) & (kCount - 1);
  }
}

void BM_Sum_Library(benchmark::State& s, const Operands& (*ops)()) {
  run(s, ops().a, ops().b, zarnTimeValueSum);
}
void BM_Sum_timeradd(benchmark::State& s, const Operands& (*ops)()) {
  run(s, ops().ta, ops().tb, zarnBenchTimeradd64);
}
void BM_Difference_Library(benchmark::State& s, const Operands& (*ops)()) {
  run(s, ops().a, ops().b, zarnTimeValueDifference);
}
void BM_Difference_timersub(benchmark::State& s, const Operands& (*ops)()) {
  run(s, ops().ta, ops().tb, zarnBenchTimersub64);
}
void BM_Normalize_NormalValue(benchmark::State& s) {
  run(s, uniform().a, uniform().b,
      [](ZarnTimeValue* a, const ZarnTimeValue*) { zarnTimeValueNormalize(a); });
}

// One operation a turn on the mix, its result consumed: each field of it
// in a register, behind a compiler barrier.
inline void consume(const TimeValue& t) {
  benchmark::DoNotOptimize(t.seconds());
  benchmark::DoNotOptimize(t.microseconds());
}
inline void consume(std::chrono::microseconds d) { benchmark::DoNotOptimize(d.count()); }
inline void consume(bool b) { benchmark::DoNotOptimize(b); }
inline void consume(std::int64_t n) { benchmark::DoNotOptimize(n); }

template <typename T, typename Op>
void runOp(benchmark::State& state, const std::vector<Pair<T>>& pairs, Op op) {
  const Pair<T>* const p = pairs.data();
  std::size_t i = 0;
  for (auto _ : state) {
    consume(op(p[i].a, p[i].b));
    i = (i + 1) & (kCount - 1);
  }
}

template <typename T>
const std::vector<Pair<T>>& pairs();
template <>
const std::vector<Pair<TimeValue>>& pairs<TimeValue>() {
  return mix().values;
}
template <>
const std::vector<Pair<std::chrono::microseconds>>& pairs<std::chrono::microseconds>() {
  return mix().chrono;
}

template <typename T>
void BM_Plus(benchmark::State& s) {
  runOp(s, pairs<T>(), [](const T& a, const T& b) { return a + b; });
}
template <typename T>
void BM_Minus(benchmark::State& s) {
  runOp(s, pairs<T>(), [](const T& a, const T& b) { return a - b; });
}
template <typename T>
void BM_Less(benchmark::State& s) {
  runOp(s, pairs<T>(), [](const T& a, const T& b) { return a < b; });
}
template <typename T>
void BM_Equal(benchmark::State& s) {
  runOp(s, pairs<T>(), [](const T& a, const T& b) { return a == b; });
}

// The scalings on the mix: each pair's duration times a whole number, its
// stamp divided by one, and the stamp divided by the duration, where the
// factors and divisors are 1 to 1000, one a pair.
const std::vector<std::int64_t>& factors() {
  static const std::vector<std::int64_t> f = [] {
    std::mt19937_64 rng(23);
    std::vector<std::int64_t> v;
    for (std::size_t i = 0; i < kCount; ++i)
      v.push_back(static_cast<std::int64_t>(1 + rng() % 1000));
    return v;
  }();
  return f;
}

template <typename T, typename Op>
void runScale(benchmark::State& state, const std::vector<Pair<T>>& pairs, Op op) {
  const Pair<T>* const p = pairs.data();
  const std::int64_t* const n = factors().data();
  std::size_t i = 0;
  for (auto _ : state) {
    consume(op(p[i], n[i]));
    i = (i + 1) & (kCount - 1);
  }
}

template <typename T>
void BM_Times(benchmark::State& s) {
  runScale(s, pairs<T>(), [](const Pair<T>& p, std::int64_t n) { return p.b * n; });
}
template <typename T>
void BM_DividedBy(benchmark::State& s) {
  runScale(s, pairs<T>(), [](const Pair<T>& p, std::int64_t n) { return p.a / n; });
}
template <typename T>
void BM_Ratio(benchmark::State& s) {
  runOp(s, pairs<T>(), [](const T& a, const T& b) { return static_cast<std::int64_t>(a / b); });
}
// ---- Text: the stamps of the operands above, 1024 of them.

constexpr std::size_t kTexts = 1024;

void BM_Format_Library(benchmark::State& state) {
  const auto& as = uniform().a;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zarnTimeValueFormat(text, sizeof text, &as[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (kTexts - 1);
  }
}
void BM_Format_snprintf(benchmark::State& state) {
  const auto& as = uniform().a;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%lld.%06d",
                                           static_cast<long long>(as[i].seconds),
                                           static_cast<int>(as[i].microseconds)));
    benchmark::ClobberMemory();
    i = (i + 1) & (kTexts - 1);
  }
}

void BM_FormatUtc_Library(benchmark::State& state) {
  const auto& as = uniform().a;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zarnTimeValueFormatUtc(text, sizeof text, &as[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (kTexts - 1);
  }
}
// gmtime_r, strftime for the date and time, snprintf for the fraction.
void BM_FormatUtc_strftime(benchmark::State& state) {
  const auto& as = uniform().a;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto t = static_cast<std::time_t>(as[i].seconds);
    std::tm parts;
    gmtime_r(&t, &parts);
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    benchmark::DoNotOptimize(
        std::snprintf(text + n, sizeof text - n, ".%06dZ", static_cast<int>(as[i].microseconds)));
    benchmark::ClobberMemory();
    i = (i + 1) & (kTexts - 1);
  }
}

const std::vector<std::string>& decimalTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    char text[ZARN_TIME_VALUE_TEXT_SIZE];
    for (std::size_t i = 0; i < kTexts; ++i) {
      zarnTimeValueFormat(text, sizeof text, &uniform().a[i]);
      out.emplace_back(text);
    }
    return out;
  }();
  return texts;
}

void BM_Parse_Library(benchmark::State& state) {
  const auto& texts = decimalTexts();
  ZarnTimeValue v;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zarnTimeValueParse(&v, texts[i].c_str()));
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kTexts - 1);
  }
}
// strtoll for the whole seconds, then the six fraction digits by hand.
void BM_Parse_strtoll(benchmark::State& state) {
  const auto& texts = decimalTexts();
  ZarnTimeValue v;
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    v.seconds = std::strtoll(texts[i].c_str(), &end, 10);
    std::int32_t micros = 0;
    if (*end == '.') {
      for (const char* p = end + 1; *p >= '0' && *p <= '9'; ++p) micros = micros * 10 + (*p - '0');
    }
    v.microseconds = micros;
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kTexts - 1);
  }
}

BENCHMARK(BM_Format_Library);
BENCHMARK(BM_Format_snprintf);
BENCHMARK(BM_FormatUtc_Library);
BENCHMARK(BM_FormatUtc_strftime);
BENCHMARK(BM_Parse_Library);
BENCHMARK(BM_Parse_strtoll);
BENCHMARK_CAPTURE(BM_Sum_Library, uniform, uniform);
BENCHMARK_CAPTURE(BM_Sum_timeradd, uniform, uniform);
BENCHMARK_CAPTURE(BM_Difference_Library, uniform, uniform);
BENCHMARK_CAPTURE(BM_Difference_timersub, uniform, uniform);
BENCHMARK_CAPTURE(BM_Sum_Library, mix, mix);
BENCHMARK_CAPTURE(BM_Sum_timeradd, mix, mix);
BENCHMARK_CAPTURE(BM_Difference_Library, mix, mix);
BENCHMARK_CAPTURE(BM_Difference_timersub, mix, mix);
BENCHMARK(BM_Normalize_NormalValue);
BENCHMARK_TEMPLATE(BM_Plus, TimeValue);
BENCHMARK_TEMPLATE(BM_Plus, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Minus, TimeValue);
BENCHMARK_TEMPLATE(BM_Minus, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Less, TimeValue);
BENCHMARK_TEMPLATE(BM_Less, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Equal, TimeValue);
BENCHMARK_TEMPLATE(BM_Equal, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Times, TimeValue);
BENCHMARK_TEMPLATE(BM_Times, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_DividedBy, TimeValue);
BENCHMARK_TEMPLATE(BM_DividedBy, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Ratio, TimeValue);
BENCHMARK_TEMPLATE(BM_Ratio, std::chrono::microseconds);

}  // namespace

BENCHMARK_MAIN();
