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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The matrix's rows 0 to 2 as read from the pose; row 3 is (0, 0, 0, 1).
struct Matrix {
  Eigen::Matrix3d r;
  double tx, ty, tz;
};

// Every input is read before anything is stored, and the stores below come
// after all the arithmetic, so an output that overlaps the pose still
// receives the matrix of the pose as it was.
inline Matrix matrixOf(const ZarnPose3* pose) {
  const ZarnQuaternion& q = pose->rotation;
  // Eigen keeps (x, y, z, w); the constructor takes w first.
  return Matrix{Eigen::Quaterniond(q.w, q.x, q.y, q.z).toRotationMatrix(), pose->translation.x,
                pose->translation.y, pose->translation.z};
}

// Four consecutive elements of the output.
inline void put4(double* out, double a, double b, double c, double d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}
inline void put4(float* out, double a, double b, double c, double d) {
#if defined(__SSE2__)
  // Two doubles to two floats at a time, with the same rounding as one by
  // one (round to nearest even, overflow to infinity), stored as one.
  const __m128 low = _mm_cvtpd_ps(_mm_set_pd(b, a));
  const __m128 high = _mm_cvtpd_ps(_mm_set_pd(d, c));
  _mm_storeu_ps(out, _mm_movelh_ps(low, high));
#else
  out[0] = static_cast<float>(a);
  out[1] = static_cast<float>(b);
  out[2] = static_cast<float>(c);
  out[3] = static_cast<float>(d);
#endif
}

template <typename T>
int poseToMatrix(const ZarnPose3* pose, ZarnMatrixConventions conventions, T* out) {
  if (pose == nullptr || out == nullptr) {
    return 1;
  }
  const Matrix m = matrixOf(pose);
  const Eigen::Matrix3d& r = m.r;
  // Bits 0 and 1 different (an odd number of the two set): row-major,
  // M(i, j) to 4i + j; equal: column-major, M(i, j) to 4j + i.
  if (__builtin_parity(conventions & 3u) != 0) {
    put4(out, r(0, 0), r(0, 1), r(0, 2), m.tx);
    put4(out + 4, r(1, 0), r(1, 1), r(1, 2), m.ty);
    put4(out + 8, r(2, 0), r(2, 1), r(2, 2), m.tz);
    put4(out + 12, 0.0, 0.0, 0.0, 1.0);
  } else {
    put4(out, r(0, 0), r(1, 0), r(2, 0), 0.0);
    put4(out + 4, r(0, 1), r(1, 1), r(2, 1), 0.0);
    put4(out + 8, r(0, 2), r(1, 2), r(2, 2), 0.0);
    put4(out + 12, m.tx, m.ty, m.tz, 1.0);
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
