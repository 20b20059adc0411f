// SPDX-License-Identifier: MIT
// What each specialised path of this target buys: the library as built,
// with its target's code, beside the same sources built with
// ZARN_UTIL_PORTABLE (zarnBenchPortable, loaded by dlopen, as both export
// the same names), on random operands, interleaved in one program. The
// inline operators are measured by their internal functions, both paths in
// this program: the target's sumInto/differenceInto for normal operands,
// and normalizePortable on the same fields.
//
// The operands are 65 536 of each kind (more than a branch predictor
// learns): normal values of seconds uniform in +-1e9 and microseconds uniform with
// their sign, and poses of unit quaternions. Each loop consumes every
// result one call at a time, behind a compiler barrier (DoNotOptimize).
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/TimeValueC.h>
#include <zarn/util/internal/TimeArithmetic.h>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#ifndef ZARN_BENCH_PORTABLE_LIBRARY
#error "ZARN_BENCH_PORTABLE_LIBRARY names the portable build of the library's C functions"
#endif

namespace {

using zarn::util::internal::normalizePortable;
using zarn::util::internal::wrapAdd32;
using zarn::util::internal::wrapAdd64;
using zarn::util::internal::wrapSub32;
using zarn::util::internal::wrapSub64;

constexpr std::size_t kCount = 65536;  // a power of two

struct Functions {
  void (*normalize)(ZarnTimeValue*);
  void (*sum)(ZarnTimeValue*, const ZarnTimeValue*);
  void (*difference)(ZarnTimeValue*, const ZarnTimeValue*);
  std::int32_t (*cmp)(const ZarnTimeValue*, const ZarnTimeValue*);
  int (*posed)(const ZarnPose3*, ZarnMatrixConventions, double*);
  int (*posef)(const ZarnPose3*, ZarnMatrixConventions, float*);
};

// kSpecialised holds the library's own functions, as this program links them.
const Functions kSpecialised = {zarnTimeValueNormalize, zarnTimeValueSum,   zarnTimeValueDifference,
                                zarnTimeValueCmp,       zarnPose3ToMatrixd, zarnPose3ToMatrixf};

// Looks NAME up in the portable build, or stops the program.
template <typename F>
void lookUp(void* library, const char* name, F*& out) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "PathsBench: %s: %s\n", ZARN_BENCH_PORTABLE_LIBRARY, dlerror());
    std::exit(1);
  }
  out = reinterpret_cast<F*>(symbol);
}

const Functions& portable() {
  static const Functions functions = [] {
    void* library = dlopen(ZARN_BENCH_PORTABLE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "PathsBench: %s\n", dlerror());
      std::exit(1);
    }
    Functions f{};
    lookUp(library, "zarnTimeValueNormalize", f.normalize);
    lookUp(library, "zarnTimeValueSum", f.sum);
    lookUp(library, "zarnTimeValueDifference", f.difference);
    lookUp(library, "zarnTimeValueCmp", f.cmp);
    lookUp(library, "zarnPose3ToMatrixd", f.posed);
    lookUp(library, "zarnPose3ToMatrixf", f.posef);
    return f;
  }();
  return functions;
}

const Functions& functionsOf(const benchmark::State& state) {
  return state.range(0) != 0 ? kSpecialised : portable();
}

struct Operands {
  std::vector<ZarnTimeValue> a, b;
  std::vector<ZarnPose3> poses;
};

const Operands& operands() {
  static const Operands o = [] {
    Operands out;
    std::mt19937_64 rng(29);
    std::uniform_int_distribution<std::int64_t> seconds(-1000000000, 1000000000);
    std::uniform_int_distribution<std::int32_t> micros(0, 999999);
    std::normal_distribution<double> unit(0.0, 1.0);
    const auto normal = [&] {
      const std::int64_t s = seconds(rng);
      std::int32_t u = micros(rng);
      if (s < 0) u = -u;
      return ZarnTimeValue{s, u};
    };
    for (std::size_t i = 0; i < kCount; ++i) {
      out.a.push_back(normal());
      out.b.push_back(normal());
      double q[4] = {unit(rng), unit(rng), unit(rng), unit(rng)};
      const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
      out.poses.push_back(
          ZarnPose3{{unit(rng), unit(rng), unit(rng)}, {q[0] / n, q[1] / n, q[2] / n, q[3] / n}});
    }
    return out;
  }();
  return o;
}

void BM_Normalize(benchmark::State& state) {
  const auto normalize = functionsOf(state).normalize;
  const Operands& o = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    ZarnTimeValue v = o.a[i];
    normalize(&v);
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kCount - 1);
  }
}

template <bool kSum>
void BM_SumOrDifference(benchmark::State& state) {
  const Functions& f = functionsOf(state);
  const auto op = kSum ? f.sum : f.difference;
  const Operands& o = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    ZarnTimeValue v = o.a[i];
    op(&v, &o.b[i]);
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kCount - 1);
  }
}

void BM_Cmp(benchmark::State& state) {
  const auto cmp = functionsOf(state).cmp;
  const Operands& o = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmp(&o.a[i], &o.b[i]));
    i = (i + 1) & (kCount - 1);
  }
}

// Runs the inline operators' code for normal operands, as TimeValue's + and
// - inline it: the target's (range 1), or the portable normalisation of the
// same fields (range 0).
template <bool kSum>
void BM_Operator(benchmark::State& state) {
  const bool specialised = state.range(0) != 0;
  const Operands& o = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    const ZarnTimeValue& a = o.a[i];
    const ZarnTimeValue& b = o.b[i];
    ZarnTimeValue v;
    if (specialised) {
      if (kSum) {
        zarn::util::internal::sumInto<true>(&v, a, b);
      } else {
        zarn::util::internal::differenceInto<true>(&v, a, b);
      }
    } else if (kSum) {
      normalizePortable<true>(&v, wrapAdd64(a.seconds, b.seconds),
                              wrapAdd32(a.microseconds, b.microseconds));
    } else {
      normalizePortable<true>(&v, wrapSub64(a.seconds, b.seconds),
                              wrapSub32(a.microseconds, b.microseconds));
    }
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kCount - 1);
  }
}

template <typename T>
void BM_Pose(benchmark::State& state) {
  const Functions& f = functionsOf(state);
  const Operands& o = operands();
  std::size_t i = 0;
  T out[16];
  for (auto _ : state) {
    if constexpr (sizeof(T) == sizeof(double)) {
      f.posed(&o.poses[i], ZARN_MATRIX_COLUMN_MAJOR, out);
    } else {
      f.posef(&o.poses[i], ZARN_MATRIX_COLUMN_MAJOR, out);
    }
    benchmark::DoNotOptimize(out);
    i = (i + 1) & (kCount - 1);
  }
}

// Range 1 runs the target's path, 0 the portable path.
BENCHMARK(BM_Normalize)->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_SumOrDifference<true>)->Name("BM_Sum")->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_SumOrDifference<false>)->Name("BM_Difference")->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_Cmp)->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_Operator<true>)->Name("BM_OperatorPlus")->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_Operator<false>)->Name("BM_OperatorMinus")->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_Pose<double>)->Name("BM_Posed")->ArgName("specialised")->Arg(1)->Arg(0);
BENCHMARK(BM_Pose<float>)->Name("BM_Posef")->ArgName("specialised")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
