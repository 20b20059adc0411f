// SPDX-License-Identifier: MIT
// The exact operations of 1.6 beside what a caller would write instead, in
// one run: TimeValue's saturatingAdd beside its wrapping `+`; floor and
// round to a unit beside a division of std::chrono::microseconds by one
// (`d / unit * unit`, and the floor and the rounding a caller writes with
// it); the duration text, written and read, beside the decimal text of
// zarnTimeValueFormat and zarnTimeValueParse. Each loop consumes every
// result one operation at a time behind a compiler barrier
// (DoNotOptimize), as TimeValueCBench's do.
//
// The operands, 65 536 pairs (more than a branch predictor learns), every
// field uniform: values of either sign up to 2^41 s (about 70 000 years,
// inside std::chrono::microseconds), and units of 1 us to about 3 h, their
// number of digits uniform. The text is that of the same values.
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using std::chrono::microseconds;
using zarn::util::TimeValue;

constexpr std::size_t kCount = 65536;  // a power of two

struct Operands {
  std::vector<TimeValue> a, b, unit;
  std::vector<microseconds> ca, cunit;
  std::vector<std::string> decimal, duration;
};

TimeValue randomValue(std::mt19937_64& rng) {
  const auto seconds = static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 41));
  const auto micros = static_cast<std::int32_t>(rng() % 1000000);
  return rng() % 2 == 0 ? TimeValue(seconds, micros) : TimeValue(-seconds, -micros);
}

const Operands& operands() {
  static const Operands o = [] {
    Operands ops;
    std::mt19937_64 rng(1606);
    char text[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
    for (std::size_t i = 0; i < kCount; ++i) {
      ops.a.push_back(randomValue(rng));
      ops.b.push_back(randomValue(rng));
      std::uint64_t scale = 1;
      for (std::uint64_t digits = 1 + rng() % 10; digits > 0; --digits) scale *= 10;
      const auto unit = static_cast<std::int64_t>(1 + rng() % scale);
      ops.unit.push_back(TimeValue::fromNanoseconds(unit * 1000));
      ops.ca.push_back(ops.a.back().toChrono());
      ops.cunit.push_back(microseconds(unit));
      const ZarnTimeValue v = ops.a.back().toC();
      zarnTimeValueFormat(text, sizeof text, &v);
      ops.decimal.emplace_back(text);
      zarnTimeValueFormatDuration(text, sizeof text, &v);
      ops.duration.emplace_back(text);
    }
    return ops;
  }();
  return o;
}

inline void consume(const TimeValue& t) {
  benchmark::DoNotOptimize(t.seconds());
  benchmark::DoNotOptimize(t.microseconds());
}
inline void consume(microseconds d) { benchmark::DoNotOptimize(d.count()); }

template <typename T, typename Op>
void run(benchmark::State& state, const std::vector<T>& as, const std::vector<T>& bs, Op op) {
  const T* const a = as.data();
  const T* const b = bs.data();
  std::size_t i = 0;
  for (auto _ : state) {
    consume(op(a[i], b[i]));
    i = (i + 1) & (kCount - 1);
  }
}

// ---- saturatingAdd beside +.

void BM_Plus(benchmark::State& s) {
  run(s, operands().a, operands().b, [](const TimeValue& a, const TimeValue& b) { return a + b; });
}
void BM_SaturatingAdd(benchmark::State& s) {
  run(s, operands().a, operands().b,
      [](const TimeValue& a, const TimeValue& b) { return saturatingAdd(a, b); });
}

// ---- A value to a unit, beside std::chrono::microseconds.

void BM_Floor_TimeValue(benchmark::State& s) {
  run(s, operands().a, operands().unit,
      [](const TimeValue& v, const TimeValue& unit) { return floor(v, unit); });
}
void BM_Round_TimeValue(benchmark::State& s) {
  run(s, operands().a, operands().unit,
      [](const TimeValue& v, const TimeValue& unit) { return round(v, unit); });
}
// The division a caller writes: toward zero.
void BM_Divide_chrono(benchmark::State& s) {
  run(s, operands().ca, operands().cunit,
      [](microseconds d, microseconds unit) { return d / unit * unit; });
}
// The floor a caller writes with it.
void BM_Floor_chrono(benchmark::State& s) {
  run(s, operands().ca, operands().cunit, [](microseconds d, microseconds unit) {
    const microseconds rest = d % unit;
    return rest < microseconds::zero() ? d - rest - unit : d - rest;
  });
}
// The rounding to nearest, ties to even, that a caller writes with it.
void BM_Round_chrono(benchmark::State& s) {
  run(s, operands().ca, operands().cunit, [](microseconds d, microseconds unit) {
    const std::int64_t q = d / unit;
    const microseconds rest = d % unit;
    const microseconds magnitude = rest < microseconds::zero() ? -rest : rest;
    const microseconds other = unit - magnitude;
    const bool away = magnitude > other || (magnitude == other && (q & 1) != 0);
    const microseconds down = d - rest;
    return away ? (rest < microseconds::zero() ? down - unit : down + unit) : down;
  });
}

// ---- The duration text beside the decimal text.

void BM_Format_Decimal(benchmark::State& state) {
  const TimeValue* const a = operands().a.data();
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    const ZarnTimeValue v = a[i].toC();
    benchmark::DoNotOptimize(zarnTimeValueFormat(text, sizeof text, &v));
    benchmark::ClobberMemory();
    i = (i + 1) & (kCount - 1);
  }
}
void BM_FormatDuration(benchmark::State& state) {
  const TimeValue* const a = operands().a.data();
  char text[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    const ZarnTimeValue v = a[i].toC();
    benchmark::DoNotOptimize(zarnTimeValueFormatDuration(text, sizeof text, &v));
    benchmark::ClobberMemory();
    i = (i + 1) & (kCount - 1);
  }
}

template <int (*kParse)(ZarnTimeValue*, const char*)>
void parseAll(benchmark::State& state, const std::vector<std::string>& texts) {
  ZarnTimeValue v;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kParse(&v, texts[i].c_str()));
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kCount - 1);
  }
}
void BM_Parse_Decimal(benchmark::State& state) {
  parseAll<zarnTimeValueParse>(state, operands().decimal);
}
void BM_ParseDuration(benchmark::State& state) {
  parseAll<zarnTimeValueParseDuration>(state, operands().duration);
}

BENCHMARK(BM_Plus);
BENCHMARK(BM_SaturatingAdd);
BENCHMARK(BM_Divide_chrono);
BENCHMARK(BM_Floor_chrono);
BENCHMARK(BM_Floor_TimeValue);
BENCHMARK(BM_Round_chrono);
BENCHMARK(BM_Round_TimeValue);
BENCHMARK(BM_Format_Decimal);
BENCHMARK(BM_FormatDuration);
BENCHMARK(BM_Parse_Decimal);
BENCHMARK(BM_ParseDuration);

}  // namespace

BENCHMARK_MAIN();
