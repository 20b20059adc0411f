/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the time-value normalisation by the signs of the
// fields, the rare step of the path by a multiplication in the operators.
// Included by TimeArithmeticByMultiplication.h; names here may change in any
// release.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETICBYSIGNS_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETICBYSIGNS_H

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// 1e6. 32-bit ARM builds a constant in two instructions; there the value is
// hidden from the optimiser, so that it is built once and every test
// compares with it, rather than with 1e6 - 1, 2e6 - 1 and their negatives.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline std::int32_t microsPerSecondOnce() {
  std::int32_t k = kMicrosPerSecond;
#if defined(__GNUC__) && defined(__arm__)
  __asm__("" : "+r"(k));
#endif
  return k;
}

// Whether the signs of the seconds and the microseconds differ, zero
// counting as positive. A 32-bit target keeps the seconds in two registers,
// and their sign is the high word's.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline bool signsDiffer(std::int64_t seconds,
                                                         std::int32_t micros) {
#if UINTPTR_MAX == 0xffffffffu
  return (static_cast<std::int32_t>(static_cast<std::uint64_t>(seconds) >> 32) ^ micros) < 0;
#else
  return (seconds ^ micros) < 0;
#endif
}

// The normal form of any fields, exactly as normalizeAny() gives it, by
// branches that follow the signs as they come in, so that each class of
// operands takes one short path: on 32-bit ARM, whose 64-bit steps and
// constants take two instructions each, they execute fewer than a
// multiplication would. Unless kOperandsNormal, a |micros| of 2e6 or more
// goes to normalizeAny(). kOperandsNormal: the fields are the sum or
// difference of two normal values, so |micros| < 2e6, and no call is left.
template <bool kOperandsNormal>
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeBySigns(ZarnTimeValue* out,
                                                              std::int64_t seconds,
                                                              std::int32_t micros) {
  const std::int32_t k = microsPerSecondOnce();
  // The slow path takes the fields as they stand: where a step before it
  // has moved one second without the microseconds crossing zero, that
  // changes nothing in what normalizeAny() makes of them, wrapping included.
  if (!signsDiffer(seconds, micros)) {
    // Both at or above zero, or both below: at most one second to carry.
    // Seconds that wrap to the other sign take the sign fix, out of line
    // where the call is allowed.
    if (micros >= 0) {
      if (micros >= k) {
        micros -= k;
        seconds = wrapAdd64(seconds, 1);
        if (!kOperandsNormal && (micros >= k || seconds < 0)) {
          return normalizeOutOfLine(out, micros, seconds);
        }
        if (kOperandsNormal && seconds < 0 && micros > 0) {
          micros -= k;
          seconds += 1;
        }
      }
    } else if (micros <= -k) {
      micros += k;
      seconds = wrapSub64(seconds, 1);
      if (!kOperandsNormal && (micros <= -k || seconds >= 0)) {
        return normalizeOutOfLine(out, micros, seconds);
      }
      if (kOperandsNormal && seconds >= 0 && micros < 0) {
        micros += k;
        seconds -= 1;
      }
    }
  } else if (micros < 0) {
    // Seconds at or above zero, microseconds below. Above zero a second
    // moves down, and a second one while both stay of opposite signs; at
    // zero one moves only to carry.
    if (seconds != 0) {
      micros += k;
      seconds -= 1;
      if (micros < 0) {
        if (!kOperandsNormal && micros <= -k) return normalizeOutOfLine(out, micros, seconds);
        if (seconds != 0) {
          micros += k;
          seconds -= 1;
        }
      }
    } else if (micros <= -k) {
      micros += k;
      seconds = -1;
      if (!kOperandsNormal && micros <= -k) return normalizeOutOfLine(out, micros, seconds);
    }
  } else if (micros > 0) {
    // Seconds below zero, microseconds above: the mirror image.
    micros -= k;
    seconds += 1;
    if (micros > 0) {
      if (!kOperandsNormal && micros >= k) return normalizeOutOfLine(out, micros, seconds);
      if (seconds != 0) {
        micros -= k;
        seconds += 1;
      }
    }
  }
  out->seconds = seconds;
  out->microseconds = micros;
}

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETICBYSIGNS_H
