// SPDX-License-Identifier: MIT
// Pose to matrix conversion.
//
// One formula, the interface's: the doubled components, nine rounded
// products, then 1 - (a + b) on the diagonal and a +/- b off it (the
// operation order of Eigen's Quaternion::toRotationMatrix, which the tests
// hold it to). Four implementations of it, each doing the same operations
// on the same operands, so each gives the same bits:
//   - x86 with SSE2 (MatrixConventionsSse2.h): hand-scheduled packed code,
//     55 to 59 instructions a call on x86-64, where the compilers make 74 to
//     81 of the plain code below, since SSE2's two-operand instructions lead
//     them to copy registers they need not copy;
//   - 32-bit ARM with NEON's 32 double registers (MatrixConventionsVfp.h):
//     VFP code that loads the pose in one or two blocks and builds the whole
//     matrix in the registers of one block store (vstm), where the
//     compilers' straight-line code stores element by element;
//   - AArch64: NEON's two-lane doubles (MatrixConventionsNeon64.h), with
//     four stores of register pairs, where the compilers' scalar code stores
//     10 to 14 times;
//   - elsewhere the formula in plain code, straight-line.
// A lane of mulpd, addpd or subpd rounds as mulsd, addsd or subsd does, and
// swapping the operands of an addition or a product changes no bit (only,
// at most, which NaN comes out).
//
// Bit-exactness needs every product rounded on its own, to double. The build
// compiles this file with -ffp-contract=off -fno-fast-math (and SSE2 math on
// 32-bit x86) after the caller's flags; the checks below refuse a build
// where fast math or excess precision still took.

#include <zarn/util/MatrixConventionsC.h>

#if defined(__FAST_MATH__)
#error "MatrixConventionsC.cpp must not be built with -ffast-math"
#endif
// Every double operation must round to double: no excess precision (x87).
#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error "MatrixConventionsC.cpp needs double arithmetic without excess precision (-mfpmath=sse)"
#endif

// ZARN_UTIL_PORTABLE (the build option) keeps the portable formula below on
// every target.
#if !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__SSE2__) && \
    (defined(__x86_64__) || defined(__i386__))
#define ZARN_UTIL_POSE_SSE2 1
#else
#define ZARN_UTIL_POSE_SSE2 0
#endif
// NEON implies VFP's 32 double registers, d0 to d31.
#if !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__arm__) && defined(__ARM_NEON)
#define ZARN_UTIL_POSE_VFP 1
#else
#define ZARN_UTIL_POSE_VFP 0
#endif
#if !defined(ZARN_UTIL_PORTABLE) && defined(__aarch64__) && defined(__ARM_NEON)
#define ZARN_UTIL_POSE_NEON64 1
#else
#define ZARN_UTIL_POSE_NEON64 0
#endif

namespace {

// Bits 0 and 1 different (an odd number of the two set): row-major,
// M(i, j) to 4i + j; equal: column-major, M(i, j) to 4j + i. Adding 1 maps
// the two bits 00, 01, 10, 11 to 01, 10, 11, 00: bit 1 of the sum is set
// exactly when they differed.
inline bool isRowMajor(ZarnMatrixConventions conventions) { return ((conventions + 1u) & 2u) != 0; }

#if ZARN_UTIL_POSE_SSE2

}  // namespace
#include "MatrixConventionsSse2.h"
namespace {

#elif ZARN_UTIL_POSE_VFP

}  // namespace
#include "MatrixConventionsVfp.h"
namespace {

#endif

#if ZARN_UTIL_POSE_SSE2 || ZARN_UTIL_POSE_VFP

// Converts a pose by the SSE2 or VFP code, whose writeRowMajor and
// writeColumnMajor each write the whole matrix in one order.
template <typename T>
int poseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) {
    return 1;
  }
  if (isRowMajor(conventions)) {
    writeRowMajor(pose, out);
  } else {
    writeColumnMajor(pose, out);
  }
  return 0;
}

#elif ZARN_UTIL_POSE_NEON64

}  // namespace
#include "MatrixConventionsNeon64.h"
namespace {

#else  // portable

// Four consecutive elements of the output.
template <typename T>
inline void put4(T* out, double a, double b, double c, double d) {
  out[0] = static_cast<T>(a);
  out[1] = static_cast<T>(b);
  out[2] = static_cast<T>(c);
  out[3] = static_cast<T>(d);
}

// Every input is read, and every element computed, before the first store,
// so an output that overlaps the pose still receives the matrix of the pose
// as it was.
template <typename T>
int poseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) {
    return 1;
  }
  const double tx = pose->translation.x, ty = pose->translation.y, tz = pose->translation.z;
  const double w = pose->rotation.w, x = pose->rotation.x, y = pose->rotation.y;
  const double z = pose->rotation.z;
  const double x2 = x + x, y2 = y + y, z2 = z + z;
  const double txx = x2 * x, txy = y2 * x, txz = z2 * x;
  const double tyy = y2 * y, tyz = z2 * y, tzz = z2 * z;
  const double twx = x2 * w, twy = y2 * w, twz = z2 * w;
  const double r00 = 1.0 - (tyy + tzz), r01 = txy - twz, r02 = txz + twy;
  const double r10 = txy + twz, r11 = 1.0 - (txx + tzz), r12 = tyz - twx;
  const double r20 = txz - twy, r21 = tyz + twx, r22 = 1.0 - (txx + tyy);
  if (isRowMajor(conventions)) {
    put4(out, r00, r01, r02, tx);
    put4(out + 4, r10, r11, r12, ty);
    put4(out + 8, r20, r21, r22, tz);
    put4(out + 12, 0.0, 0.0, 0.0, 1.0);
  } else {
    put4(out, r00, r10, r20, 0.0);
    put4(out + 4, r01, r11, r21, 0.0);
    put4(out + 8, r02, r12, r22, 0.0);
    put4(out + 12, tx, ty, tz, 1.0);
  }
  return 0;
}

#endif

}  // namespace

extern "C" {

int zarnPose3ToMatrixd(const ZarnPose3* pose, ZarnMatrixConventions conventions, double* out) {
  return poseToMatrix(pose, conventions, out);
}

int zarnPose3ToMatrixf(const ZarnPose3* pose, ZarnMatrixConventions conventions, float* out) {
  return poseToMatrix(pose, conventions, out);
}

}  // extern "C"
