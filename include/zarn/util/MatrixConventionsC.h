/* SPDX-License-Identifier: MIT */
/**
 * @file MatrixConventionsC.h
 * @brief A pose (position and rotation quaternion) as a 4x4 homogeneous
 *        matrix of doubles or floats, in the element order the caller's
 *        code expects. C linkage.
 *
 * The matrix M maps column vectors: M * (p, 1) = (R p + t, 1), with the
 * rotation R of the quaternion in rows and columns 0 to 2, the translation
 * t in column 3 and (0, 0, 0, 1) in row 3.
 *
 * **Element order.** Only bits 0 and 1 of the mask are read, and only
 * whether they are equal: equal (0 or 3) writes M column-major, M(i, j) to
 * element 4j + i, so the translation lands in elements 12 to 14; different
 * (1 or 2) writes M row-major, M(i, j) to element 4i + j, with the
 * translation in elements 3, 7 and 11. Every other bit is ignored. Think of
 * bit 0 as "row-major storage" and bit 1 as "row vectors": each transposes,
 * so both together give the column-major image of M again.
 *
 * **The quaternion** (w first) is used as it stands: it is not normalised
 * and no value is tested. The rotation block is the unit formula's on the
 * components as they are (1 - 2(y^2 + z^2) on the diagonal, 2(xy - wz) and
 * the like off it), which for q = s u, u a unit quaternion, is
 * (1 - s^2) I + s^2 R(u): not a rotation unless s is 1. Where R(u) is the
 * identity, so is the block: (2, 0, 0, 0) and the zero quaternion give the
 * identity block, and (0, 2, 0, 0) gives diag(1, -7, -7).
 *
 * **Exact results.** Every entry that is a number is fixed to the bit: IEEE
 * double arithmetic, each product rounded on its own, no fused multiply-add,
 * whatever flags the caller builds with. An entry that is NaN (from a NaN or
 * an infinity in the pose) is NaN on every target, with a sign and payload
 * that may differ by target: which operand's NaN an operation passes on, and
 * the sign of a NaN made from numbers, are the processor's. The float variant
 * converts the finished double matrix (round to nearest even; overflow to
 * infinity).
 *
 * **Status rule.** Both functions return 0 on success, having written all
 * 16 elements, and 1 when the pose or the output pointer is null, having
 * written nothing. They keep no state and allocate nothing; the output may
 * overlap the pose.
 */
#ifndef ZARN_UTIL_MATRIXCONVENTIONSC_H
#define ZARN_UTIL_MATRIXCONVENTIONSC_H

#include <stddef.h>
#include <stdint.h>

#include <zarn/util/Export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A point or vector in 3D. */
typedef struct ZarnVec3 {
  double x; /**< First coordinate. */
  double y; /**< Second coordinate. */
  double z; /**< Third coordinate. */
} ZarnVec3;

/** A rotation quaternion, scalar part first; not required to be unit. */
typedef struct ZarnQuaternion {
  double w; /**< Scalar part. */
  double x; /**< Vector part, first component. */
  double y; /**< Vector part, second component. */
  double z; /**< Vector part, third component. */
} ZarnQuaternion;

/** A position and an orientation: seven doubles in a row. */
typedef struct ZarnPose3 {
  ZarnVec3 translation;    /**< Position; doubles 1 to 3. */
  ZarnQuaternion rotation; /**< Orientation; doubles 4 to 7, w first. */
} ZarnPose3;

ZARN_UTIL_STATIC_ASSERT(sizeof(ZarnVec3) == 3 * sizeof(double), zarn_vec3_size);
ZARN_UTIL_STATIC_ASSERT(sizeof(ZarnQuaternion) == 4 * sizeof(double), zarn_quaternion_size);
ZARN_UTIL_STATIC_ASSERT(sizeof(ZarnPose3) == 56, zarn_pose3_size);
ZARN_UTIL_STATIC_ASSERT(offsetof(ZarnPose3, rotation) == 24, zarn_pose3_rotation_offset);
ZARN_UTIL_STATIC_ASSERT(offsetof(ZarnQuaternion, w) == 0, zarn_quaternion_w_first);

/** A bit mask choosing the element order; see the file's description. */
typedef uint32_t ZarnMatrixConventions;

/** Bit 0 cleared: column-major storage. */
#define ZARN_MATRIX_COLUMN_MAJOR UINT32_C(0)
/** Bit 0 set: row-major storage (transposes the output). */
#define ZARN_MATRIX_ROW_MAJOR UINT32_C(1)
/** Bit 1 cleared: the matrix maps column vectors. */
#define ZARN_MATRIX_COLUMN_VECTORS UINT32_C(0)
/** Bit 1 set: the matrix maps row vectors (transposes the output). */
#define ZARN_MATRIX_ROW_VECTORS UINT32_C(2)

/**
 * Writes the 16 doubles of the matrix of @p pose to @p out in the order
 * that @p conventions selects. Returns 0, or 1 with @p out untouched when
 * @p pose or @p out is null.
 * Example: translation (1, 2, 3), identity rotation, mask 0 gives
 * 1 0 0 0  0 1 0 0  0 0 1 0  1 2 3 1.
 */
ZARN_UTIL_API int zarnPose3ToMatrixd(const ZarnPose3* pose, ZarnMatrixConventions conventions,
                                     double* out);

/**
 * As zarnPose3ToMatrixd(), with each element of the double matrix converted
 * to float (round to nearest even; beyond the float range, infinity).
 */
ZARN_UTIL_API int zarnPose3ToMatrixf(const ZarnPose3* pose, ZarnMatrixConventions conventions,
                                     float* out);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZARN_UTIL_MATRIXCONVENTIONSC_H */
