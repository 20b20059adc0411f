// Pose to matrix conversion.
//
// The rotation block comes from Eigen's Quaternion::toRotationMatrix, which
// forms exactly the products and sums that the interface fixes: the doubled
// components, nine rounded products, then 1 - (a + b) on the diagonal and
// a +/- b off it. That is the matrix fromPositionOrientationScale yields for
// a unit scale, without building a whole Transform.
//
// Bit-exactness needs every product rounded on its own, to double. The build
// compiles this file with -ffp-contract=off -fno-fast-math (and SSE2 math on
// 32-bit x86) after the caller's flags; the checks below refuse a build
// where fast math or excess precision still took.

#include <zarn/util/MatrixConventionsC.h>

#include <Eigen/Geometry>

#if defined(__FAST_MATH__)
#error "MatrixConventionsC.cpp must not be built with -ffast-math"
#endif
// Every double operation must round to double: no excess precision (x87).
#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error "MatrixConventionsC.cpp needs double arithmetic without excess precision (-mfpmath=sse)"
#endif

namespace {

// The whole matrix is formed before anything is stored, so an output that
// overlaps the pose still receives the matrix of the pose as it was.
template <typename T>
int poseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) {
    return 1;
  }
  const ZarnQuaternion& r = pose->rotation;
  // Eigen keeps (x, y, z, w); the constructor takes w first.
  const Eigen::Quaterniond q(r.w, r.x, r.y, r.z);
  const Eigen::Matrix3d m = q.toRotationMatrix();
  const double tx = pose->translation.x;
  const double ty = pose->translation.y;
  const double tz = pose->translation.z;

  // Every input is now held in locals; storing element by element straight
  // from them keeps the work to 16 stores.
  const auto put = [out](int k, double value) { out[k] = static_cast<T>(value); };
  // Bits 0 and 1 equal: column-major, M(i, j) to 4j + i; different:
  // row-major, M(i, j) to 4i + j.
  if (((conventions ^ (conventions >> 1u)) & 1u) != 0) {
    put(0, m(0, 0)), put(1, m(0, 1)), put(2, m(0, 2)), put(3, tx);
    put(4, m(1, 0)), put(5, m(1, 1)), put(6, m(1, 2)), put(7, ty);
    put(8, m(2, 0)), put(9, m(2, 1)), put(10, m(2, 2)), put(11, tz);
    put(12, 0.0), put(13, 0.0), put(14, 0.0), put(15, 1.0);
  } else {
    put(0, m(0, 0)), put(1, m(1, 0)), put(2, m(2, 0)), put(3, 0.0);
    put(4, m(0, 1)), put(5, m(1, 1)), put(6, m(2, 1)), put(7, 0.0);
    put(8, m(0, 2)), put(9, m(1, 2)), put(10, m(2, 2)), put(11, 0.0);
    put(12, tx), put(13, ty), put(14, tz), put(15, 1.0);
  }
  return 0;
}

}  // namespace

extern "C" {

int zarnPose3ToMatrixd(const ZarnPose3* pose, ZarnMatrixConventions conventions, double* out) {
  return poseToMatrix(pose, conventions, out);
}

int zarnPose3ToMatrixf(const ZarnPose3* pose, ZarnMatrixConventions conventions, float* out) {
  return poseToMatrix(pose, conventions, out);
}

}  // extern "C"
