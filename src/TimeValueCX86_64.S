/* SPDX-License-Identifier: MIT */
// zarnTimeValueSum and zarnTimeValueDifference on x86-64, written out: the
// results of normalizePortable() in zarn/util/internal/TimeArithmetic.h, in
// fewer instructions than the compiler makes of it, and without its first
// branch, which would follow the carry: here the carry is selected (cmov,
// sbb), and the branches follow the signs, which stay the same from call to
// call where the carry does not. ZARN_UTIL_PORTABLE keeps TimeValueC.cpp's
// C++.
#if defined(__x86_64__) && !defined(ZARN_UTIL_PORTABLE)

        .intel_syntax noprefix
        .text

// The landing pad of -fcf-protection, which defines __CET__.
#if defined(__CET__)
#define ZARN_ENTRY endbr64
#else
#define ZARN_ENTRY
#endif

// Stores rax (seconds) and ecx (microseconds) to [rdi], and returns.
.macro  ZARN_STORE
        mov     [rdi], rax
        mov     [rdi + 8], ecx
        ret
.endm

// The normal form of rax (seconds) and ecx (microseconds), of any value,
// stored to [rdi]. The signs choose the step; each step tests that its
// result is the normal form, reached without wrapping the seconds, and what
// fails goes to normalizeAny(), out of line, with the fields recomputed by
// OP (add or sub) from [rdi] and [rsi]. TAG names the labels.
.macro  ZARN_BY_SIGNS tag, op
        cmp     ecx, 2000000
        jae     .Lnot_up_\tag
        // Micros in [0, 2e6): a second carried where micros >= 1e6.
        lea     edx, [rcx - 1000000]
        cmp     ecx, 1000000
        cmovae  ecx, edx
        sbb     rax, -1
        js      .Lup_\tag
        ZARN_STORE
.Lup_\tag:
        // Seconds below zero, as they came or wrapped, and micros in
        // [0, 1e6): one second up, unless the micros are zero.
        lea     edx, [rcx - 1000000]
        cmp     ecx, 1
        cmovae  ecx, edx
        sbb     rax, -1
        ZARN_STORE
.Lnot_up_\tag:
        test    rax, rax
        jg      .Ldown_\tag
        // Seconds at or below zero: normal as they are for micros in
        // (-1e6, 0).
        cmp     ecx, -1000000
        jbe     .Lcarry_down_\tag
        ZARN_STORE
.Ldown_\tag:
        // Seconds above zero: one second down, for micros in [-1e6, 0).
        add     ecx, 1000000
        cmp     ecx, 1000000
        jae     .Lany_\tag
        sub     rax, 1
        ZARN_STORE
.Lcarry_down_\tag:
        // Micros at most -1e6: a second carried down, for micros above -2e6.
        test    ecx, ecx
        jns     .Lany_\tag
        add     ecx, 1000000
        cmp     ecx, -1000000
        jle     .Lany_\tag
        sub     rax, 1
        jo      .Lany_\tag
        ZARN_STORE
.Lany_\tag:
        mov     rdx, [rdi]
        \op     rdx, [rsi]
        mov     ecx, [rdi + 8]
        \op     ecx, [rsi + 8]
        mov     esi, ecx
        jmp     zarnUtilNormalizeAny
.endm

        .globl  zarnTimeValueSum
        .type   zarnTimeValueSum, @function
        .p2align 4
zarnTimeValueSum:
        ZARN_ENTRY
        mov     rax, [rdi]
        add     rax, [rsi]
        mov     ecx, [rdi + 8]
        add     ecx, [rsi + 8]
        ZARN_BY_SIGNS sum, add
        .size   zarnTimeValueSum, . - zarnTimeValueSum

        .globl  zarnTimeValueDifference
        .type   zarnTimeValueDifference, @function
        .p2align 4
zarnTimeValueDifference:
        ZARN_ENTRY
        mov     rax, [rdi]
        sub     rax, [rsi]
        mov     ecx, [rdi + 8]
        sub     ecx, [rsi + 8]
        // The common case of a difference: micros in (-1e6, 1e6).
        lea     edx, [rcx + 999999]
        cmp     edx, 1999998
        ja      .Lwide_difference
        test    rax, rax
        jle     .Lseconds_not_above_zero
        // Seconds above zero: a second borrowed where micros < 0.
        lea     edx, [rcx + 1000000]
        cmp     ecx, 0x80000000
        cmovae  ecx, edx
        adc     rax, -1
        ZARN_STORE
.Lseconds_not_above_zero:
        // Zero seconds, or seconds below zero with micros at most zero, are
        // normal as they are; below zero with micros above, one second up.
        je      .Ldifference_as_is
        test    ecx, ecx
        jle     .Ldifference_as_is
        sub     ecx, 1000000
        add     rax, 1
.Ldifference_as_is:
        ZARN_STORE
.Lwide_difference:
        ZARN_BY_SIGNS difference, sub
        .size   zarnTimeValueDifference, . - zarnTimeValueDifference

#if defined(__CET__)
// The object's mark of indirect branch tracking and shadow stacks, which the
// linker keeps in the library only where every object has it.
        .section .note.gnu.property, "a"
        .p2align 3
        .long   4, 16, 5                        // "GNU", 16 bytes, NT_GNU_PROPERTY_TYPE_0
        .asciz  "GNU"
        .long   0xc0000002, 4, 3                // X86_FEATURE_1_AND: IBT, SHSTK
        .p2align 3
#endif

#endif

// No executable stack, on every target.
        .section .note.GNU-stack, "", %progbits
