/* SPDX-License-Identifier: MIT */
// Internal to MatrixConventionsPaths.h: the pose matrix of floats on
// AArch64, with NEON's two-lane double vectors. The formula's operations on the formula's
// operands, two at a time: each lane of fmul, fadd or fsub rounds as the
// scalar instruction does, and fcvtn narrows each lane to float as fcvt
// does, so the bits are those of the portable code. Every input is read
// before the first store, so an output that overlaps the pose still
// receives the matrix of the pose as it was.
#ifndef ZARN_UTIL_MATRIXCONVENTIONSNEON64_H
#define ZARN_UTIL_MATRIXCONVENTIONSNEON64_H

#include <arm_neon.h>

namespace {

// Stores a row or column of four, from two pairs.
inline void put(float* out, float64x2_t lo, float64x2_t hi) {
  vst1q_f32(out, vcvt_high_f32_f64(vcvt_f32_f64(lo), hi));
}

inline void writeMatrix(const ZarnPose3* pose, bool rowMajor, float* out) {
  const double* d = &pose->translation.x;                                 // tx ty tz w x y z
  const float64x2_t t = vld1q_f64(d);                                     // (tx, ty)
  const float64x2_t tz = vcombine_f64(vld1_f64(d + 2), vdup_n_f64(0.0));  // (tz, 0)
  const float64x2_t wx = vld1q_f64(d + 3);                                // (w, x)
  const float64x2_t yz = vld1q_f64(d + 5);                                // (y, z)
  const float64x2_t yz2 = vaddq_f64(yz, yz);                              // (2y, 2z)
  const float64x2_t wx2 = vaddq_f64(wx, wx);                              // (2w, 2x)
  const float64x2_t yyzz = vmulq_f64(yz2, yz);                            // (tyy, tzz)
  const float64x2_t xyxz = vmulq_laneq_f64(yz2, wx, 1);                   // (txy, txz)
  const float64x2_t wywz = vmulq_laneq_f64(yz2, wx, 0);                   // (twy, twz)
  const float64x2_t wxxx = vmulq_laneq_f64(wx, wx2, 1);                   // (twx, txx)
  const float64x2_t yz_ = vmulq_laneq_f64(yz2, yz, 0);                    // (tyy, tyz)
  const float64x2_t ones = vdupq_n_f64(1.0);
  const float64x2_t zero = vdupq_n_f64(0.0);
  // The diagonal: 1 - (tyy + tzz), 1 - (txx + tzz), 1 - (txx + tyy).
  const float64x2_t d01 = vsubq_f64(ones, vaddq_f64(vzip2q_f64(yyzz, wxxx), yyzz));    // (r00, r11)
  const float64x2_t d22 = vsubq_f64(ones, vaddq_f64(vextq_f64(wxxx, wxxx, 1), yyzz));  // (r22, -)
  const float64x2_t wzwy = vextq_f64(wywz, wywz, 1);                                   // (twz, twy)
  const float64x2_t sums = vaddq_f64(xyxz, wzwy);   // (r10, r02): txy + twz, txz + twy
  const float64x2_t diffs = vsubq_f64(xyxz, wzwy);  // (r01, r20): txy - twz, txz - twy
  const float64x2_t tyz = vdupq_laneq_f64(yz_, 1);
  const float64x2_t twx = vdupq_laneq_f64(wxxx, 0);
  const float64x2_t r12 = vsubq_f64(tyz, twx);  // (r12, r12)
  const float64x2_t r21 = vaddq_f64(tyz, twx);  // (r21, r21)
  if (rowMajor) {
    put(out, vzip1q_f64(d01, diffs), vextq_f64(sums, t, 1));  // r00 r01 r02 tx
    put(out + 4, vcopyq_laneq_f64(d01, 0, sums, 0),
        vcopyq_laneq_f64(r12, 1, t, 1));                          // r10 r11 r12 ty
    put(out + 8, vextq_f64(diffs, r21, 1), vzip1q_f64(d22, tz));  // r20 r21 r22 tz
    put(out + 12, zero, vextq_f64(zero, ones, 1));                // 0 0 0 1
  } else {
    put(out, vzip1q_f64(d01, sums), vzip2q_f64(diffs, zero));                 // r00 r10 r20 0
    put(out + 4, vcopyq_laneq_f64(d01, 0, diffs, 0), vzip1q_f64(r21, zero));  // r01 r11 r21 0
    put(out + 8, vextq_f64(sums, r12, 1), vzip1q_f64(d22, zero));             // r02 r12 r22 0
    put(out + 12, t, vzip1q_f64(tz, ones));                                   // tx ty tz 1
    // The compiler would otherwise merge these stores with the other
    // order's, at the cost of register copies on both paths.
    __asm__ __volatile__("");
  }
}

}  // namespace

#endif  // ZARN_UTIL_MATRIXCONVENTIONSNEON64_H
