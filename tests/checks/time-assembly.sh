#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configure's choice of the C time functions' assembly where the C and
# C++ compilers build for two machines: the C compiler for x86-64, the C++
# compiler with -m32. The configure must say so in one line and take the
# portable path, with no assembly in the build.
#   tests/checks/time-assembly.sh WORK
# The environment gives CC, CXX and GENERATOR, this build's. Exits 77
# (skipped) where the C++ compiler cannot build a -m32 program (Debian's
# g++-12-multilib and linux-libc-dev-i386-cross).
set -euo pipefail
work=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
m32="-m32 -idirafter /usr/i686-linux-gnu/include"
printf '#include <cerrno>\nint main() { return errno; }\n' >"$work/m32.cpp"
# shellcheck disable=SC2086 # the flags are words
if ! "$CXX" $m32 "$work/m32.cpp" -o "$work/m32" 2>/dev/null; then
  echo "skipped: $CXX does not build -m32 programs here"
  exit 77
fi
out=$(cmake -S "$source_dir" -B "$work/build" -G "$GENERATOR" -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
  -DCMAKE_CXX_FLAGS="$m32" -DZARN_UTIL_BUILD_TESTS=OFF -DZARN_UTIL_BUILD_EXAMPLES=OFF 2>&1) || {
  printf '%s\n' "$out"
  echo "the configure failed" >&2
  exit 1
}
lines=$(grep -c 'zarnUtil: the C time functions' <<<"$out" || true)
if [[ $lines != 1 ]] || ! grep -q "take the portable path: src/TimeValueCX86_64.S's object does not link" <<<"$out"; then
  printf '%s\n' "$out"
  echo "not one line that says the assembly's object does not link with the C++ objects" >&2
  exit 1
fi
if grep -q 'TimeValueC[A-Za-z0-9_]*\.S\.o' "$work/build/build.ninja" "$work/build/Makefile" 2>/dev/null; then
  echo "the build still compiles an assembly file" >&2
  exit 1
fi
echo "C and C++ of two machines: one line, the portable path"
