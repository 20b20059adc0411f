/* SPDX-License-Identifier: MIT */
// The pose matrix by its defining formula, written as a caller would write
// it inline: the doubled components, nine products, then 1 - (a + b) on the
// diagonal and a +/- b off it, stored in the chosen order. The one reference
// of the tests, the fuzzer and the benchmarks. An including file must be
// compiled with -ffp-contract=off, so that every product is rounded on its
// own, as the library's are.
#ifndef ZARN_UTIL_TEST_POSEFORMULA_H
#define ZARN_UTIL_TEST_POSEFORMULA_H

#include <zarn/util/MatrixConventionsC.h>

namespace zarn_test {

// What zarnPose3ToMatrixd() (T = double) or zarnPose3ToMatrixf() (T = float)
// return and write.
// gcc 12 vectorises the formula into a fused multiply-subtract-add even at
// -ffp-contract=off, where the target has one (-march=native): its
// vectoriser is kept out, so that each product is rounded on its own.
#if defined(__GNUC__) && !defined(__clang__)
#define ZARN_UTIL_TEST_NOT_VECTORISED __attribute__((optimize("no-tree-vectorize")))
#else
#define ZARN_UTIL_TEST_NOT_VECTORISED
#endif

template <typename T>
ZARN_UTIL_TEST_NOT_VECTORISED inline int poseFormula(const ZarnPose3* pose,
                                                     ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) return 1;
  const double tx = pose->translation.x, ty = pose->translation.y, tz = pose->translation.z;
  const double w = pose->rotation.w, x = pose->rotation.x, y = pose->rotation.y,
               z = pose->rotation.z;
  const double x2 = x + x, y2 = y + y, z2 = z + z;
  const double xx = x2 * x, xy = y2 * x, xz = z2 * x, yy = y2 * y, yz = z2 * y, zz = z2 * z;
  const double wx = x2 * w, wy = y2 * w, wz = z2 * w;
  const double m[3][3] = {{1.0 - (yy + zz), xy - wz, xz + wy},
                          {xy + wz, 1.0 - (xx + zz), yz - wx},
                          {xz - wy, yz + wx, 1.0 - (xx + yy)}};
  const double t[3] = {tx, ty, tz};
  const bool rowMajor = ((conventions ^ (conventions >> 1u)) & 1u) != 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[rowMajor ? 4 * i + j : 4 * j + i] = static_cast<T>(m[i][j]);
    out[rowMajor ? 4 * i + 3 : 12 + i] = static_cast<T>(t[i]);
    out[rowMajor ? 12 + i : 4 * i + 3] = T(0);
  }
  out[15] = T(1);
  return 0;
}

}  // namespace zarn_test

#endif
