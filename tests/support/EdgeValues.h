/* SPDX-License-Identifier: MIT */
// Random records for the exact operations' tests, biased toward the values
// where such operations go wrong: the int64_t limits, one microsecond either
// side of zero and of a second, ties, 2^33 s (where the floating round trip
// ends), the int32_t seconds of 2038 and 1901, and fields that are not
// normal. Deterministic for a seed, on every target.
#ifndef ZARN_UTIL_TESTS_EDGEVALUES_H
#define ZARN_UTIL_TESTS_EDGEVALUES_H

#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>

namespace zarn_test {

class EdgeValues {
 public:
  explicit EdgeValues(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t next() { return rng_(); }

  std::int64_t seconds() {
    const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t min32 = std::numeric_limits<std::int32_t>::min();
    const std::int64_t two33 = std::int64_t{1} << 33;
    static const std::int64_t edges[] = {
        0, 1, -1, 2, -2, max64, min64, max64 - 1, min64 + 1, max32, max32 + 1, min32, min32 - 1,
        two33, -two33, two33 - 1, 1 - two33, 9223372036, -9223372036,
        // Where a microsecond count leaves int64_t.
        9223372036854, -9223372036854, 4611686018427, -4611686018427};
    switch (rng_() % 5) {
      case 0:
        return edges[rng_() % (sizeof edges / sizeof edges[0])];
      case 1:
        return static_cast<std::int64_t>(rng_() % 2001) - 1000;
      case 2:
        // Any magnitude, from a few seconds to the limits.
        return static_cast<std::int64_t>(rng_()) >> (rng_() % 64);
      default:
        return static_cast<std::int64_t>(rng_());
    }
  }

  std::int32_t micros() {
    const std::int32_t max32 = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
    static const std::int32_t edges[] = {0,        1,       -1,      999999,   -999999,
                                         500000,   -500000, 1000000, -1000000, 1999999,
                                         -1999999, max32,   min32};
    switch (rng_() % 4) {
      case 0:
        return edges[rng_() % (sizeof edges / sizeof edges[0])];
      case 1:
        return static_cast<std::int32_t>(rng_() % 1999999) - 999999;
      case 2:
        return static_cast<std::int32_t>(rng_() % 2001) - 1000;
      default:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(rng_()));
    }
  }

  // Any fields.
  ZarnTimeValue any() { return ZarnTimeValue{seconds(), micros()}; }

  // A normal value: seconds and microseconds of one sign.
  ZarnTimeValue normal() {
    const std::int64_t s = seconds();
    std::int32_t us = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng_()) % 1000000u);
    if (rng_() % 4 == 0) us = rng_() % 2 == 0 ? 999999 : (rng_() % 2 == 0 ? 1 : 0);
    if (s < 0 || (s == 0 && rng_() % 2 == 0)) us = -us;
    return ZarnTimeValue{s, us};
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace zarn_test

#endif  // ZARN_UTIL_TESTS_EDGEVALUES_H
