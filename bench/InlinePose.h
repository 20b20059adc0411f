// The pose matrix as a caller could write it inline: the same products and
// sums in straight-line code, stored in the chosen order. The benchmarks'
// yardstick for the cost of the call and of the library's code.
#ifndef ZARN_UTIL_BENCH_INLINEPOSE_H
#define ZARN_UTIL_BENCH_INLINEPOSE_H

#include <zarn/util/MatrixConventionsC.h>

template <typename T>
inline int inlinePoseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) return 1;
  const double tx = pose->translation.x, ty = pose->translation.y, tz = pose->translation.z;
  const double w = pose->rotation.w, x = pose->rotation.x, y = pose->rotation.y,
               z = pose->rotation.z;
  const double x2 = x + x, y2 = y + y, z2 = z + z;
  const double xx = x * x2, xy = x * y2, xz = x * z2, yy = y * y2, yz = y * z2, zz = z * z2;
  const double wx = x2 * w, wy = y2 * w, wz = z2 * w;
  const double m[3][3] = {{1.0 - (yy + zz), xy - wz, wy + xz},
                          {wz + xy, 1.0 - (xx + zz), yz - wx},
                          {xz - wy, wx + yz, 1.0 - (xx + yy)}};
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

#endif
