#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the ABI of a built libzarnUtil.so with a committed baseline and
# fails on any change that is not a pure addition.
#   scripts/check-abi.sh [--android] BASELINE LIBRARY  check
#   scripts/check-abi.sh --update BASELINE LIBRARY   record LIBRARY as BASELINE
# There is a baseline for each C++ standard library, since the C++ names
# spell std::string as it does: abi/libstdc++.abi from the dev preset's
# build (gcc, with debug info), abi/libc++.abi from linux-libcxx-armhf's
# (Debian's libc++, std::__1) and abi/libc++_shared.abi from
# standin-armeabi-v7a's (the NDK's runtime, std::__ndk1).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --update ]]; then
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs --out-file "$2" "$3"
  echo "Wrote $2; commit it together with the interface change."
  exit 0
fi

# --android compares an Android build's library, whose soname has no version
# by the platform's rule (the archive's check reads it): everything but the
# soname.
options=(--no-added-syms)
if [[ ${1:-} == --android ]]; then
  options+=(--ignore-soname)
  shift
fi
baseline=$1 lib=$2
# With added symbols left out, abidiff exits 0 exactly when nothing else
# changed; otherwise bit 0 of its status means it could not compare.
rc=0
report=$(abidiff "${options[@]}" "$baseline" "$lib") || rc=$?
if ((rc == 0)); then
  echo "ABI: no change other than additions"
  exit 0
fi
printf '%s\n' "$report"
if ((rc & 1)); then
  echo "abidiff could not compare $baseline with $lib" >&2
  exit 1
fi
cat >&2 <<MSG
The library's ABI changed in a way that is not a pure addition.
If this is intended (and the SOVERSION is raised where callers break), make
it the new baseline with
  scripts/check-abi.sh --update $baseline $lib
and commit $baseline.
MSG
exit 1
