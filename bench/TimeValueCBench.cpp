// SPDX-License-Identifier: MIT
// Time values beside what a caller would use instead, in one program:
// zarnTimeValueSum and zarnTimeValueDifference beside glibc's timeradd and
// timersub for a 64-bit time_t, called out of line from a shared library
// built as zarnUtil is; the C++ class's inline operators, its scalings
// included, beside std::chrono::microseconds; and the text forms beside the
// C library writing and reading the same texts. Each loop consumes every
// result one operation at a time, as a caller does, behind a compiler
// barrier (DoNotOptimize), so that neither side is vectorised or folded.
//
// The operand sets, 65 536 pairs each (more than a branch predictor learns):
//   stamps   stamps near 1.7e9 s plus durations of 1 ms to 4 h, half of them
//            under a second: a component's stamps and their timeouts
//   signs    the same, with half the durations negative and a quarter of
//            the stamps small and negative: ages and offsets either way
//   random   operands of every sign: seconds uniform in +-10^9, microseconds
//            uniform, each value in normal form
//   uniform  stamps of 0 to 10^6 s (for the text forms)
// timeradd and timersub take the same values as timevals in their own
// (floor) form, with tv_usec in [0, 10^6).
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

enum class Set { kStamps, kSigns, kRandom, kUniform };

// The timeval of a value in normal form: tv_usec in [0, 10^6).
timeval floorForm(const TimeValue& v) {
  return v.microseconds() < 0 ? timeval{v.seconds() - 1, v.microseconds() + 1000000}
                              : timeval{v.seconds(), v.microseconds()};
}

Operands make(Set set) {
  Operands o;
  std::mt19937_64 rng(17 + static_cast<int>(set));
  std::uniform_int_distribution<std::int32_t> usec(0, 999999);
  const auto duration = [&] {
    return rng() % 2 ? TimeValue(0, static_cast<std::int32_t>(1000 + rng() % 999000))
                     : TimeValue(static_cast<std::int64_t>(1 + rng() % 14399), usec(rng));
  };
  const auto stamp = [&] {
    return TimeValue(1700000000 + static_cast<std::int64_t>(rng() % 10000000), usec(rng));
  };
  const auto signedValue = [&] {
    const std::int64_t s = static_cast<std::int64_t>(rng() % 2000000001) - 1000000000;
    const std::int32_t us = usec(rng);
    return TimeValue(s, s < 0 || (s == 0 && rng() % 2) ? -us : us);
  };
  for (std::size_t i = 0; i < kCount; ++i) {
    TimeValue a, b;
    switch (set) {
      case Set::kStamps:
        a = stamp();
        b = duration();
        break;
      case Set::kSigns:
        a = rng() % 4 ? stamp() : -TimeValue(static_cast<std::int64_t>(rng() % 100), usec(rng));
        b = rng() % 2 ? duration() : -duration();
        break;
      case Set::kRandom:
        a = signedValue();
        b = signedValue();
        break;
      case Set::kUniform:
        a = TimeValue(static_cast<std::int64_t>(rng() % 1000001), usec(rng));
        b = TimeValue(static_cast<std::int64_t>(rng() % 1000001), usec(rng));
        break;
    }
    o.a.push_back(a.toC());
    o.b.push_back(b.toC());
    o.ta.push_back(floorForm(a));
    o.tb.push_back(floorForm(b));
    o.values.push_back(Pair<TimeValue>{a, b});
    o.chrono.push_back(Pair<std::chrono::microseconds>{a.toChrono(), b.toChrono()});
  }
  return o;
}

const Operands& operands(Set set) {
  static const Operands sets[] = {make(Set::kStamps), make(Set::kSigns), make(Set::kRandom),
                                  make(Set::kUniform)};
  return sets[static_cast<int>(set)];
}
const Operands& uniform() { return operands(Set::kUniform); }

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

void BM_Sum_Library(benchmark::State& s, Set set) {
  run(s, operands(set).a, operands(set).b, zarnTimeValueSum);
}
void BM_Sum_timeradd(benchmark::State& s, Set set) {
  run(s, operands(set).ta, operands(set).tb, zarnBenchTimeradd64);
}
void BM_Difference_Library(benchmark::State& s, Set set) {
  run(s, operands(set).a, operands(set).b, zarnTimeValueDifference);
}
void BM_Difference_timersub(benchmark::State& s, Set set) {
  run(s, operands(set).ta, operands(set).tb, zarnBenchTimersub64);
}
void BM_Normalize_NormalValue(benchmark::State& s) {
  run(s, operands(Set::kRandom).a, operands(Set::kRandom).b,
      [](ZarnTimeValue* a, const ZarnTimeValue*) { zarnTimeValueNormalize(a); });
}

// One operation a turn, its result consumed: each field of it in a
// register, behind a compiler barrier.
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
const std::vector<Pair<T>>& pairs(Set set);
template <>
const std::vector<Pair<TimeValue>>& pairs<TimeValue>(Set set) {
  return operands(set).values;
}
template <>
const std::vector<Pair<std::chrono::microseconds>>& pairs<std::chrono::microseconds>(Set set) {
  return operands(set).chrono;
}

template <typename T>
void BM_Plus(benchmark::State& s, Set set) {
  runOp(s, pairs<T>(set), [](const T& a, const T& b) { return a + b; });
}
template <typename T>
void BM_Minus(benchmark::State& s, Set set) {
  runOp(s, pairs<T>(set), [](const T& a, const T& b) { return a - b; });
}
template <typename T>
void BM_Less(benchmark::State& s, Set set) {
  runOp(s, pairs<T>(set), [](const T& a, const T& b) { return a < b; });
}
template <typename T>
void BM_Equal(benchmark::State& s, Set set) {
  runOp(s, pairs<T>(set), [](const T& a, const T& b) { return a == b; });
}

// The scalings on the stamps: each pair's duration times a whole number,
// its stamp divided by one, and the stamp divided by the duration, where
// the factors and divisors are 1 to 1000, one a pair.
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
  runScale(s, pairs<T>(Set::kStamps), [](const Pair<T>& p, std::int64_t n) { return p.b * n; });
}
template <typename T>
void BM_DividedBy(benchmark::State& s) {
  runScale(s, pairs<T>(Set::kStamps), [](const Pair<T>& p, std::int64_t n) { return p.a / n; });
}
template <typename T>
void BM_Ratio(benchmark::State& s) {
  runOp(s, pairs<T>(Set::kStamps),
        [](const T& a, const T& b) { return static_cast<std::int64_t>(a / b); });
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
BENCHMARK(BM_Normalize_NormalValue);
BENCHMARK_TEMPLATE(BM_Times, TimeValue);
BENCHMARK_TEMPLATE(BM_Times, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_DividedBy, TimeValue);
BENCHMARK_TEMPLATE(BM_DividedBy, std::chrono::microseconds);
BENCHMARK_TEMPLATE(BM_Ratio, TimeValue);
BENCHMARK_TEMPLATE(BM_Ratio, std::chrono::microseconds);

// Each set's benchmarks, named NAME/SET.
int registerSets() {
  const struct {
    const char* name;
    Set set;
  } sets[] = {{"stamps", Set::kStamps}, {"signs", Set::kSigns}, {"random", Set::kRandom}};
  for (const auto& s : sets) {
    const std::string n = std::string("/") + s.name;
    const Set set = s.set;
    benchmark::RegisterBenchmark(("BM_Sum_Library" + n).c_str(), BM_Sum_Library, set);
    benchmark::RegisterBenchmark(("BM_Sum_timeradd" + n).c_str(), BM_Sum_timeradd, set);
    benchmark::RegisterBenchmark(("BM_Difference_Library" + n).c_str(), BM_Difference_Library, set);
    benchmark::RegisterBenchmark(("BM_Difference_timersub" + n).c_str(), BM_Difference_timersub,
                                 set);
    benchmark::RegisterBenchmark(("BM_Plus<TimeValue>" + n).c_str(), BM_Plus<TimeValue>, set);
    benchmark::RegisterBenchmark(("BM_Plus<microseconds>" + n).c_str(),
                                 BM_Plus<std::chrono::microseconds>, set);
    benchmark::RegisterBenchmark(("BM_Minus<TimeValue>" + n).c_str(), BM_Minus<TimeValue>, set);
    benchmark::RegisterBenchmark(("BM_Minus<microseconds>" + n).c_str(),
                                 BM_Minus<std::chrono::microseconds>, set);
    benchmark::RegisterBenchmark(("BM_Less<TimeValue>" + n).c_str(), BM_Less<TimeValue>, set);
    benchmark::RegisterBenchmark(("BM_Less<microseconds>" + n).c_str(),
                                 BM_Less<std::chrono::microseconds>, set);
    benchmark::RegisterBenchmark(("BM_Equal<TimeValue>" + n).c_str(), BM_Equal<TimeValue>, set);
    benchmark::RegisterBenchmark(("BM_Equal<microseconds>" + n).c_str(),
                                 BM_Equal<std::chrono::microseconds>, set);
  }
  return 0;
}
const int kRegistered = registerSets();

}  // namespace
BENCHMARK_MAIN();
