// SPDX-License-Identifier: MIT
// Pose matrices: the element orders, the cases fixed to the bit, and a
// differential test against an independent reference and against Eigen.
//
// This file is compiled with -ffp-contract=off, so that its own reference
// arithmetic rounds every product whatever flags the build uses.
#include <zarn/util/MatrixConventionsC.h>

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>

#include "MatrixConventionsPaths.h"
#include "support/PoseFormula.h"

namespace {

using Matrix = std::array<double, 16>;  // column-major: M(i, j) at 4j + i
using MatrixF = std::array<float, 16>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ZarnPose3 pose(double tx, double ty, double tz, double w, double x, double y, double z) {
  return ZarnPose3{{tx, ty, tz}, {w, x, y, z}};
}

// Comparing with == would take +0 for -0 and reject NaN against NaN, so the bytes are compared and
// NaN is handled first.
template <typename T>
bool sameBits(T a, T b) {
  if (std::isnan(a) && std::isnan(b)) return true;  // NaN as NaN, not by payload
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T>
std::string showBits(const std::array<T, 16>& m) {
  std::string s;
  for (T v : m) s += std::to_string(v) + " ";
  return s;
}

template <typename T>
void expectSameBits(const std::array<T, 16>& actual, const std::array<T, 16>& expected,
                    const std::string& what) {
  // EXPECT lets the loop go on, so one run reports each element that differs, with both matrices
  // shown whole.
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_TRUE(sameBits(actual[k], expected[k]))
        << what << ": element " << k << " is " << actual[k] << ", expected " << expected[k]
        << "\nactual:   " << showBits(actual) << "\nexpected: " << showBits(expected);
  }
}

Matrix toMatrixd(const ZarnPose3& p, ZarnMatrixConventions mask) {
  Matrix m;
  // The fill is a value the tests do not expect, so an element that the function leaves unwritten
  // shows up as a difference.
  m.fill(-12345.0);
  EXPECT_EQ(zarnPose3ToMatrixd(&p, mask, m.data()), 0);
  return m;
}

MatrixF toMatrixf(const ZarnPose3& p, ZarnMatrixConventions mask) {
  MatrixF m;
  m.fill(-12345.0f);
  EXPECT_EQ(zarnPose3ToMatrixf(&p, mask, m.data()), 0);
  return m;
}

// Switches a matrix between the two element orders: the translation at 12, 13 and 14 in
// column-major order moves to 3, 7 and 11.
template <typename T>
std::array<T, 16> transposed(const std::array<T, 16>& m) {
  std::array<T, 16> t{};
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 4; ++j) t[4 * i + j] = m[4 * j + i];
  return t;
}

// The matrix by its defining formula, every operation rounded on its own.
Matrix reference(const ZarnPose3& p) {
  Matrix m;
  zarn_test::poseFormula(&p, ZARN_MATRIX_COLUMN_MAJOR, m.data());
  return m;
}

Matrix eigenReference(const ZarnPose3& p) {
  // Eigen's quaternion constructor takes w first, as here, and the scale of one leaves the
  // rotation as it is. Eigen stores matrices column by column by default, so the mapped copy lands
  // in the order of Matrix.
  Eigen::Transform<double, 3, Eigen::Affine> t;
  t.fromPositionOrientationScale(
      Eigen::Vector3d(p.translation.x, p.translation.y, p.translation.z),
      Eigen::Quaterniond(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z),
      Eigen::Vector3d::Ones());
  Matrix m;
  Eigen::Map<Eigen::Matrix4d>(m.data()) = t.matrix();
  return m;
}

// The expected floats are the finished double elements, each rounded once. The same formula worked
// in float would round at every step and differ.
MatrixF toFloat(const Matrix& m) {
  MatrixF f;
  for (std::size_t k = 0; k < 16; ++k) f[k] = static_cast<float>(m[k]);
  return f;
}

// The low two bits decide the order: 00 and 11 give column-major, 01 and 10 row-major. Higher bits
// must be ignored, so 4 acts as 0 and 0xfffffffd, which ends in 01, acts as 1.
const ZarnMatrixConventions kColumnMajorMasks[] = {0u, 3u, 4u, 7u, 0xfffffffcu, 0xffffffffu};
const ZarnMatrixConventions kRowMajorMasks[] = {1u, 2u, 5u, 6u, 0xfffffffdu, 0xfffffffeu};

TEST(PoseToMatrix, NullPointersFailAndWriteNothing) {
  const ZarnPose3 p = pose(1, 2, 3, 1, 0, 0, 0);
  double outd[16];
  float outf[16];
  // A known value in every element lets the end of the test show that a failing call wrote nothing
  // before it returned 1.
  for (double& v : outd) v = 42.5;
  for (float& v : outf) v = 42.5f;
  EXPECT_EQ(zarnPose3ToMatrixd(nullptr, 0, outd), 1);
  EXPECT_EQ(zarnPose3ToMatrixd(&p, 0, nullptr), 1);
  EXPECT_EQ(zarnPose3ToMatrixd(nullptr, 1, nullptr), 1);
  EXPECT_EQ(zarnPose3ToMatrixf(nullptr, 0, outf), 1);
  EXPECT_EQ(zarnPose3ToMatrixf(&p, 0, nullptr), 1);
  EXPECT_EQ(zarnPose3ToMatrixf(nullptr, 2, nullptr), 1);
  for (double v : outd) EXPECT_EQ(v, 42.5);
  for (float v : outf) EXPECT_EQ(v, 42.5f);
}

TEST(PoseToMatrix, TranslationWithIdentityRotationInEveryMaskClass) {
  const ZarnPose3 p = pose(1, 2, 3, 1, 0, 0, 0);
  // The translation 1, 2, 3 is the last column, at 12 to 14 here and at 3, 7 and 11 in the
  // row-major array below.
  const Matrix columnMajor = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  const Matrix rowMajor = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  for (ZarnMatrixConventions mask : kColumnMajorMasks) {
    expectSameBits(toMatrixd(p, mask), columnMajor, "mask " + std::to_string(mask));
    expectSameBits(toMatrixf(p, mask), toFloat(columnMajor), "mask " + std::to_string(mask));
  }
  for (ZarnMatrixConventions mask : kRowMajorMasks) {
    expectSameBits(toMatrixd(p, mask), rowMajor, "mask " + std::to_string(mask));
    expectSameBits(toMatrixf(p, mask), toFloat(rowMajor), "mask " + std::to_string(mask));
  }
}

TEST(PoseToMatrix, IdentityAndZeroQuaternionGiveThePositiveIdentity) {
  const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The zero quaternion also gives the identity, because each diagonal element is 1 minus products
  // that are then zero and nothing divides by the quaternion's length.
  for (const ZarnPose3& p : {pose(0, 0, 0, 1, 0, 0, 0), pose(0, 0, 0, 0, 0, 0, 0)}) {
    for (ZarnMatrixConventions mask : {0u, 1u, 2u, 3u}) {
      // sameBits tells +0 from -0.
      expectSameBits(toMatrixd(p, mask), identity, "mask " + std::to_string(mask));
      expectSameBits(toMatrixf(p, mask), toFloat(identity), "mask " + std::to_string(mask));
    }
  }
}

TEST(PoseToMatrix, NonUnitQuaternionsAreNotNormalised) {
  struct Case {
    ZarnQuaternion q;
    double rows[3][3];
  };
  // In the first case M(1, 1) is 1 - 2 * (1 + 0) = -1 and M(2, 1) is 2 * 1 * 1 = 2; scaled to unit
  // length, the quaternion would give 0 and 1. In the last, 1 - 2 * (2 * 2) = -7.
  const Case cases[] = {
      {{1, 1, 0, 0}, {{1, 0, 0}, {0, -1, -2}, {0, 2, -1}}},
      {{2, 0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {{0, 2, 0, 0}, {{1, 0, 0}, {0, -7, 0}, {0, 0, -7}}},
  };
  for (const Case& c : cases) {
    const ZarnPose3 p{{0, 0, 0}, c.q};
    const Matrix m = toMatrixd(p, 0);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(m[4 * j + i], c.rows[i][j]) << "q = (" << c.q.w << ", " << c.q.x << ", " << c.q.y
                                              << ", " << c.q.z << "), M(" << i << ", " << j << ")";
  }
}

TEST(PoseToMatrix, QuarterTurnAboutZIsExactToTheBit) {
  // The double nearest to the root of one half lies slightly above it, so 2 * h * h rounds to 1 +
  // eps rather than 1. The diagonal is then 1 - (1 + eps) = -eps, and the off-diagonal elements
  // are 1 + eps with their signs.
  const double h = std::sqrt(0.5);
  const double eps = std::ldexp(1.0, -52);
  const ZarnPose3 p = pose(0, 0, 0, h, 0, 0, h);
  const Matrix expected = {-eps, 1 + eps, 0, 0, -(1 + eps), -eps, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Narrowing to float rounds 1 + eps to 1 but keeps -eps, a power of two well within float's
  // range. A matrix worked out in float would not show this pair.
  const MatrixF expectedF = {-static_cast<float>(eps),
                             1,
                             0,
                             0,
                             -1,
                             -static_cast<float>(eps),
                             0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0,
                             0,
                             0,
                             1};
  expectSameBits(toMatrixd(p, 0), expected, "double, column-major");
  expectSameBits(toMatrixd(p, 1), transposed(expected), "double, row-major");
  expectSameBits(toMatrixf(p, 3), expectedF, "float, column-major");
  expectSameBits(toMatrixf(p, 2), transposed(expectedF), "float, row-major");
}

TEST(PoseToMatrix, NaNSpreadsOnlyWhereItIsUsed) {
  {
    // w occurs just in the products off the diagonal, so the diagonal must stay free of NaN.
    const Matrix m = toMatrixd(pose(0, 0, 0, kNaN, 0.5, 0.25, 0.125), 0);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(std::isnan(m[4 * j + i]), i != j) << "NaN in w, M(" << i << ", " << j << ")";
  }
  {
    // x occurs in every rotation element but M(0, 0), which is 1 - 2 * (y * y + z * z).
    const Matrix m = toMatrixd(pose(0, 0, 0, 0.5, kNaN, 0.25, 0.125), 0);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(std::isnan(m[4 * j + i]), i != 0 || j != 0)
            << "NaN in x, M(" << i << ", " << j << ")";
  }
  for (std::size_t field = 0; field < 3; ++field) {
    const ZarnPose3 p =
        pose(field == 0 ? kNaN : 1, field == 1 ? kNaN : 2, field == 2 ? kNaN : 3, 1, 0, 0, 0);
    // Each translation component is copied to one element, 12 to 14, and must not touch the
    // rotation or the last row.
    const Matrix m = toMatrixd(p, 0);
    for (std::size_t k = 0; k < 16; ++k)
      EXPECT_EQ(std::isnan(m[k]), k == 12 + field) << "element " << k;
  }
}

TEST(PoseToMatrix, FloatVariantConvertsTheDoubleMatrix) {
  // 1e39 is beyond the largest float, about 3.4e38, so it must become infinity with its sign kept;
  // 0.1 checks ordinary rounding.
  const ZarnPose3 p = pose(1e39, -1e39, 0.1, 1, 0, 0, 0);
  const MatrixF m = toMatrixf(p, 0);
  EXPECT_EQ(m[12], std::numeric_limits<float>::infinity());
  EXPECT_EQ(m[13], -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(sameBits(m[14], 0.1f));
}

TEST(PoseToMatrix, OutputOverlappingThePoseGetsTheMatrixOfThePoseAsItWas) {
  const ZarnPose3 original = pose(0.5, -1.5, 2.5, 0.9, 0.1, -0.3, 0.2);
  for (ZarnMatrixConventions mask : {ZARN_MATRIX_COLUMN_MAJOR, ZARN_MATRIX_ROW_MAJOR}) {
    const Matrix expected = toMatrixd(original, mask);
    const MatrixF expectedF = toMatrixf(original, mask);
    // Every placement of the pose that overlaps the output: starting before
    // it (up to six doubles), inside it, and just past it.
    constexpr int kBefore = 6;
    // The pose is seven doubles long. At -6 its last double lies on the first of the output, and
    // at 9 it ends with the last of the sixteen. The float output fills eight doubles, so offsets
    // 8 and 9 put the pose just behind it.
    for (int offset = -kBefore; offset <= 9; ++offset) {
      const std::string where =
          " (mask " + std::to_string(mask) + ", pose at double " + std::to_string(offset) + ")";
      // The room before the output takes the negative offsets and the room after it leaves the
      // pose inside the buffer at offset 9. The alignment lets doubles be placed at each of these
      // offsets.
      alignas(double) unsigned char buffer[(kBefore + 16) * sizeof(double) + sizeof(ZarnPose3)];
      unsigned char* const out = buffer + kBefore * sizeof(double);
      unsigned char* const at = out + offset * static_cast<std::ptrdiff_t>(sizeof(double));
      auto* p = new (at) ZarnPose3(original);
      ASSERT_EQ(zarnPose3ToMatrixd(p, mask, reinterpret_cast<double*>(out)), 0);
      Matrix got;
      std::memcpy(got.data(), out, sizeof got);
      expectSameBits(got, expected, "double" + where);

      // The double call may have overwritten the pose, so it is placed afresh before the float
      // call.
      p = new (at) ZarnPose3(original);
      ASSERT_EQ(zarnPose3ToMatrixf(p, mask, reinterpret_cast<float*>(out)), 0);
      MatrixF gotF;
      std::memcpy(gotF.data(), out, sizeof gotF);
      expectSameBits(gotF, expectedF, "float" + where);
    }
  }
}

// Random values with the IEEE specials mixed in.
class SpecialDoubles {
 public:
  explicit SpecialDoubles(std::uint64_t seed) : rng_(seed) {}

  double next() {
    // 1e154 squared is still finite at 1e308, but doubling it overflows; 1e-160 squared falls
    // among the subnormals. The list thus reaches the ends of the range inside the products, not
    // just in the input.
    static const double specials[] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      std::sqrt(0.5),
                                      std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::min() / 3,
                                      std::numeric_limits<double>::max(),
                                      -std::numeric_limits<double>::max(),
                                      1e154,
                                      1e-160,
                                      kInf,
                                      -kInf,
                                      kNaN};
    // One draw in eight is a special, one in eight any bit pattern, and the other six are ordinary
    // values between -1.5 and 1.5, so many poses mix the kinds.
    switch (rng_() % 8) {
      case 0:
        return specials[rng_() % (sizeof specials / sizeof specials[0])];
      case 1: {  // any bit pattern
        const std::uint64_t bits = rng_();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      default:
        return std::uniform_real_distribution<double>(-1.5, 1.5)(rng_);
    }
  }

  ZarnPose3 nextPose() {
    ZarnPose3 p;
    // Braces evaluate their elements from left to right, so the seven draws have a fixed order;
    // function arguments would not promise that.
    p.translation = {next(), next(), next()};
    p.rotation = {next(), next(), next(), next()};
    return p;
  }

 private:
  std::mt19937_64 rng_;
};

TEST(PoseToMatrix, AgreesWithTheReferenceAndWithEigenBitForBit) {
  SpecialDoubles gen(20261220);
  for (int n = 0; n < 100000; ++n) {
    const ZarnPose3 p = gen.nextPose();
    const Matrix expected = reference(p);
    const Matrix viaEigen = eigenReference(p);
    const Matrix actual = toMatrixd(p, 0);
    const Matrix rowMajor = toMatrixd(p, 2);
    const Matrix expectedRowMajor = transposed(expected);
    const MatrixF expectedF = toFloat(expected);
    const MatrixF expectedFRowMajor = transposed(expectedF);
    const MatrixF floats = toMatrixf(p, 0);
    const MatrixF floatsRowMajor = toMatrixf(p, 1);
    for (std::size_t k = 0; k < 16; ++k) {
      // The formula is checked against Eigen first, so a failure on this line points at the two
      // references and not at the library.
      ASSERT_TRUE(sameBits(expected[k], viaEigen[k])) << "pose " << n << ", element " << k;
      ASSERT_TRUE(sameBits(actual[k], expected[k])) << "pose " << n << ", element " << k;
      ASSERT_TRUE(sameBits(rowMajor[k], expectedRowMajor[k])) << "pose " << n;
      ASSERT_TRUE(sameBits(floats[k], expectedF[k])) << "pose " << n << ", element " << k;
      ASSERT_TRUE(sameBits(floatsRowMajor[k], expectedFRowMajor[k])) << "pose " << n;
    }
  }
}

// Both of the library's paths, compiled into this program: the target's own
// code (where it has one) and the portable code, each against the formula,
// in both orders and precisions, and the exported functions against them.
// A build of the library with ZARN_UTIL_PORTABLE takes the portable code;
// this program compiles the target's either way.
int exportedPose(const ZarnPose3* p, ZarnMatrixConventions mask, double* out) {
  // Two overloads under one name let expectBothPaths choose the exported function by the element
  // type of its output.
  return zarnPose3ToMatrixd(p, mask, out);
}
int exportedPose(const ZarnPose3* p, ZarnMatrixConventions mask, float* out) {
  return zarnPose3ToMatrixf(p, mask, out);
}

template <typename T>
void expectBothPaths(const ZarnPose3& p, ZarnMatrixConventions mask, int n) {
  std::array<T, 16> target, portable, expected, exported;
  // An element that one of the three calls fails to write keeps its fill, and each array has a
  // fill of its own, which tells them apart in a debugger or a failure.
  target.fill(T(-1));
  portable.fill(T(-2));
  exported.fill(T(-3));
  ASSERT_EQ(poseToMatrix(&p, mask, target.data(), PosePath::kTarget), 0);
  ASSERT_EQ(poseToMatrix(&p, mask, portable.data(), PosePath::kPortable), 0);
  zarn_test::poseFormula(&p, mask, expected.data());
  ASSERT_EQ(exportedPose(&p, mask, exported.data()), 0);
  for (std::size_t k = 0; k < 16; ++k) {
    ASSERT_TRUE(sameBits(portable[k], expected[k]))
        << "portable code, pose " << n << ", mask " << mask << ", element " << k;
    ASSERT_TRUE(sameBits(target[k], expected[k]))
        << "the target's code, pose " << n << ", mask " << mask << ", element " << k;
    ASSERT_TRUE(sameBits(exported[k], expected[k]))
        << "the library, pose " << n << ", mask " << mask << ", element " << k;
  }
}

TEST(PoseToMatrix, TargetCodeAndPortableCodeGiveTheSameBits) {
  SpecialDoubles gen(0x5a17);
  for (int n = 0; n < 50000; ++n) {
    const ZarnPose3 p = gen.nextPose();
    for (ZarnMatrixConventions mask : {0u, 1u, 2u, 3u}) {
      expectBothPaths<double>(p, mask, n);
      expectBothPaths<float>(p, mask, n);
      // A failed ASSERT inside expectBothPaths returns from that function alone, so the loop has
      // to look for it and stop here.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(PoseToMatrix, NegatedQuaternionGivesTheSameBits) {
  SpecialDoubles gen(7);
  for (int n = 0; n < 20000; ++n) {
    const ZarnPose3 p = gen.nextPose();
    ZarnPose3 negated = p;
    // Each rotation term is a product of two quaternion components, so the signs cancel exactly,
    // as in (-w) * (-x) = w * x, and rounding sees the same numbers. The translation is left as it
    // was.
    negated.rotation = {-p.rotation.w, -p.rotation.x, -p.rotation.y, -p.rotation.z};
    const Matrix a = toMatrixd(p, 0);
    const Matrix b = toMatrixd(negated, 0);
    for (std::size_t k = 0; k < 16; ++k) ASSERT_TRUE(sameBits(a[k], b[k])) << "pose " << n;
  }
}

}  // namespace
