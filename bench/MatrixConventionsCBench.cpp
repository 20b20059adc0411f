// SPDX-License-Identifier: MIT
// Pose to matrix: the library's functions side by side with the generic
// Eigen path (a whole affine Transform, then a copy in the chosen order),
// with the same formula written inline in the caller
// (tests/support/PoseFormula.h); and the library's target code beside its
// portable code, both compiled in here: what the target's code buys.
#include <zarn/util/MatrixConventionsC.h>

#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cstddef>
#include <random>
#include <vector>

#include "MatrixConventionsPaths.h"
#include "PoseFormula.h"

namespace {

std::vector<ZarnPose3> makePoses() {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  std::vector<ZarnPose3> poses(256);
  for (auto& p : poses) p = ZarnPose3{{d(rng), d(rng), d(rng)}, {d(rng), d(rng), d(rng), d(rng)}};
  return poses;
}

const std::vector<ZarnPose3>& poses() {
  static const std::vector<ZarnPose3> p = makePoses();
  return p;
}

Eigen::Transform<double, 3, Eigen::Affine> eigenTransform(const ZarnPose3& p) {
  Eigen::Transform<double, 3, Eigen::Affine> t;
  t.fromPositionOrientationScale(
      Eigen::Vector3d(p.translation.x, p.translation.y, p.translation.z),
      Eigen::Quaterniond(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z),
      Eigen::Vector3d::Ones());
  return t;
}

// The baseline: what a caller writes with Eigen alone.
template <typename T, int Order>
__attribute__((noinline)) int eigenPath(const ZarnPose3* p, T* out) {
  const auto t = eigenTransform(*p);
  Eigen::Map<Eigen::Matrix<T, 4, 4, Order>> m(out);
  m = t.matrix().template cast<T>();
  return 0;
}

template <typename T, typename F>
void run(benchmark::State& state, F f) {
  const auto& ps = poses();
  alignas(64) T out[16];
  // The output escapes, so that every store stays observable to the
  // barrier below, also when the conversion is inlined.
  T* const escaped = out;
  benchmark::DoNotOptimize(escaped);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(&ps[i], out));
    benchmark::ClobberMemory();
    i = (i + 1) & 255;
  }
}

void BM_Matrixd_ColumnMajor_Library(benchmark::State& s) {
  run<double>(s, [](const ZarnPose3* p, double* o) {
    return zarnPose3ToMatrixd(p, ZARN_MATRIX_COLUMN_MAJOR, o);
  });
}
void BM_Matrixd_ColumnMajor_Eigen(benchmark::State& s) {
  run<double>(s, eigenPath<double, Eigen::ColMajor>);
}
void BM_Matrixd_RowMajor_Library(benchmark::State& s) {
  run<double>(s, [](const ZarnPose3* p, double* o) {
    return zarnPose3ToMatrixd(p, ZARN_MATRIX_ROW_MAJOR, o);
  });
}
void BM_Matrixd_RowMajor_Eigen(benchmark::State& s) {
  run<double>(s, eigenPath<double, Eigen::RowMajor>);
}
void BM_Matrixf_ColumnMajor_Library(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) {
    return zarnPose3ToMatrixf(p, ZARN_MATRIX_COLUMN_MAJOR, o);
  });
}
void BM_Matrixf_ColumnMajor_Eigen(benchmark::State& s) {
  run<float>(s, eigenPath<float, Eigen::ColMajor>);
}
void BM_Matrixf_RowMajor_Library(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) {
    return zarnPose3ToMatrixf(p, ZARN_MATRIX_ROW_MAJOR, o);
  });
}
void BM_Matrixf_RowMajor_Eigen(benchmark::State& s) {
  run<float>(s, eigenPath<float, Eigen::RowMajor>);
}

void BM_Matrixd_ColumnMajor_Inline(benchmark::State& s) {
  run<double>(s, [](const ZarnPose3* p, double* o) {
    return zarn_test::poseFormula(p, ZARN_MATRIX_COLUMN_MAJOR, o);
  });
}
void BM_Matrixd_RowMajor_Inline(benchmark::State& s) {
  run<double>(s, [](const ZarnPose3* p, double* o) {
    return zarn_test::poseFormula(p, ZARN_MATRIX_ROW_MAJOR, o);
  });
}
void BM_Matrixf_ColumnMajor_Inline(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) {
    return zarn_test::poseFormula(p, ZARN_MATRIX_COLUMN_MAJOR, o);
  });
}
void BM_Matrixf_RowMajor_Inline(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) {
    return zarn_test::poseFormula(p, ZARN_MATRIX_ROW_MAJOR, o);
  });
}

// The library's two paths compiled into this program, each out of line as
// the other: what the target's code saves, with no call into the shared
// library on either side.
template <typename T>
__attribute__((noinline)) int portable(const ZarnPose3* p, ZarnMatrixConventions c, T* out) {
  return poseToMatrix(p, c, out, PosePath::kPortable);
}
template <typename T>
__attribute__((noinline)) int target(const ZarnPose3* p, ZarnMatrixConventions c, T* out) {
  return poseToMatrix(p, c, out, PosePath::kTarget);
}
void BM_Matrixd_ColumnMajor_Portable(benchmark::State& s) {
  run<double>(
      s, [](const ZarnPose3* p, double* o) { return portable(p, ZARN_MATRIX_COLUMN_MAJOR, o); });
}
void BM_Matrixd_RowMajor_Portable(benchmark::State& s) {
  run<double>(s,
              [](const ZarnPose3* p, double* o) { return portable(p, ZARN_MATRIX_ROW_MAJOR, o); });
}
void BM_Matrixf_ColumnMajor_Portable(benchmark::State& s) {
  run<float>(s,
             [](const ZarnPose3* p, float* o) { return portable(p, ZARN_MATRIX_COLUMN_MAJOR, o); });
}
void BM_Matrixf_RowMajor_Portable(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) { return portable(p, ZARN_MATRIX_ROW_MAJOR, o); });
}

void BM_Matrixd_ColumnMajor_Target(benchmark::State& s) {
  run<double>(s,
              [](const ZarnPose3* p, double* o) { return target(p, ZARN_MATRIX_COLUMN_MAJOR, o); });
}
void BM_Matrixd_RowMajor_Target(benchmark::State& s) {
  run<double>(s, [](const ZarnPose3* p, double* o) { return target(p, ZARN_MATRIX_ROW_MAJOR, o); });
}
void BM_Matrixf_ColumnMajor_Target(benchmark::State& s) {
  run<float>(s,
             [](const ZarnPose3* p, float* o) { return target(p, ZARN_MATRIX_COLUMN_MAJOR, o); });
}
void BM_Matrixf_RowMajor_Target(benchmark::State& s) {
  run<float>(s, [](const ZarnPose3* p, float* o) { return target(p, ZARN_MATRIX_ROW_MAJOR, o); });
}

BENCHMARK(BM_Matrixd_ColumnMajor_Target);
BENCHMARK(BM_Matrixd_RowMajor_Target);
BENCHMARK(BM_Matrixf_ColumnMajor_Target);
BENCHMARK(BM_Matrixf_RowMajor_Target);
BENCHMARK(BM_Matrixd_ColumnMajor_Portable);
BENCHMARK(BM_Matrixd_RowMajor_Portable);
BENCHMARK(BM_Matrixf_ColumnMajor_Portable);
BENCHMARK(BM_Matrixf_RowMajor_Portable);
BENCHMARK(BM_Matrixd_ColumnMajor_Library);
BENCHMARK(BM_Matrixd_ColumnMajor_Inline);
BENCHMARK(BM_Matrixd_RowMajor_Inline);
BENCHMARK(BM_Matrixf_ColumnMajor_Inline);
BENCHMARK(BM_Matrixf_RowMajor_Inline);
BENCHMARK(BM_Matrixd_ColumnMajor_Eigen);
BENCHMARK(BM_Matrixd_RowMajor_Library);
BENCHMARK(BM_Matrixd_RowMajor_Eigen);
BENCHMARK(BM_Matrixf_ColumnMajor_Library);
BENCHMARK(BM_Matrixf_ColumnMajor_Eigen);
BENCHMARK(BM_Matrixf_RowMajor_Library);
BENCHMARK(BM_Matrixf_RowMajor_Eigen);

}  // namespace

BENCHMARK_MAIN();
