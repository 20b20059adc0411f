/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the time-value normalisation by a multiplication, for
// x86-64 and AArch64. Included by TimeArithmetic.h, which selects it; names
// here may change in any release.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETICBYMULTIPLICATION_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETICBYMULTIPLICATION_H

#include <zarn/util/internal/TimeArithmeticBySigns.h>

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// floor(x / 1e6) for x < kMillionsInBound (past 2^23), by a multiplication:
// 4398047 is 2^42 / 1e6 rounded up, and its error, below x / 2^42 / 2, stays
// below what could cross a whole number. kRangeOfMillionsIn is what the fast
// path below lets through for fields of any value (2^22).
const std::uint32_t kMillionsInBound = 8996065;
const std::uint32_t kRangeOfMillionsIn = std::uint32_t{1} << 22;
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline std::uint32_t millionsIn(std::uint32_t x) {
  return static_cast<std::uint32_t>((std::uint64_t{x} * 4398047u) >> 42);
}

// The normal form of any fields, exactly as normalizeAny() gives it, without
// a branch that depends on the values for a result of either sign: on x86-64
// and AArch64 a mispredicted branch costs more than a multiplication. It
// serves the C++ class's constructor and the conversions, which take fields
// of any value, and the C functions that are not in assembly. (On 32-bit x86
// the 64-bit steps cost more than the branches they save.)
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeByMultiplication(ZarnTimeValue* out,
                                                                       std::int64_t seconds,
                                                                       std::int32_t micros) {
  // For a result at or above zero (seconds > 0, or 0 with micros >= 0),
  // micros + 2e6 is split into whole seconds q and a rest r in [0, 1e6),
  // giving {seconds + q - 2, r} when that is not negative; below zero the
  // same with q rounded up and the rest in (-1e6, 0]. There the floor and
  // the ceiling of the quotient are the truncated quotient and its sign fix,
  // so both agree with normalizeAny(). Which way a second moves depends on
  // the microseconds as often as not: the only branch is on the signs.
  static_assert(kRangeOfMillionsIn <= kMillionsInBound, "millionsIn() is exact on the range");
  static_assert(4u * kMicrosPerSecond + (kMicrosPerSecond - 1u) <= kMillionsInBound,
                "millionsIn() is exact on the sums of normal values");
  const std::uint32_t x = static_cast<std::uint32_t>(micros) + 2u * kMicrosPerSecond;
  if (seconds > 0 || (seconds == 0 && micros >= 0)) {
    if (kOperandsNormal || x < kRangeOfMillionsIn) {
      const std::uint32_t q = millionsIn(x);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(q) - 2);
      if (s >= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - q * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  } else {
    const std::uint32_t y = x + static_cast<std::uint32_t>(kMicrosPerSecond - 1);
    if (kOperandsNormal || y < kRangeOfMillionsIn) {
      const std::uint32_t q = millionsIn(y);
      const std::int64_t s = wrapAdd64(seconds, static_cast<std::int64_t>(q) - 2);
      if (s <= 0) {
        out->seconds = s;
        out->microseconds =
            static_cast<std::int32_t>(x - q * static_cast<std::uint32_t>(kMicrosPerSecond));
        return;
      }
    }
  }
  // What the tests refuse (a result of the other sign, seconds that would
  // wrap, and for fields of any value micros beyond about +-2e6) is rare:
  // normalizeAny() takes it out of line, or for the operators, which are to
  // call nothing, normalizeBySigns().
  if (!kOperandsNormal) return normalizeOutOfLine(out, micros, seconds);
  normalizeBySigns<true>(out, seconds, micros);
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETICBYMULTIPLICATION_H
