/* SPDX-License-Identifier: MIT */
// zarnTimeValueSum, zarnTimeValueDifference and zarnTimeValueNormalize on
// AArch64, written out: the steps of normalizePortable() in
// zarn/util/internal/TimeArithmetic.h, with its results, in instructions
// that the compiler does not choose for them (a load and a store of a pair
// for each record, the carry as the flag of one subtraction, two conditions
// tested by one branch). ZARN_UTIL_PORTABLE keeps TimeValueC.cpp's C++.
//
// A record is two words of 8 bytes: the seconds, then the microseconds in
// the low half of the second word, whose high half is padding. Every
// microseconds value stored is written by a 32-bit instruction, so the
// padding stored is zero.
#if defined(__aarch64__) && !defined(ZARN_UTIL_PORTABLE)

        .text

// The normal form of x2 (seconds) and w3 (microseconds), stored to [x0], or
// left there where STORE is 0 and it is in normal form already. Each
// function has its own copy (TAG names its labels), so that all it runs
// lies within its own symbol.
//
// A value is normal already where w3 ^ (the seconds' sign mask) is at most
// 0xF3000. Otherwise the signs of the fields choose the step, and the carry
// of a second is selected, not branched on. Each step ends in a test that
// its result is the normal form, reached without wrapping the seconds; what
// fails it goes to normalizeAny(), out of line, with the fields as they came.
.macro  ZARN_NORMALIZE store, tag
        eor     x4, x3, x2, asr #63
        cmp     w4, #0xf3, lsl #12
        b.hi    .Lby_signs_\tag
        .if \store
        stp     x2, x3, [x0]
        .endif
        ret
.Lby_signs_\tag:
        mov     w4, #0x4240
        movk    w4, #0xf, lsl #16               // 1e6
        tbnz    w3, #31, .Lmicros_below_zero_\tag
        tbnz    x2, #63, .Lseconds_below_zero_\tag
        // Both at or above zero: a second carried where micros >= 1e6.
        subs    w5, w3, w4
        csel    w6, w5, w3, hs
        adc     x7, x2, xzr
        cmp     w6, w4                          // micros now below 1e6,
        ccmp    x7, #0, #8, lo                  // and the seconds not wrapped
        b.lt    .Lany_\tag
        stp     x7, x6, [x0]
        ret
.Lseconds_below_zero_\tag:
        // Only the seconds below zero: one second up, for micros in [1, 1e6].
        sub     w5, w3, #1
        cmp     w5, w4
        b.hs    .Lany_\tag
        sub     w6, w3, w4
        add     x7, x2, #1
        stp     x7, x6, [x0]
        ret
.Lmicros_below_zero_\tag:
        cmp     x2, #0
        b.le    .Lboth_below_zero_\tag
        // Only the microseconds below zero: one second down, for micros in
        // [-1e6, 0).
        adds    w6, w3, w4
        b.mi    .Lany_\tag
        sub     x7, x2, #1
        stp     x7, x6, [x0]
        ret
.Lboth_below_zero_\tag:
        // Both at or below zero: a second carried where micros + 1e6 < 0,
        // which leaves the carry flag clear.
        adds    w5, w3, w4
        csel    w6, w5, w3, mi
        sbc     x7, x2, xzr
        cmn     w6, w4                          // micros now above -1e6,
        ccmp    x7, #0, #0, gt                  // and the seconds not wrapped
        b.gt    .Lany_\tag
        stp     x7, x6, [x0]
        ret
.Lany_\tag:
        mov     w1, w3
        b       zarnUtilNormalizeAny
.endm

        .globl  zarnTimeValueSum
        .type   zarnTimeValueSum, %function
        .p2align 4
zarnTimeValueSum:
        ldp     x2, x3, [x0]
        ldp     x4, x5, [x1]
        add     x2, x2, x4
        add     w3, w3, w5
        ZARN_NORMALIZE 1, sum
        .size   zarnTimeValueSum, . - zarnTimeValueSum

        .globl  zarnTimeValueDifference
        .type   zarnTimeValueDifference, %function
        .p2align 4
zarnTimeValueDifference:
        ldp     x2, x3, [x0]
        ldp     x4, x5, [x1]
        sub     x2, x2, x4
        sub     w3, w3, w5
        ZARN_NORMALIZE 1, difference
        .size   zarnTimeValueDifference, . - zarnTimeValueDifference

        .globl  zarnTimeValueNormalize
        .type   zarnTimeValueNormalize, %function
        .p2align 4
zarnTimeValueNormalize:
        ldp     x2, x3, [x0]
        ZARN_NORMALIZE 0, normalize
        .size   zarnTimeValueNormalize, . - zarnTimeValueNormalize

#endif

// No executable stack, on every target.
        .section .note.GNU-stack, "", %progbits
