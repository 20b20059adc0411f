// SPDX-License-Identifier: MIT
// The pose functions against the defining formula, bit for bit, in both
// element orders and both precisions, and the library's two paths (the
// target's code and the portable code, compiled in here) against it too.
// Input: seven doubles and a mask. Built with -ffp-contract=off so that the
// formula rounds every product.
#include <zarn/util/MatrixConventionsC.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "MatrixConventionsPaths.h"
#include "PoseFormula.h"

namespace {

template <typename T>
bool sameBits(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7 * sizeof(double) + sizeof(std::uint32_t)) return 0;
  ZarnPose3 pose;
  std::memcpy(&pose, data, sizeof pose);
  ZarnMatrixConventions mask;
  std::memcpy(&mask, data + sizeof pose, sizeof mask);

  double d[16], expected[16], target[16], portable[16];
  float f[16], expectedF[16], targetF[16], portableF[16];
  if (zarnPose3ToMatrixd(&pose, mask, d) != 0 || zarnPose3ToMatrixf(&pose, mask, f) != 0 ||
      poseToMatrix(&pose, mask, target, PosePath::kTarget) != 0 ||
      poseToMatrix(&pose, mask, targetF, PosePath::kTarget) != 0 ||
      poseToMatrix(&pose, mask, portable, PosePath::kPortable) != 0 ||
      poseToMatrix(&pose, mask, portableF, PosePath::kPortable) != 0) {
    std::abort();
  }
  zarn_test::poseFormula(&pose, mask, expected);
  zarn_test::poseFormula(&pose, mask, expectedF);
  for (int k = 0; k < 16; ++k) {
    if (!sameBits(d[k], expected[k]) || !sameBits(f[k], expectedF[k]) ||
        !sameBits(target[k], expected[k]) || !sameBits(targetF[k], expectedF[k]) ||
        !sameBits(portable[k], expected[k]) || !sameBits(portableF[k], expectedF[k])) {
      std::abort();
    }
  }
  return 0;
}
