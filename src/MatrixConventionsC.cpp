// SPDX-License-Identifier: MIT
// Pose to matrix conversion: the exported functions, each by the target's
// path of MatrixConventionsPaths.h, where the formula and its paths are
// described.
#include "MatrixConventionsPaths.h"

extern "C" {

int zarnPose3ToMatrixd(const ZarnPose3* pose, ZarnMatrixConventions conventions, double* out) {
  return poseToMatrix(pose, conventions, out, PosePath::kTarget);
}

int zarnPose3ToMatrixf(const ZarnPose3* pose, ZarnMatrixConventions conventions, float* out) {
  return poseToMatrix(pose, conventions, out, PosePath::kTarget);
}

}  // extern "C"
