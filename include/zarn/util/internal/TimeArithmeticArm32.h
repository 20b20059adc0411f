/* SPDX-License-Identifier: MIT */
// Internal to zarnUtil: the inline operators' sum, difference and < on 32-bit
// ARM (Thumb-2), in inline assembly, for two normal values (so |micros| <
// 2e6): a value already normal is left after one comparison, where compiled
// code tests the signs first, and any other takes one step chosen by the
// signs. 1e6 is an operand, which the compiler builds once outside a
// caller's loop. Seconds that wrap take, within it, what normalizeAny()
// makes of them. Included by TimeArithmetic.h, which selects it; names here
// may change in any release.
#ifndef ZARN_UTIL_INTERNAL_TIMEARITHMETICARM32_H
#define ZARN_UTIL_INTERNAL_TIMEARITHMETICARM32_H

namespace zarn {
namespace util {
namespace internal ZARN_UTIL_HIDDEN {

// From %[s] seconds (%Q low word, %R high word) and %[u] micros, any in
// (-2e6, 2e6); %[k] is 1e6; %[v] is scratch. %[u] is a low register, for
// cbz. The N flag of the first comparison tells the signs apart: clear where
// they are the same, set where they differ (or for {below zero, 0}).
#define ZARN_UTIL_INTERNAL_FROM_NORMALS \
  "eor %[v], %[u], %R[s], asr #31\n\t"                                                             \
  "cmp %[v], #0xf3000\n\t"                                                                         \
  "bls 9f\n\t"                                                                                     \
  "bmi 5f\n\t"                                                                                     \
  /* The same signs, |micros| in [995329, 2e6): micros - 1e6 at or above zero where both are. */   \
  "subs %[u], %[u], %[k]\n\t"                                                                      \
  "bmi 3f\n\t"                                                                                     \
  /* Both at or above zero, micros >= 1e6: a second carried. */                                    \
  "adds %Q[s], %Q[s], #1\n\t"                                                                      \
  "adcs %R[s], %R[s], #0\n\t"                                                                      \
  "bvc 9f\n\t"                                                                                     \
  /* The seconds wrapped to the bottom: one second up, unless the micros are zero. */              \
  "cmp %[u], #0\n\t"                                                                               \
  "beq 9f\n\t"                                                                                     \
  "sub %[u], %[u], %[k]\n\t"                                                                       \
  "adds %Q[s], %Q[s], #1\n\t"                                                                      \
  "adc %R[s], %R[s], #0\n\t"                                                                       \
  "b 9f\n"                                                                                         \
  "3:\n\t"                                                                                         \
  /* Micros below zero (and the seconds), or in [995329, 1e6): normal above -1e6. */               \
  "adds %[u], %[u], %[k], lsl #1\n\t"                                                              \
  "bgt 4f\n\t"                                                                                     \
  /* Both below zero, micros <= -1e6 (now micros + 1e6): a second carried down. */                 \
  "subs %Q[s], %Q[s], #1\n\t"                                                                      \
  "sbcs %R[s], %R[s], #0\n\t"                                                                      \
  "bvc 9f\n\t"                                                                                     \
  /* The seconds wrapped to the top: one second down, unless the micros are zero. */               \
  "cmp %[u], #0\n\t"                                                                               \
  "beq 9f\n\t"                                                                                     \
  "add %[u], %[u], %[k]\n\t"                                                                       \
  "subs %Q[s], %Q[s], #1\n\t"                                                                      \
  "sbc %R[s], %R[s], #0\n\t"                                                                       \
  "b 9f\n"                                                                                         \
  "4:\n\t"                                                                                         \
  "sub %[u], %[u], %[k]\n\t"                                                                       \
  "b 9f\n"                                                                                         \
  "5:\n\t"                                                                                         \
  /* The signs differ, or {below zero, 0}. */                                                      \
  "cmp %[u], #0\n\t"                                                                               \
  "bge 6f\n\t"                                                                                     \
  /* Seconds at or above zero, micros below: one second down; a second one where the micros */     \
  /* stay below zero and the seconds above zero. */                                                \
  "subs %Q[s], %Q[s], #1\n\t"                                                                      \
  "sbcs %R[s], %R[s], #0\n\t"                                                                      \
  "bmi 7f\n\t"                                                                                     \
  "adds %[u], %[u], %[k]\n\t"                                                                      \
  "bpl 9f\n\t"                                                                                     \
  "orrs %[v], %Q[s], %R[s]\n\t"                                                                    \
  "beq 9f\n\t"                                                                                     \
  "add %[u], %[u], %[k]\n\t"                                                                       \
  "subs %Q[s], %Q[s], #1\n\t"                                                                      \
  "sbc %R[s], %R[s], #0\n\t"                                                                       \
  "b 9f\n"                                                                                         \
  "7:\n\t"                                                                                         \
  /* The seconds were zero (now -1): {0, micros} above -1e6, else {-1, micros + 1e6}. */           \
  "adds %[v], %[u], %[k]\n\t"                                                                      \
  "ble 8f\n\t"                                                                                     \
  "mov %Q[s], #0\n\t"                                                                              \
  "mov %R[s], #0\n\t"                                                                              \
  "b 9f\n"                                                                                         \
  "8:\n\t"                                                                                         \
  "mov %[u], %[v]\n\t"                                                                             \
  "b 9f\n"                                                                                         \
  "6:\n\t"                                                                                         \
  /* Seconds below zero, micros at or above zero: one second up, unless the micros are zero; */    \
  /* a second one where the micros stay above zero and the seconds below zero. */                  \
  "cbz %[u], 9f\n\t"                                                                               \
  "adds %Q[s], %Q[s], #1\n\t"                                                                      \
  "adc %R[s], %R[s], #0\n\t"                                                                       \
  "subs %[u], %[u], %[k]\n\t"                                                                      \
  "ble 9f\n\t"                                                                                     \
  "orrs %[v], %Q[s], %R[s]\n\t"                                                                    \
  "beq 9f\n\t"                                                                                     \
  "sub %[u], %[u], %[k]\n\t"                                                                       \
  "adds %Q[s], %Q[s], #1\n\t"                                                                      \
  "adc %R[s], %R[s], #0\n"                                                                         \
  "9:"

// out = a + b (OPS, OPCS, OP: "adds", "adcs", "add") or a - b ("subs",
// "sbcs", "sub") of two normal values, normalised. The results are early
// clobbers: each is written before every input is read, so no input may
// share its register, which a compiler would otherwise do for operands it
// knows to be equal.
#define ZARN_UTIL_INTERNAL_OF_NORMALS(ops, opcs, op)                        \
  std::uint64_t s = static_cast<std::uint64_t>(a.seconds);                  \
  const std::uint64_t t = static_cast<std::uint64_t>(b.seconds);            \
  std::uint32_t u = static_cast<std::uint32_t>(a.microseconds);             \
  std::uint32_t v = static_cast<std::uint32_t>(b.microseconds);             \
  __asm__(ops " %Q[s], %Q[s], %Q[t]\n\t" opcs " %R[s], %R[s], %R[t]\n\t" op \
              " %[u], %[u], %[v]\n\t" ZARN_UTIL_INTERNAL_FROM_NORMALS       \
          : [s] "+&r"(s), [u] "+&l"(u), [v] "+&r"(v)                        \
          : [t] "r"(t), [k] "r"(kMicrosPerSecond)                           \
          : "cc");                                                          \
  out->seconds = static_cast<std::int64_t>(s);                              \
  out->microseconds = static_cast<std::int32_t>(u)

ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void sumOfNormals(ZarnTimeValue* out,
                                                          const ZarnTimeValue& a,
                                                          const ZarnTimeValue& b) {
  ZARN_UTIL_INTERNAL_OF_NORMALS("adds", "adcs", "add");
}
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline void differenceOfNormals(ZarnTimeValue* out,
                                                                 const ZarnTimeValue& a,
                                                                 const ZarnTimeValue& b) {
  ZARN_UTIL_INTERNAL_OF_NORMALS("subs", "sbcs", "sub");
}

// a < b of any two values, seconds first, both signed, where the compiler
// takes asm goto with outputs (clang 11 and gcc 11 on). The flags of the
// seconds' one subtraction decide where they are less; their difference,
// tested for zero, where they are not; the microseconds only where the
// seconds are equal. The compiler then places the result, as it would for
// its own branches; its own code of the same order tests the seconds twice.
#if defined(__clang__)
#if defined(__has_extension)
#if __has_extension(gnu_asm_goto_with_outputs)
#define ZARN_UTIL_INTERNAL_LESS_ASSEMBLY 1
#endif
#endif
#elif __GNUC__ >= 11
#define ZARN_UTIL_INTERNAL_LESS_ASSEMBLY 1
#endif
#if defined(ZARN_UTIL_INTERNAL_LESS_ASSEMBLY)
ZARN_UTIL_INTERNAL_ALWAYS_INLINE inline bool lessOfValues(const ZarnTimeValue& a,
                                                          const ZarnTimeValue& b) {
  // The seconds' difference, in the registers of a copy of a's two words;
  // early clobbers, as the operators' above.
  const std::uint64_t sa = static_cast<std::uint64_t>(a.seconds);
  const std::uint64_t sb = static_cast<std::uint64_t>(b.seconds);
  std::uint32_t lo = static_cast<std::uint32_t>(sa), hi = static_cast<std::uint32_t>(sa >> 32);
  // volatile: gcc 12 deletes an asm goto whose outputs go unused, though
  // its manual says that asm goto is always volatile.
  __asm__ volatile goto(
      "subs %[lo], %[lo], %[blo]\n\t"
      "sbcs %[hi], %[hi], %[bhi]\n\t"
      "blt 1f\n\t"
      "orrs %[lo], %[lo], %[hi]\n\t"
      "bne %l[notLess]\n\t"
      "cmp %[u], %[v]\n\t"
      "bge %l[notLess]\n"
      "1:"
      : [lo] "+&r"(lo), [hi] "+&r"(hi)
      : [blo] "r"(static_cast<std::uint32_t>(sb)), [bhi] "r"(static_cast<std::uint32_t>(sb >> 32)),
        [u] "r"(a.microseconds), [v] "r"(b.microseconds)
      : "cc"
      : notLess);
  return true;
notLess:
  return false;
}
#endif

#undef ZARN_UTIL_INTERNAL_OF_NORMALS
#undef ZARN_UTIL_INTERNAL_FROM_NORMALS

}  // namespace internal
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_INTERNAL_TIMEARITHMETICARM32_H
