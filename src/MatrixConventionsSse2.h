/* SPDX-License-Identifier: MIT */
// Internal to MatrixConventionsPaths.h: the pose matrix on x86 with SSE2,
// hand-scheduled packed code that does the formula's operations on the
// formula's operands, so the bits are those of the portable code.
#ifndef ZARN_UTIL_MATRIXCONVENTIONSSSE2_H
#define ZARN_UTIL_MATRIXCONVENTIONSSSE2_H

namespace {

// The pose is seven doubles: tx, ty, tz at bytes 0, 8, 16, then w, x, y, z
// at 24, 32, 40, 48. Registers hold pairs of doubles, written (low, high).
// 2x is x + x; the products are xx = x 2x, xy = x 2y, xz = x 2z, yy = y 2y,
// yz = y 2z, zz = z 2z, wx = 2x w, wy = 2y w and wz = 2z w, each rounded
// before it is added.
//
// The arithmetic, shared by the four variants. On exit:
//   xmm0 (r12, -)    xmm2 (r10, r02)   xmm3 (r21, -)
//   xmm5 (r22, r11)  xmm6 (r01, r20)   xmm7 (r00, -)
// xmm1 and xmm4 are free, and nothing has been stored.
#define ZARN_UTIL_POSE_ROTATION                               \
  "movupd 24(%[pose]), %%xmm0\n\t"   /* (w, x) */             \
  "movupd 40(%[pose]), %%xmm1\n\t"   /* (y, z) */             \
  "pshufd $0xee, %%xmm0, %%xmm2\n\t" /* (x, x) */             \
  "movapd %%xmm2, %%xmm3\n\t"                                 \
  "addpd %%xmm2, %%xmm3\n\t"         /* (2x, 2x) */           \
  "mulpd %%xmm0, %%xmm3\n\t"         /* (wx, xx) */           \
  "pshufd $0x44, %%xmm0, %%xmm0\n\t" /* (w, w) */             \
  "movapd %%xmm1, %%xmm4\n\t"                                 \
  "addpd %%xmm1, %%xmm4\n\t"         /* (2y, 2z) */           \
  "mulpd %%xmm4, %%xmm1\n\t"         /* (yy, zz) */           \
  "mulpd %%xmm4, %%xmm2\n\t"         /* (xy, xz) */           \
  "pshufd $0x4e, %%xmm4, %%xmm4\n\t" /* (2z, 2y) */           \
  "mulpd %%xmm4, %%xmm0\n\t"         /* (wz, wy) */           \
  "mulsd 40(%[pose]), %%xmm4\n\t"    /* (yz, -) */            \
  "pshufd $0xee, %%xmm3, %%xmm5\n\t" /* (xx, xx) */           \
  "movapd %%xmm2, %%xmm6\n\t"                                 \
  "subpd %%xmm0, %%xmm6\n\t" /* (xy - wz, xz - wy) */         \
  "addpd %%xmm0, %%xmm2\n\t" /* (wz + xy, wy + xz) */         \
  "movapd %%xmm4, %%xmm0\n\t"                                 \
  "subsd %%xmm3, %%xmm0\n\t"         /* (yz - wx, -) */       \
  "addsd %%xmm4, %%xmm3\n\t"         /* (wx + yz, -) */       \
  "pshufd $0x4e, %%xmm1, %%xmm4\n\t" /* (zz, yy) */           \
  "addsd %%xmm1, %%xmm4\n\t"         /* (yy + zz, -) */       \
  "addpd %%xmm5, %%xmm1\n\t"         /* (xx + yy, xx + zz) */ \
  "movapd %[ones], %%xmm5\n\t"                                \
  "movapd %%xmm5, %%xmm7\n\t"                                 \
  "subpd %%xmm1, %%xmm5\n\t" /* (r22, r11) */                 \
  "subsd %%xmm4, %%xmm7\n\t" /* (r00, -) */

// Row-major pairs: (r00, r01) (r02, tx) (r10, r11) (r12, ty) (r20, r21)
// (r22, tz), in xmm7 xmm1 xmm2 xmm0 xmm6 xmm5. The last reads of the pose.
#define ZARN_UTIL_POSE_ROW_PAIRS     \
  "unpcklpd %%xmm6, %%xmm7\n\t"      \
  "pshufd $0xee, %%xmm2, %%xmm1\n\t" \
  "movhpd 0(%[pose]), %%xmm1\n\t"    \
  "shufpd $2, %%xmm5, %%xmm2\n\t"    \
  "movhpd 8(%[pose]), %%xmm0\n\t"    \
  "shufpd $1, %%xmm3, %%xmm6\n\t"    \
  "movhpd 16(%[pose]), %%xmm5\n\t"

alignas(16) const double kOnes[2] = {1.0, 1.0};
alignas(16) const double kZeroOne[2] = {0.0, 1.0};
alignas(16) const float kOneInLane1[4] = {0.0f, 1.0f, 0.0f, 0.0f};

// What each statement below changes besides its registers: "memory" tells
// the compiler that it reads the pose and writes the output.
#define ZARN_UTIL_POSE_CLOBBERS \
  "memory", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"

// Each writes the 16 elements of the matrix of *pose to out. Every read of
// the pose comes before the first store, so an output that overlaps the pose
// still receives the matrix of the pose as it was.
inline void writeRowMajor(const ZarnPose3* pose, double* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION ZARN_UTIL_POSE_ROW_PAIRS
          "movups %%xmm7, 0(%[out])\n\t"
          "movups %%xmm1, 16(%[out])\n\t"
          "movups %%xmm2, 32(%[out])\n\t"
          "movups %%xmm0, 48(%[out])\n\t"
          "movups %%xmm6, 64(%[out])\n\t"
          "movups %%xmm5, 80(%[out])\n\t"
          "xorps %%xmm1, %%xmm1\n\t"
          "movaps %[zeroOne], %%xmm0\n\t"
          "movups %%xmm1, 96(%[out])\n\t"
          "movups %%xmm0, 112(%[out])"
          :
          : [pose] "r"(pose), [out] "r"(out), [ones] "m"(kOnes), [zeroOne] "m"(kZeroOne)
          : ZARN_UTIL_POSE_CLOBBERS);
}

inline void writeColumnMajor(const ZarnPose3* pose, double* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION
          "unpcklpd %%xmm2, %%xmm7\n\t"  // (r00, r10)
          "movapd %%xmm6, %%xmm1\n\t"
          "shufpd $2, %%xmm5, %%xmm1\n\t"  // (r01, r11)
          "psrldq $8, %%xmm6\n\t"          // (r20, 0)
          "movq %%xmm3, %%xmm3\n\t"        // (r21, 0)
          "shufpd $1, %%xmm0, %%xmm2\n\t"  // (r02, r12)
          "movq %%xmm5, %%xmm5\n\t"        // (r22, 0)
          "movupd 0(%[pose]), %%xmm0\n\t"  // (tx, ty)
          "movsd 16(%[pose]), %%xmm4\n\t"
          "movhpd %[ones], %%xmm4\n\t"  // (tz, 1)
          "movups %%xmm7, 0(%[out])\n\t"
          "movups %%xmm6, 16(%[out])\n\t"
          "movups %%xmm1, 32(%[out])\n\t"
          "movups %%xmm3, 48(%[out])\n\t"
          "movups %%xmm2, 64(%[out])\n\t"
          "movups %%xmm5, 80(%[out])\n\t"
          "movups %%xmm0, 96(%[out])\n\t"
          "movups %%xmm4, 112(%[out])"
          :
          : [pose] "r"(pose), [out] "r"(out), [ones] "m"(kOnes)
          : ZARN_UTIL_POSE_CLOBBERS);
}

// cvtpd2ps and cvtsd2ss round to nearest even and overflow to infinity, as
// the conversion one element at a time does; cvtpd2ps zeroes the upper two
// floats. (Floats in rows take the portable code, which is as fast.)
inline void writeColumnMajor(const ZarnPose3* pose, float* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION
          "unpcklpd %%xmm2, %%xmm7\n\t"
          "cvtpd2ps %%xmm7, %%xmm7\n\t"       // (r00, r10, 0, 0)
          "cvtpd2ps %%xmm6, %%xmm1\n\t"       // (r01, r20, 0, 0)
          "shufps $0x94, %%xmm1, %%xmm7\n\t"  // column 0: (r00, r10, r20, 0)
          "shufpd $2, %%xmm5, %%xmm6\n\t"
          "cvtpd2ps %%xmm6, %%xmm6\n\t"       // (r01, r11, 0, 0)
          "cvtpd2ps %%xmm3, %%xmm3\n\t"       // (r21, -, 0, 0)
          "shufps $0x84, %%xmm3, %%xmm6\n\t"  // column 1: (r01, r11, r21, 0)
          "shufpd $1, %%xmm0, %%xmm2\n\t"
          "cvtpd2ps %%xmm2, %%xmm2\n\t"       // (r02, r12, 0, 0)
          "cvtpd2ps %%xmm5, %%xmm5\n\t"       // (r22, r11, 0, 0)
          "shufps $0x84, %%xmm5, %%xmm2\n\t"  // column 2: (r02, r12, r22, 0)
          "movupd 0(%[pose]), %%xmm0\n\t"
          "cvtpd2ps %%xmm0, %%xmm0\n\t"  // (tx, ty, 0, 0)
          "movaps %[oneInLane1], %%xmm4\n\t"
          "cvtsd2ss 16(%[pose]), %%xmm4\n\t"  // (tz, 1, 0, 0)
          "movlhps %%xmm4, %%xmm0\n\t"        // column 3: (tx, ty, tz, 1)
          "movups %%xmm7, 0(%[out])\n\t"
          "movups %%xmm6, 16(%[out])\n\t"
          "movups %%xmm2, 32(%[out])\n\t"
          "movups %%xmm0, 48(%[out])"
          :
          : [pose] "r"(pose), [out] "r"(out), [ones] "m"(kOnes), [oneInLane1] "m"(kOneInLane1)
          : ZARN_UTIL_POSE_CLOBBERS);
}

#undef ZARN_UTIL_POSE_CLOBBERS
#undef ZARN_UTIL_POSE_ROW_PAIRS
#undef ZARN_UTIL_POSE_ROTATION

}  // namespace

#endif  // ZARN_UTIL_MATRIXCONVENTIONSSSE2_H
