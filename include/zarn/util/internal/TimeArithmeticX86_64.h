/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the normalisation of the inline operators on x86-64,
// in inline assembly: the steps of src/TimeValueCX86_64.S for the sum or
// difference of two normal values (so |micros| < 2e6), where the compilers
// copy registers and test twice what the assembly tests once. The branches
// follow the signs; the carry of a second is selected (cmov, sbb). Seconds
// that wrap take, within it, what normalizeAny() makes of them. Included by
// TimeArithmetic.h, which selects it; names here may change in any release.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETICX86_64_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETICX86_64_H

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// From any micros in (-2e6, 2e6): %[s] seconds, %[u] micros, %[t] scratch.
#define ZARN_UTIL_INTERNAL_FROM_NORMALS \
  "cmpl $2000000, %k[u]\n\t"                                                                      \
  "jae 1f\n\t"                                                                                    \
  /* Micros in [0, 2e6): a second carried where micros >= 1e6. */                                \
  "leal -1000000(%q[u]), %k[t]\n\t"                                                               \
  "cmpl $1000000, %k[u]\n\t"                                                                      \
  "cmovael %k[t], %k[u]\n\t"                                                                      \
  "sbbq $-1, %[s]\n\t"                                                                            \
  "jns 9f\n\t"                                                                                    \
  /* Seconds below zero, as they came or wrapped: one second up, unless the micros are zero. */  \
  "leal -1000000(%q[u]), %k[t]\n\t"                                                               \
  "cmpl $1, %k[u]\n\t"                                                                            \
  "cmovael %k[t], %k[u]\n\t"                                                                      \
  "sbbq $-1, %[s]\n\t"                                                                            \
  "jmp 9f\n"                                                                                      \
  "1:\n\t"                                                                                        \
  "testq %[s], %[s]\n\t"                                                                          \
  "jle 3f\n\t"                                                                                    \
  /* Micros below zero, seconds above: one second down; a second one where the micros stay */    \
  /* below zero (the seconds wrapped) and the seconds above zero. */                              \
  "addl $1000000, %k[u]\n\t"                                                                      \
  "leaq -1(%[s]), %[s]\n\t"                                                                       \
  "jns 9f\n\t"                                                                                    \
  "testq %[s], %[s]\n\t"                                                                          \
  "je 9f\n\t"                                                                                     \
  "addl $1000000, %k[u]\n\t"                                                                      \
  "decq %[s]\n\t"                                                                                 \
  "jmp 9f\n"                                                                                      \
  "3:\n\t"                                                                                        \
  /* Both at or below zero: normal as they are for micros above -1e6. */                          \
  "cmpl $-1000000, %k[u]\n\t"                                                                     \
  "ja 9f\n\t"                                                                                     \
  /* Micros in (-2e6, -1e6]: a second carried down. */                                            \
  "addl $1000000, %k[u]\n\t"                                                                      \
  "subq $1, %[s]\n\t"                                                                             \
  "jno 9f\n\t"                                                                                    \
  /* The seconds wrapped to the top: one second more down, unless the micros are zero. */         \
  "testl %k[u], %k[u]\n\t"                                                                        \
  "je 9f\n\t"                                                                                     \
  "addl $1000000, %k[u]\n\t"                                                                      \
  "decq %[s]\n"                                                                                   \
  "9:"

// The normal form of the sum of two normal values.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeSumOfNormals(ZarnTimeValue* out,
                                                                   std::int64_t seconds,
                                                                   std::int32_t micros) {
  std::int32_t scratch = 0;
  __asm__(ZARN_UTIL_INTERNAL_FROM_NORMALS
          : [s] "+r"(seconds), [u] "+r"(micros), [t] "=&r"(scratch)
          :
          : "cc");
  out->seconds = seconds;
  out->microseconds = micros;
}

// The normal form of the difference of two normal values, whose micros are
// mostly within a second either way: that case first.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void normalizeDifferenceOfNormals(ZarnTimeValue* out,
                                                                          std::int64_t seconds,
                                                                          std::int32_t micros) {
  std::int32_t scratch = 0;
  __asm__(
      "leal 999999(%q[u]), %k[t]\n\t"
      "cmpl $1999998, %k[t]\n\t"
      "ja 7f\n\t"
      "testq %[s], %[s]\n\t"
      "jle 5f\n\t"
      /* Seconds above zero: a second borrowed where micros < 0. */
      "leal 1000000(%q[u]), %k[t]\n\t"
      "cmpl $0x80000000, %k[u]\n\t"
      "cmovael %k[t], %k[u]\n\t"
      "adcq $-1, %[s]\n\t"
      "jmp 9f\n"
      "5:\n\t"
      /* Zero seconds, or seconds below zero with micros at most zero: normal as they are; */
      /* below zero with micros above, one second up. */
      "je 9f\n\t"
      "testl %k[u], %k[u]\n\t"
      "jle 9f\n\t"
      "subl $1000000, %k[u]\n\t"
      "incq %[s]\n\t"
      "jmp 9f\n"
      "7:\n\t" ZARN_UTIL_INTERNAL_FROM_NORMALS
      : [s] "+r"(seconds), [u] "+r"(micros), [t] "=&r"(scratch)
      :
      : "cc");
  out->seconds = seconds;
  out->microseconds = micros;
}

// out = a + b and out = a - b of two normal values, normalised.
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumOfNormals(ZarnTimeValue* out,
                                                          const ZarnTimeValue& a,
                                                          const ZarnTimeValue& b) {
  normalizeSumOfNormals(out, wrapAdd64(a.seconds, b.seconds),
                        wrapAdd32(a.microseconds, b.microseconds));
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceOfNormals(ZarnTimeValue* out,
                                                                 const ZarnTimeValue& a,
                                                                 const ZarnTimeValue& b) {
  normalizeDifferenceOfNormals(out, wrapSub64(a.seconds, b.seconds),
                               wrapSub32(a.microseconds, b.microseconds));
}

#undef ZARN_UTIL_INTERNAL_FROM_NORMALS

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETICX86_64_H
