/* SPDX-License-Identifier: MIT */
// Internal to MatrixConventionsPaths.h: the pose matrix on 32-bit ARM with
// NEON's 32 double registers, VFP code that builds the whole matrix in the
// registers of one block store and does the formula's operations on the
// formula's operands, so the bits are those of the portable code.
#ifndef ZARN_UTIL_MATRIXCONVENTIONSVFP_H
#define ZARN_UTIL_MATRIXCONVENTIONSVFP_H

namespace {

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

}  // namespace

#endif  // ZARN_UTIL_MATRIXCONVENTIONSVFP_H
