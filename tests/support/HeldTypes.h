/* SPDX-License-Identifier: MIT */
// Held types for the property map's tests: one that counts its copies, and
// one whose copy fails on demand.
#ifndef ZARN_UTIL_TESTS_HELDTYPES_H
#define ZARN_UTIL_TESTS_HELDTYPES_H

#include <stdexcept>

namespace zarn_test {

// Counts every copy made of any Counted object.
struct Counted {
  static int copies;
  int value = 0;
  explicit Counted(int v) : value(v) {}
  Counted(const Counted& other) : value(other.value) { ++copies; }
  Counted& operator=(const Counted&) = delete;
};
inline int Counted::copies = 0;

struct CopyFailure : std::runtime_error {
  CopyFailure() : std::runtime_error("copy failed") {}
};

// Copies throw CopyFailure while failCopies is set.
struct FailingCopy {
  static bool failCopies;
  int value = 0;
  explicit FailingCopy(int v) : value(v) {}
  FailingCopy(const FailingCopy& other) : value(other.value) {
    if (failCopies) throw CopyFailure();
  }
  FailingCopy& operator=(const FailingCopy&) = delete;
};
inline bool FailingCopy::failCopies = false;

}  // namespace zarn_test

#endif  // ZARN_UTIL_TESTS_HELDTYPES_H
