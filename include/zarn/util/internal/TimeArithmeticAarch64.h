/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the inline operators' sum and difference on AArch64,
// in inline assembly: the steps of src/TimeValueCAarch64.S for two normal
// values (so |micros| < 2e6). Each record moves as two words of 8 bytes, the
// second holding the microseconds and 4 bytes of padding, so that the
// compiler loads and stores it by pairs; 1e6 is added and subtracted as
// 0xf4000 + 0x240, two immediates. Seconds that wrap take, within it, what
// normalizeAny() makes of them. Included by TimeArithmetic.h, which selects
// it; names here may change in any release.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETICAARCH64_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETICAARCH64_H

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// From %[s] seconds and %w[u] micros, any in (-2e6, 2e6); %[t] is scratch.
// A value already normal is left after one comparison.
#define ZARN_UTIL_INTERNAL_FROM_NORMALS \
  "eor %[t], %[u], %[s], asr #63\n\t"                                                            \
  "cmp %w[t], #0xf3, lsl #12\n\t"                                                                \
  "b.ls 9f\n\t"                                                                                  \
  "tbz %w[u], #31, 2f\n\t"                                                                       \
  "cmp %[s], #0\n\t"                                                                             \
  "b.le 3f\n\t"                                                                                  \
  /* Micros below zero, seconds above: one second down; a second one where the micros stay */   \
  /* below zero (the seconds wrapped) and the seconds above zero. */                             \
  "add %w[u], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "adds %w[u], %w[u], #0x240\n\t"                                                                \
  "sub %[s], %[s], #1\n\t"                                                                       \
  "b.pl 9f\n\t"                                                                                  \
  "cbz %[s], 9f\n\t"                                                                             \
  "add %w[u], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "add %w[u], %w[u], #0x240\n\t"                                                                 \
  "sub %[s], %[s], #1\n\t"                                                                       \
  "b 9f\n"                                                                                       \
  "3:\n\t"                                                                                       \
  /* Both at or below zero: normal as they are for micros above -1e6. */                         \
  "add %w[t], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "cmn %w[t], #0x240\n\t"                                                                        \
  "b.gt 9f\n\t"                                                                                  \
  /* Micros in (-2e6, -1e6]: a second carried down; where the seconds wrap to the top, one */    \
  /* more down unless the micros are zero. */                                                    \
  "add %w[u], %w[t], #0x240\n\t"                                                                 \
  "subs %[s], %[s], #1\n\t"                                                                      \
  "b.vc 9f\n\t"                                                                                  \
  "cbz %w[u], 9f\n\t"                                                                            \
  "add %w[u], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "add %w[u], %w[u], #0x240\n\t"                                                                 \
  "sub %[s], %[s], #1\n\t"                                                                       \
  "b 9f\n"                                                                                       \
  "4:\n\t"                                                                                       \
  /* A second carried, and the seconds below zero after: one second up, unless the micros */     \
  /* are zero. */                                                                                \
  "cbz %w[u], 9f\n\t"                                                                            \
  "sub %w[u], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "sub %w[u], %w[u], #0x240\n\t"                                                                 \
  "add %[s], %[s], #1\n\t"                                                                       \
  "b 9f\n"                                                                                       \
  "2:\n\t"                                                                                       \
  /* Micros at or above zero: a second carried where micros >= 1e6 (t is micros - 1e6). */      \
  "sub %w[t], %w[u], #0xf4, lsl #12\n\t"                                                         \
  "subs %w[t], %w[t], #0x240\n\t"                                                                \
  "csel %w[u], %w[t], %w[u], ge\n\t"                                                             \
  "cinc %[s], %[s], ge\n\t"                                                                      \
  "tbz %[s], #63, 9f\n\t"                                                                        \
  "b.ge 4b\n\t"                                                                                  \
  /* Seconds below zero, micros in [0, 1e6): one second up, unless the micros are zero. */       \
  "cbz %w[u], 9f\n\t"                                                                            \
  "mov %w[u], %w[t]\n\t"                                                                         \
  "add %[s], %[s], #1\n"                                                                         \
  "9:"

// out = a + b (OP "add") or a - b ("sub") of two normal values, normalised.
#define ZARN_UTIL_INTERNAL_OF_NORMALS(op)                                             \
  std::uint64_t x[2], y[2];                                                           \
  __builtin_memcpy(x, &a, sizeof x);                                                  \
  __builtin_memcpy(y, &b, sizeof y);                                                  \
  std::uint64_t s = 0, u = 0, t = 0;                                                  \
  __asm__(op " %[s], %[as], %[bs]\n\t" op                                             \
             " %w[u], %w[au], %w[bu]\n\t" ZARN_UTIL_INTERNAL_FROM_NORMALS             \
          : [s] "=&r"(s), [u] "=&r"(u), [t] "=&r"(t)                                  \
          : [as] "r"(x[0]), [au] "r"(x[1]), [bs] "r"(y[0]), [bu] "r"(y[1])            \
          : "cc");                                                                    \
  const std::uint64_t w[2] = {s, u}; /* the padding zero: u was written in 32 bits */ \
  __builtin_memcpy(out, w, sizeof w)

static_assert(sizeof(ZarnTimeValue) == 16, "a record is two words of 8 bytes");

ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumOfNormals(ZarnTimeValue* out,
                                                          const ZarnTimeValue& a,
                                                          const ZarnTimeValue& b) {
  ZARN_UTIL_INTERNAL_OF_NORMALS("add");
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceOfNormals(ZarnTimeValue* out,
                                                                 const ZarnTimeValue& a,
                                                                 const ZarnTimeValue& b) {
  ZARN_UTIL_INTERNAL_OF_NORMALS("sub");
}

#undef ZARN_UTIL_INTERNAL_OF_NORMALS
#undef ZARN_UTIL_INTERNAL_FROM_NORMALS

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETICAARCH64_H
