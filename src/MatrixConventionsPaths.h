/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil's sources and tests: the pose matrix, by the one
// formula, in portable code and, where it pays, in the target's own code,
// behind one dispatch. The tests and the fuzzer include this header to run
// both paths in one binary and compare them bit for bit; the library's
// exported functions take the target's path.
//
// The formula, the interface's: the doubled components, nine rounded
// products, then 1 - (a + b) on the diagonal and a +/- b off it (the
// operation order of Eigen's Quaternion::toRotationMatrix, which the tests
// hold it to). The target's code does the same operations on the same
// operands, so it gives the same bits:
//   - x86 with SSE2 (MatrixConventionsSse2.h): hand-scheduled packed code,
//     where SSE2's two-operand instructions lead the compilers to copy
//     registers they need not copy; not for floats in rows, where the
//     compilers' code is as fast;
//   - 32-bit ARM with NEON's 32 double registers (MatrixConventionsVfp.h):
//     VFP code that builds the whole matrix in the registers of one block
//     store (vstm), where the compilers' code stores element by element;
//   - AArch64, floats only: NEON's two-lane doubles narrowed by pairs
//     (MatrixConventionsNeon64.h);
//   - elsewhere, and for AArch64's doubles, the portable code.
// A lane of a packed multiplication, addition or subtraction rounds as the
// scalar instruction does, and swapping the operands of an addition or a
// product changes no bit (only, at most, which NaN comes out).
//
// Bit-exactness needs every product rounded on its own, to double: whatever
// includes this is built with -ffp-contract=off -fno-fast-math (and SSE2
// math on 32-bit x86), and the checks below refuse a build where fast math
// or excess precision still took. ZARN_UTIL_PORTABLE, the library's build
// option, makes the target's path the portable one.
#ifndef ZARN_UTIL_MATRIXCONVENTIONSPATHS_H
#define ZARN_UTIL_MATRIXCONVENTIONSPATHS_H

#include <zarn/util/MatrixConventionsC.h>

#if defined(__FAST_MATH__)
#error "the pose matrix must not be built with -ffast-math"
#endif
// Every double operation must round to double: no excess precision (x87).
#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error "the pose matrix needs double arithmetic without excess precision (-mfpmath=sse)"
#endif

#if !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__SSE2__) && \
    (defined(__x86_64__) || defined(__i386__))
#define ZARN_UTIL_POSE_SSE2 1
#elif !defined(ZARN_UTIL_PORTABLE) && defined(__GNUC__) && defined(__arm__) && defined(__ARM_NEON)
// NEON implies VFP's 32 double registers, d0 to d31.
#define ZARN_UTIL_POSE_VFP 1
#elif !defined(ZARN_UTIL_PORTABLE) && defined(__aarch64__) && defined(__ARM_NEON)
#define ZARN_UTIL_POSE_NEON64 1
#endif

#if defined(ZARN_UTIL_POSE_SSE2)
#include "MatrixConventionsSse2.h"
#elif defined(ZARN_UTIL_POSE_VFP)
#include "MatrixConventionsVfp.h"
#elif defined(ZARN_UTIL_POSE_NEON64)
#include "MatrixConventionsNeon64.h"
#endif

namespace {

// Bits 0 and 1 different (an odd number of the two set): row-major,
// M(i, j) to 4i + j; equal: column-major, M(i, j) to 4j + i. Adding 1 maps
// the two bits 00, 01, 10, 11 to 01, 10, 11, 00: bit 1 of the sum is set
// exactly when they differed.
inline bool isRowMajor(ZarnMatrixConventions conventions) { return ((conventions + 1u) & 2u) != 0; }

// Four consecutive elements of the output.
template <typename T>
inline void put4(T* out, double a, double b, double c, double d) {
  out[0] = static_cast<T>(a);
  out[1] = static_cast<T>(b);
  out[2] = static_cast<T>(c);
  out[3] = static_cast<T>(d);
}

// The portable code, straight-line, for one order. Every input is read,
// and every element computed, before the first store, so an output that
// overlaps the pose still receives the matrix of the pose as it was. Each
// order is a function of its own: merged into one, the compilers select
// every element between the two orders, which costs more than either.
template <typename T, bool kRowMajor>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void writePortableIn(const ZarnPose3* pose, T* out) {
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
  if (kRowMajor) {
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
}

// The portable code in either order.
template <typename T>
inline void writePortable(const ZarnPose3* pose, bool rowMajor, T* out) {
  if (rowMajor) {
    writePortableIn<T, true>(pose, out);
  } else {
    writePortableIn<T, false>(pose, out);
  }
}

// The target's code where it has its own for T in that order, else the
// portable code.
inline void writeTarget(const ZarnPose3* pose, bool rowMajor, double* out) {
#if defined(ZARN_UTIL_POSE_SSE2) || defined(ZARN_UTIL_POSE_VFP)
  if (rowMajor) {
    writeRowMajor(pose, out);
  } else {
    writeColumnMajor(pose, out);
  }
#else
  writePortable(pose, rowMajor, out);
#endif
}
inline void writeTarget(const ZarnPose3* pose, bool rowMajor, float* out) {
#if defined(ZARN_UTIL_POSE_SSE2)
  if (rowMajor) {
    writePortable(pose, rowMajor, out);
  } else {
    writeColumnMajor(pose, out);
  }
#elif defined(ZARN_UTIL_POSE_VFP)
  if (rowMajor) {
    writeRowMajor(pose, out);
  } else {
    writeColumnMajor(pose, out);
  }
#elif defined(ZARN_UTIL_POSE_NEON64)
  writeMatrix(pose, rowMajor, out);
#else
  writePortable(pose, rowMajor, out);
#endif
}

enum class PosePath { kTarget, kPortable };

// The conversion: status 1, with nothing read or written, for a null
// pointer; otherwise the matrix by the path asked for, and 0.
template <typename T>
inline int poseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out,
                        PosePath path) {
  if (pose == nullptr || out == nullptr) {
    return 1;
  }
  if (path == PosePath::kTarget) {
    writeTarget(pose, isRowMajor(conventions), out);
  } else {
    writePortable(pose, isRowMajor(conventions), out);
  }
  return 0;
}

}  // namespace

#endif  // ZARN_UTIL_MATRIXCONVENTIONSPATHS_H
