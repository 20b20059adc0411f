// Time values: zarnTimeValueSum and zarnTimeValueDifference side by side
// with glibc's timeradd and timersub, each called out of line on the same
// normalised operands (stamps and durations of zero or more seconds, which
// are all that timeradd handles), and zarnTimeValueNormalize of values
// already in normal form; the text forms side by side with the C library
// writing and reading the same texts.
//
// With --instructions N (no benchmarks run), the program instead calls each
// function N times, for counting instructions under callgrind:
//   valgrind --tool=callgrind --callgrind-out-file=cg.out \
//     TimeValueCBench --instructions 1000000
//   callgrind_annotate cg.out | grep -E 'zarnTimeValue|OutOfLine'
#include <zarn/util/TimeValueC.h>

#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(__clang__)
#define ZARN_BENCH_OUT_OF_LINE __attribute__((noinline))
#else
#define ZARN_BENCH_OUT_OF_LINE __attribute__((noinline, noipa))
#endif

// The baselines: the macros as a caller would wrap them in a function.
ZARN_BENCH_OUT_OF_LINE void timeraddOutOfLine(timeval* a, const timeval* b) { timeradd(a, b, a); }
ZARN_BENCH_OUT_OF_LINE void timersubOutOfLine(timeval* a, const timeval* b) { timersub(a, b, a); }

// More operand pairs than a branch predictor can learn: over a short cycle
// it would learn where the carries fall, which a stream of real time values
// never repeats. A power of two.
constexpr std::size_t kCount = 65536;

struct Operands {
  std::vector<ZarnTimeValue> a, b;
  std::vector<timeval> ta, tb;
};

// a >= b field by field, so that the differences stay non-negative as
// timersub needs.
const Operands& operands() {
  static const Operands ops = [] {
    Operands o;
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int64_t> sec(0, 1000000);
    std::uniform_int_distribution<std::int32_t> usec(0, 999999);
    for (std::size_t i = 0; i < kCount; ++i) {
      const std::int64_t bs = sec(rng);
      const ZarnTimeValue b{bs, usec(rng)};
      const ZarnTimeValue a{bs + sec(rng), usec(rng)};
      o.a.push_back(a);
      o.b.push_back(b);
      timeval t{};
      zarnTimeValueToStructTimeval(&t, &a);
      o.ta.push_back(t);
      zarnTimeValueToStructTimeval(&t, &b);
      o.tb.push_back(t);
    }
    return o;
  }();
  return ops;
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

void BM_Sum_Library(benchmark::State& s) { run(s, operands().a, operands().b, zarnTimeValueSum); }
void BM_Sum_timeradd(benchmark::State& s) {
  run(s, operands().ta, operands().tb, timeraddOutOfLine);
}
void BM_Difference_Library(benchmark::State& s) {
  run(s, operands().a, operands().b, zarnTimeValueDifference);
}
void BM_Difference_timersub(benchmark::State& s) {
  run(s, operands().ta, operands().tb, timersubOutOfLine);
}
void BM_Normalize_NormalValue(benchmark::State& s) {
  run(s, operands().a, operands().b,
      [](ZarnTimeValue* a, const ZarnTimeValue*) { zarnTimeValueNormalize(a); });
}

// ---- Text: the stamps of the operands above, 1024 of them.

constexpr std::size_t kTexts = 1024;

void BM_Format_Library(benchmark::State& state) {
  const auto& as = operands().a;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zarnTimeValueFormat(text, sizeof text, &as[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (kTexts - 1);
  }
}
void BM_Format_snprintf(benchmark::State& state) {
  const auto& as = operands().a;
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
  const auto& as = operands().a;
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
  const auto& as = operands().a;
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
      zarnTimeValueFormat(text, sizeof text, &operands().a[i]);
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
BENCHMARK(BM_Sum_Library);
BENCHMARK(BM_Sum_timeradd);
BENCHMARK(BM_Difference_Library);
BENCHMARK(BM_Difference_timersub);
BENCHMARK(BM_Normalize_NormalValue);

// Calls each function n times on the benchmark's operands.
int countInstructions(long n) {
  const Operands& o = operands();
  std::int64_t check = 0;
  for (long k = 0; k < n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) & (kCount - 1);
    ZarnTimeValue a = o.a[i];
    zarnTimeValueSum(&a, &o.b[i]);
    zarnTimeValueDifference(&a, &o.b[i]);
    zarnTimeValueNormalize(&a);
    check += a.seconds - o.a[i].seconds + a.microseconds - o.a[i].microseconds;
    timeval t = o.ta[i];
    timeraddOutOfLine(&t, &o.tb[i]);
    timersubOutOfLine(&t, &o.tb[i]);
    check += t.tv_sec - o.ta[i].tv_sec + t.tv_usec - o.ta[i].tv_usec;
  }
  return check == 0 ? 0 : 1;  // a + b - b is a again, for both
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--instructions") == 0) {
    return countInstructions(std::strtol(argv[2], nullptr, 10));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
