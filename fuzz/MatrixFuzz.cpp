// The pose functions against an independent reference, bit for bit, in
// both element orders and both precisions. Input: seven doubles and a mask.
// Built with -ffp-contract=off so that the reference rounds every product.
#include <zarn/util/MatrixConventionsC.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
bool sameBits(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// M(i, j) stored at 4j + i.
void reference(const ZarnPose3& p, double m[16]) {
  const double w = p.rotation.w, x = p.rotation.x, y = p.rotation.y, z = p.rotation.z;
  const double x2 = x + x, y2 = y + y, z2 = z + z;
  const double xx = x * x2, xy = x * y2, xz = x * z2, yy = y * y2, yz = y * z2, zz = z * z2;
  const double wx = x2 * w, wy = y2 * w, wz = z2 * w;
  const double v[16] = {1 - (yy + zz),   wz + xy,         xz - wy,         0,
                        xy - wz,         1 - (xx + zz),   wx + yz,         0,
                        wy + xz,         yz - wx,         1 - (xx + yy),   0,
                        p.translation.x, p.translation.y, p.translation.z, 1};
  std::memcpy(m, v, sizeof v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7 * sizeof(double) + sizeof(std::uint32_t)) return 0;
  ZarnPose3 pose;
  std::memcpy(&pose, data, sizeof pose);
  ZarnMatrixConventions mask;
  std::memcpy(&mask, data + sizeof pose, sizeof mask);

  double expected[16];
  reference(pose, expected);
  const bool rowMajor = ((mask & 1u) != 0) != ((mask & 2u) != 0);

  double d[16];
  float f[16];
  if (zarnPose3ToMatrixd(&pose, mask, d) != 0 || zarnPose3ToMatrixf(&pose, mask, f) != 0) {
    std::abort();
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double e = expected[4 * j + i];
      const int k = rowMajor ? 4 * i + j : 4 * j + i;
      if (!sameBits(d[k], e) || !sameBits(f[k], static_cast<float>(e))) std::abort();
    }
  }
  return 0;
}
