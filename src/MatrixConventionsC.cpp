// Pose to matrix conversion.
//
// One formula, the interface's: the doubled components, nine rounded
// products, then 1 - (a + b) on the diagonal and a +/- b off it (the
// operation order of Eigen's Quaternion::toRotationMatrix, which the tests
// hold it to). Three implementations of it, each doing the same operations
// on the same operands, so each gives the same bits:
//   - x86 with SSE2: hand-scheduled packed code, 55 to 59 instructions a call
//     on x86-64, where the compilers make 74 to 81 of the plain code below,
//     since SSE2's two-operand instructions lead them to copy registers they
//     need not copy;
//   - 32-bit ARM with NEON's 32 double registers: VFP code that loads the
//     pose in one or two blocks and builds the whole matrix in the registers
//     of one block store (vstm), where the compilers' straight-line code
//     stores element by element;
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
alignas(16) const float kLastRow[4] = {0.0f, 0.0f, 0.0f, 1.0f};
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
// floats.
inline void writeRowMajor(const ZarnPose3* pose, float* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION ZARN_UTIL_POSE_ROW_PAIRS
          "cvtpd2ps %%xmm7, %%xmm7\n\t"
          "cvtpd2ps %%xmm1, %%xmm1\n\t"
          "movlhps %%xmm1, %%xmm7\n\t"  // row 0
          "cvtpd2ps %%xmm2, %%xmm2\n\t"
          "cvtpd2ps %%xmm0, %%xmm0\n\t"
          "movlhps %%xmm0, %%xmm2\n\t"  // row 1
          "cvtpd2ps %%xmm6, %%xmm6\n\t"
          "cvtpd2ps %%xmm5, %%xmm5\n\t"
          "movlhps %%xmm5, %%xmm6\n\t"  // row 2
          "movaps %[lastRow], %%xmm1\n\t"
          "movups %%xmm7, 0(%[out])\n\t"
          "movups %%xmm2, 16(%[out])\n\t"
          "movups %%xmm6, 32(%[out])\n\t"
          "movups %%xmm1, 48(%[out])"
          :
          : [pose] "r"(pose), [out] "r"(out), [ones] "m"(kOnes), [lastRow] "m"(kLastRow)
          : ZARN_UTIL_POSE_CLOBBERS);
}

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

#elif ZARN_UTIL_POSE_VFP

// The pose is seven doubles: tx, ty, tz at bytes 0, 8, 16, then w, x, y, z
// at 24, 32, 40, 48. 2x is x + x; the products are txx = 2x x, txy = 2y x,
// txz = 2z x, tyy = 2y y, tyz = 2z y, tzz = 2z z, twx = 2x w, twy = 2y w and
// twz = 2z w, each rounded before it is added.
//
// Each variant reads the whole pose before its one store, so an output that
// overlaps the pose still receives the matrix of the pose as it was. d16 to
// d31 and d0 to d7 are free for a call to use (d8 to d15 are not).

// What each statement changes besides its registers: "memory" tells
// the compiler that it reads the pose and writes the output.
#define ZARN_UTIL_POSE_CLOBBERS                                                                \
  "memory", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d16", "d17", "d18", "d19", "d20", \
      "d21", "d22", "d23", "d24", "d25", "d26", "d27", "d28", "d29", "d30", "d31"

// The rotation block, shared by the two double variants, each of which
// names where it keeps three products until their sums (TYY, TZZ, TWX:
// places of its block that it fills last) and where its layout puts the
// off-diagonal elements; the diagonal is d16, d21 and d26 in both. On entry
// d0 to d3 hold w, x, y, z; d31 ends as 1.0.
// clang-format off
#define ZARN_UTIL_POSE_ROTATION_D(TYY, TZZ, TWX, R01, R02, R10, R12, R20, R21) \
  "vmov.f64 d31, #1.0\n\t"                                                     \
  "vadd.f64 d4, d1, d1\n\t"              /* 2x */                              \
  "vadd.f64 d5, d2, d2\n\t"              /* 2y */                              \
  "vadd.f64 d6, d3, d3\n\t"              /* 2z */                              \
  "vmul.f64 d7, d4, d1\n\t"              /* txx */                             \
  "vmul.f64 " TYY ", d5, d2\n\t"         /* tyy */                             \
  "vmul.f64 " TZZ ", d6, d3\n\t"         /* tzz */                             \
  "vmul.f64 " TWX ", d4, d0\n\t"         /* twx */                             \
  "vmul.f64 d4, d5, d1\n\t"              /* txy */                             \
  "vmul.f64 d1, d6, d1\n\t"              /* txz */                             \
  "vmul.f64 d5, d5, d0\n\t"              /* twy */                             \
  "vmul.f64 d2, d6, d2\n\t"              /* tyz */                             \
  "vmul.f64 d6, d6, d0\n\t"              /* twz */                             \
  "vadd.f64 d0, " TYY ", " TZZ "\n\t"                                          \
  "vsub.f64 d16, d31, d0\n\t"            /* r00 = 1 - (tyy + tzz) */           \
  "vadd.f64 d0, d7, " TZZ "\n\t"                                               \
  "vsub.f64 d21, d31, d0\n\t"            /* r11 = 1 - (txx + tzz) */           \
  "vadd.f64 d0, d7, " TYY "\n\t"                                               \
  "vsub.f64 d26, d31, d0\n\t"            /* r22 = 1 - (txx + tyy) */           \
  "vsub.f64 " R01 ", d4, d6\n\t"         /* r01 = txy - twz */                 \
  "vadd.f64 " R02 ", d1, d5\n\t"         /* r02 = txz + twy */                 \
  "vadd.f64 " R10 ", d4, d6\n\t"         /* r10 = txy + twz */                 \
  "vsub.f64 " R12 ", d2, " TWX "\n\t"    /* r12 = tyz - twx */                 \
  "vsub.f64 " R20 ", d1, d5\n\t"         /* r20 = txz - twy */                 \
  "vadd.f64 " R21 ", d2, " TWX "\n\t"    /* r21 = tyz + twx */
// clang-format on

// The matrix in d16 to d31, column-major: d16 to d19 the first column.
inline void writeColumnMajor(const ZarnPose3* pose, double* out) {
  __asm__("vldmia %[pose], {d28-d30}\n\t"    // tx, ty, tz: column 3
          "vldmia %[rotation], {d0-d3}\n\t"  // w, x, y, z
          ZARN_UTIL_POSE_ROTATION_D("d19", "d23", "d27", "d20", "d24", "d17", "d25", "d18", "d22")
          "vmov.i64 d19, #0\n\t"
          "vmov.i64 d23, #0\n\t"
          "vmov.i64 d27, #0\n\t"
          "vstmia %[out], {d16-d31}"
          :
          : [pose] "r"(pose), [rotation] "r"(&pose->rotation), [out] "r"(out)
          : ZARN_UTIL_POSE_CLOBBERS);
}

// The matrix in d16 to d31, row-major: d16 to d19 the first row.
inline void writeRowMajor(const ZarnPose3* pose, double* out) {
  __asm__("vldr d19, [%[pose]]\n\t"          // tx
          "vldr d23, [%[pose], #8]\n\t"      // ty
          "vldr d27, [%[pose], #16]\n\t"     // tz
          "vldmia %[rotation], {d0-d3}\n\t"  // w, x, y, z
          ZARN_UTIL_POSE_ROTATION_D("d28", "d29", "d30", "d17", "d18", "d20", "d22", "d24", "d25")
          "vmov.i32 q14, #0\n\t"  // d28, d29
          "vmov.i64 d30, #0\n\t"
          "vstmia %[out], {d16-d31}"
          :
          : [pose] "r"(pose), [rotation] "r"(&pose->rotation), [out] "r"(out)
          : ZARN_UTIL_POSE_CLOBBERS);
}

#undef ZARN_UTIL_POSE_ROTATION_D

// The float variants: the same double arithmetic on the pose loaded into
// d16 to d22, each element converted (vcvt.f32.f64 rounds to nearest even,
// as the default rounding mode is, and overflows to infinity) into s0 to
// s15, which one block store writes. The constants are floats already.
// The rotation part, shared: on exit d16 to d18 still hold tx, ty, tz, and
// the nine elements are in d23 to d31 (r00 r01 r02 r10 r11 r12 r20 r21 r22).
#define ZARN_UTIL_POSE_ROTATION_IN_D23_TO_D31            \
  "vldmia %[pose], {d16-d22}\n\t" /* tx ty tz w x y z */ \
  "vmov.f64 d31, #1.0\n\t"                               \
  "vadd.f64 d0, d20, d20\n\t" /* 2x */                   \
  "vadd.f64 d1, d21, d21\n\t" /* 2y */                   \
  "vadd.f64 d2, d22, d22\n\t" /* 2z */                   \
  "vmul.f64 d3, d0, d20\n\t"  /* txx */                  \
  "vmul.f64 d4, d1, d21\n\t"  /* tyy */                  \
  "vmul.f64 d5, d2, d22\n\t"  /* tzz */                  \
  "vmul.f64 d6, d0, d19\n\t"  /* twx */                  \
  "vmul.f64 d7, d1, d20\n\t"  /* txy */                  \
  "vmul.f64 d20, d2, d20\n\t" /* txz */                  \
  "vmul.f64 d1, d1, d19\n\t"  /* twy */                  \
  "vmul.f64 d21, d2, d21\n\t" /* tyz */                  \
  "vmul.f64 d2, d2, d19\n\t"  /* twz */                  \
  "vadd.f64 d0, d4, d5\n\t"                              \
  "vadd.f64 d5, d3, d5\n\t"                              \
  "vadd.f64 d4, d3, d4\n\t"                              \
  "vsub.f64 d23, d31, d0\n\t" /* r00 */                  \
  "vsub.f64 d24, d7, d2\n\t"  /* r01 = txy - twz */      \
  "vadd.f64 d25, d20, d1\n\t" /* r02 = txz + twy */      \
  "vadd.f64 d26, d7, d2\n\t"  /* r10 = txy + twz */      \
  "vsub.f64 d27, d31, d5\n\t" /* r11 */                  \
  "vsub.f64 d28, d21, d6\n\t" /* r12 = tyz - twx */      \
  "vsub.f64 d29, d20, d1\n\t" /* r20 = txz - twy */      \
  "vadd.f64 d30, d21, d6\n\t" /* r21 = tyz + twx */      \
  "vsub.f64 d31, d31, d4\n\t" /* r22 */

inline void writeColumnMajor(const ZarnPose3* pose, float* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION_IN_D23_TO_D31
          "vmov.i32 d1, #0\n\t"  // s3
          "vmov.i32 d3, #0\n\t"  // s7
          "vmov.i32 d5, #0\n\t"  // s11
          "vcvt.f32.f64 s0, d23\n\t"
          "vcvt.f32.f64 s1, d26\n\t"
          "vcvt.f32.f64 s2, d29\n\t"
          "vcvt.f32.f64 s4, d24\n\t"
          "vcvt.f32.f64 s5, d27\n\t"
          "vcvt.f32.f64 s6, d30\n\t"
          "vcvt.f32.f64 s8, d25\n\t"
          "vcvt.f32.f64 s9, d28\n\t"
          "vcvt.f32.f64 s10, d31\n\t"
          "vcvt.f32.f64 s12, d16\n\t"
          "vcvt.f32.f64 s13, d17\n\t"
          "vcvt.f32.f64 s14, d18\n\t"
          "vmov.f32 s15, #1.0\n\t"
          "vstmia %[out], {s0-s15}"
          :
          : [pose] "r"(pose), [out] "r"(out)
          : ZARN_UTIL_POSE_CLOBBERS);
}

inline void writeRowMajor(const ZarnPose3* pose, float* out) {
  __asm__(ZARN_UTIL_POSE_ROTATION_IN_D23_TO_D31
          "vmov.i32 q3, #0\n\t"  // s12 to s15
          "vcvt.f32.f64 s0, d23\n\t"
          "vcvt.f32.f64 s1, d24\n\t"
          "vcvt.f32.f64 s2, d25\n\t"
          "vcvt.f32.f64 s3, d16\n\t"
          "vcvt.f32.f64 s4, d26\n\t"
          "vcvt.f32.f64 s5, d27\n\t"
          "vcvt.f32.f64 s6, d28\n\t"
          "vcvt.f32.f64 s7, d17\n\t"
          "vcvt.f32.f64 s8, d29\n\t"
          "vcvt.f32.f64 s9, d30\n\t"
          "vcvt.f32.f64 s10, d31\n\t"
          "vcvt.f32.f64 s11, d18\n\t"
          "vmov.f32 s15, #1.0\n\t"
          "vstmia %[out], {s0-s15}"
          :
          : [pose] "r"(pose), [out] "r"(out)
          : ZARN_UTIL_POSE_CLOBBERS);
}

#undef ZARN_UTIL_POSE_ROTATION_IN_D23_TO_D31
#undef ZARN_UTIL_POSE_CLOBBERS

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
