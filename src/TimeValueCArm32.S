/* SPDX-License-Identifier: MIT */
// zarnTimeValueSum, zarnTimeValueDifference and zarnTimeValueCmp on 32-bit
// ARM (Thumb-2), written out: the steps of normalizePortable() in
// zarn/util/internal/TimeArithmetic.h, with its results, where the compiler
// makes of them a third more instructions (a load and a store of each
// record by ldm and stm, the sign of the seconds as the N flag of the adcs
// that forms them, the carry as the flag of one subtraction).
// The comparison takes its order from the subtraction of the seconds
// (subs, sbcs). ZARN_UTIL_PORTABLE keeps TimeValueC.cpp's C++.
//
// A record is the seconds' low and high words, then the microseconds.
#if defined(__arm__) && defined(__thumb2__) && !defined(ZARN_UTIL_PORTABLE)

        .syntax unified
        .thumb
        .text

// The normal form of r2:r3 (seconds) and r12 (microseconds), stored to
// [r0]; r1 is the second record, kept for the slow path; r4, r5 and lr
// were pushed and are free. OP and OPC (adds
// and adcs, or subs and sbcs) and OP32 (add or sub) form the fields again
// for normalizeAny(), where the steps refuse them. TAG names the labels.
//
// A value is normal already where r12 ^ (the seconds' sign mask) is at most
// 0xF3000. Otherwise the signs choose the step, the carry of a second is
// selected, and each step tests that its result is the normal form, reached
// without wrapping the seconds.
.macro  ZARN_NORMALIZE tag, op, opc, op32
        eor     r4, r12, r3, asr #31
        cmp     r4, #0xf3000
        bhi     .Lby_signs_\tag
        stm     r0, {r2, r3, r12}
        pop     {r4, r5, pc}
.Lby_signs_\tag:
        orrs    r4, r12, r3
        bmi     .Lnot_both_\tag
        @ Both at or above zero: a second carried where micros >= 1e6.
        movw    lr, #0x4240
        movt    lr, #0xf                        @ 1e6
        subs    r4, r12, lr
        it      hs
        movhs   r12, r4
        adcs    r2, r2, #0
        adcs    r3, r3, #0
        bmi     .Lany_\tag                      @ the seconds wrapped
        cmp     r12, lr
        bhs     .Lany_\tag
        stm     r0, {r2, r3, r12}
        pop     {r4, r5, pc}
.Lnot_both_\tag:
        @ The other steps add or subtract 1e6 as 0xf4000 + 0x240, two
        @ immediates, rather than build it, and their tests compare with
        @ 0xf4000: micros within 576 of +-1e6 go to normalizeAny().
        cmp     r12, #0
        bge     .Lseconds_below_zero_\tag
        cmp     r3, #0
        blt     .Lboth_below_zero_\tag
        @ Seconds at or above zero, micros below: one second down, for
        @ seconds above zero and micros in [-1e6, 0).
        subs    r4, r2, #1
        sbcs    r5, r3, #0
        bmi     .Lboth_below_zero_\tag          @ zero seconds
        add     r12, r12, #0xf4000
        adds    r12, r12, #0x240
        bmi     .Lany_\tag
        stm     r0, {r4, r5, r12}
        pop     {r4, r5, pc}
.Lseconds_below_zero_\tag:
        @ Only the seconds below zero: one second up, for micros in
        @ [1, 0xf4000].
        sub     r4, r12, #1
        cmp     r4, #0xf4000
        bhs     .Lany_\tag
        sub     r12, r12, #0xf4000
        sub     r12, r12, #0x240
        adds    r2, r2, #1
        adc     r3, r3, #0
        stm     r0, {r2, r3, r12}
        pop     {r4, r5, pc}
.Lboth_below_zero_\tag:
        @ Both at or below zero: normal as they are for micros above -1e6;
        @ otherwise a second carried, for micros above -1e6 after.
        add     r12, r12, #0xf4000
        adds    r12, r12, #0x240
        bgt     .Lnormal_below_zero_\tag
        subs    r2, r2, #1
        sbcs    r3, r3, #0
        bvs     .Lany_\tag                      @ the seconds wrapped
        cmn     r12, #0xf4000
        ble     .Lany_\tag
        stm     r0, {r2, r3, r12}
        pop     {r4, r5, pc}
.Lnormal_below_zero_\tag:
        sub     r12, r12, #0xf4000
        sub     r12, r12, #0x240
        stm     r0, {r2, r3, r12}
        pop     {r4, r5, pc}
.Lany_\tag:
        ldm     r0, {r2, r3, r12}
        ldm     r1, {r4, r5, lr}
        \op     r2, r2, r4
        \opc    r3, r3, r5
        \op32   r1, r12, lr
        pop     {r4, r5, lr}
        b       zarnUtilNormalizeAny
.endm

        .globl  zarnTimeValueSum
        .type   zarnTimeValueSum, %function
        .p2align 2
        .thumb_func
zarnTimeValueSum:
        push    {r4, r5, lr}
        ldm     r0, {r2, r3, r12}
        ldm     r1, {r4, r5, lr}
        adds    r2, r2, r4
        adcs    r3, r3, r5
        add     r12, r12, lr
        ZARN_NORMALIZE sum, adds, adcs, add
        .size   zarnTimeValueSum, . - zarnTimeValueSum

        .globl  zarnTimeValueDifference
        .type   zarnTimeValueDifference, %function
        .p2align 2
        .thumb_func
zarnTimeValueDifference:
        push    {r4, r5, lr}
        ldm     r0, {r2, r3, r12}
        ldm     r1, {r4, r5, lr}
        subs    r2, r2, r4
        sbcs    r3, r3, r5
        sub     r12, r12, lr
        ZARN_NORMALIZE difference, subs, sbcs, sub
        .size   zarnTimeValueDifference, . - zarnTimeValueDifference

        .globl  zarnTimeValueCmp
        .type   zarnTimeValueCmp, %function
        .p2align 2
        .thumb_func
zarnTimeValueCmp:
        ldm     r0, {r2, r3, r12}
        ldr     r0, [r1]
        subs    r2, r2, r0
        ldr     r0, [r1, #4]
        sbcs    r3, r3, r0
        blt     .Lcmp_less
        orrs    r0, r2, r3                      @ zero where the seconds are equal
        bne     .Lcmp_greater
        @ Equal seconds: the order of the microseconds.
        ldr     r1, [r1, #8]
        cmp     r12, r1
        it      gt
        movgt   r0, #1
        it      lt
        movlt   r0, #-1
        bx      lr
.Lcmp_less:
        mov     r0, #-1
        bx      lr
.Lcmp_greater:
        movs    r0, #1
        bx      lr
        .size   zarnTimeValueCmp, . - zarnTimeValueCmp

#endif

// No executable stack, on every target.
        .section .note.GNU-stack, "", %progbits
