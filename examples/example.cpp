// SPDX-License-Identifier: MIT
// zarnUtil at work: reports stamped, aged and ordered by time, durations and
// their text, the timeval conversion for this platform's time_t, a pose handed
// to a column-major and to a
// row-major consumer, a property map, and the message keys.
#include <zarn/util/AnyMap.h>
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValueC.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Report {
  std::string name;
  ZarnTimeValue stamp;
};

std::string show(const ZarnTimeValue& v) {
  char text[64];
  std::snprintf(text, sizeof text, "{%" PRId64 " s, %" PRId32 " us}", v.seconds, v.microseconds);
  return text;
}

void timeValues() {
  std::puts("== Time values");
  Report report{"lidar", {}};
  zarnTimeValueGetNow(&report.stamp);  // the wall clock: a stamp others can read
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  zarnTimeValueFormatUtc(text, sizeof text, &report.stamp);
  std::printf("report '%s' stamped at %s (%s)\n", report.name.c_str(), text,
              show(report.stamp).c_str());

  // Ages and timeouts from the monotonic clock, which never jumps.
  ZarnTimeValue start{};
  zarnTimeValueGetMonotonic(&start);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ZarnTimeValue age{};
  zarnTimeValueGetMonotonic(&age);
  zarnTimeValueDifference(&age, &start);  // age = now - start
  zarnTimeValueFormat(text, sizeof text, &age);
  std::printf("a moment later its age is %s s\n", text);

  std::vector<Report> reports = {{"camera", {100, 250000}},
                                 {"radar", {99, 999999}},
                                 {"gps", {100, 5}},
                                 {"imu", {-1, -500000}}};
  std::sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
    return zarnTimeValueCmp(&a.stamp, &b.stamp) < 0;
  });
  std::printf("ordered by time:");
  for (const auto& r : reports) std::printf(" %s %s", r.name.c_str(), show(r.stamp).c_str());
  std::puts("");

  // A duration that crosses zero: 0.3 s - 0.8 s is -0.5 s, both fields <= 0.
  ZarnTimeValue d{0, 300000};
  const ZarnTimeValue later{0, 800000};
  zarnTimeValueDifference(&d, &later);
  std::printf("0.3 s - 0.8 s = %s\n", show(d).c_str());
  ZarnTimeValue unnormalised{2, -2500000};
  zarnTimeValueNormalize(&unnormalised);
  std::printf("{2 s, -2500000 us} normalised = %s\n", show(unnormalised).c_str());

  // The timeval conversion keeps only the low 32 bits where time_t is 32 bits
  // wide, as on 32-bit ARM: 2^32 + 7 s becomes 7 s there.
  const ZarnTimeValue far{(std::int64_t{1} << 32) + 7, 0};
  timeval tv{};
  zarnTimeValueToStructTimeval(&tv, &far);
  std::printf("%s as a timeval with this platform's %zu-bit tv_sec: tv_sec %lld%s\n",
              show(far).c_str(), 8 * sizeof tv.tv_sec, static_cast<long long>(tv.tv_sec),
              sizeof tv.tv_sec == 4 ? " (the low 32 bits)" : " (all 64 bits)");
}

// Prints a matrix stored row by row with four decimals. An entry that rounds
// to zero there but is not zero (the quarter turn's cosine, -2^-52 rather
// than 0, as the conversion is exact) prints as 0.0000 and is named below.
void printMatrix(const char* title, const float* m) {
  std::printf("%s\n", title);
  std::string tiny;
  for (int row = 0; row < 4; ++row) {
    std::printf("  ");
    for (int col = 0; col < 4; ++col) {
      const double v = static_cast<double>(m[4 * row + col]);
      const bool roundsToZero = v > -0.00005 && v < 0.00005;
      std::printf(" %9.4f", roundsToZero ? 0.0 : v);
      if (roundsToZero && v != 0.0) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%selement %d is %.6g", tiny.empty() ? "" : ", ",
                      4 * row + col, v);
        tiny += entry;
      }
    }
    std::puts("");
  }
  if (!tiny.empty()) std::printf("  (shown as 0.0000, not zero: %s)\n", tiny.c_str());
}

void poseMatrices() {
  std::puts("== Pose matrices");
  // A quarter turn about z, then a move to (1, 2, 3).
  const double h = 0.70710678118654752440;
  const ZarnPose3 pose{{1.0, 2.0, 3.0}, {h, 0.0, 0.0, h}};
  float glMatrix[16];  // column-major, as OpenGL and Eigen keep it
  float dxMatrix[16];  // row-major
  if (zarnPose3ToMatrixf(&pose, ZARN_MATRIX_COLUMN_MAJOR, glMatrix) != 0 ||
      zarnPose3ToMatrixf(&pose, ZARN_MATRIX_ROW_MAJOR, dxMatrix) != 0) {
    std::puts("conversion failed");
    return;
  }
  printMatrix("column-major consumer, 16 floats printed four to a line:", glMatrix);
  printMatrix("row-major consumer, the same matrix stored by rows:", dxMatrix);
  std::printf("a missing pose gives status %d\n", zarnPose3ToMatrixf(nullptr, 0, glMatrix));
}

void propertyMap() {
  std::puts("== Property map");
  zarn::util::AnyMap properties;
  properties.set("name", std::string("front lidar"));
  properties.set("rate_hz", 10.0);
  properties.set("channels", 64);
  std::printf("name %s, rate %.1f Hz, %d channels\n",
              boost::any_cast<std::string>(properties.get("name")).c_str(),
              boost::any_cast<double>(properties.get("rate_hz")),
              boost::any_cast<int>(properties.get("channels")));

  properties.set("rate_hz", 20.0);  // the key is present: the first value stays
  std::printf("set of a present key keeps %.1f Hz\n",
              boost::any_cast<double>(properties.get("rate_hz")));
  properties.erase("rate_hz");  // replacing takes erase, then set
  properties.set("rate_hz", 20.0);
  std::printf("after erase and set: %.1f Hz\n", boost::any_cast<double>(properties.get("rate_hz")));

  properties.erase("channels");
  std::printf("channels present after erase: %s; get gives an empty value: %s\n",
              properties.contains("channels") ? "yes" : "no",
              properties.get("channels").empty() ? "yes" : "no");
}

void messageKeys() {
  std::puts("== Message keys");
  std::printf("system sender: %s\n", zarn::util::messagekeys::systemSender());
  std::printf("routing data:  %s\n", zarn::util::messagekeys::routingData());
}

}  // namespace

int main() {
  timeValues();
  poseMatrices();
  propertyMap();
  messageKeys();
  return 0;
}
