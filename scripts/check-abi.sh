#!/usr/bin/env bash
# Compares the ABI of a built libzarnUtil.so with the committed baseline and
# fails on any change that is not a pure addition.
#   scripts/check-abi.sh LIBRARY            check
#   scripts/check-abi.sh --update LIBRARY   record LIBRARY as the new baseline
# The baseline is made from the dev preset's build (gcc, with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=abi/zarnUtil.abi

if [[ ${1:-} == --update ]]; then
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs --out-file "$baseline" "$2"
  echo "Wrote $baseline; commit it together with the interface change."
  exit 0
fi

lib=$1
# With added symbols left out, abidiff exits 0 exactly when nothing else
# changed; otherwise bit 0 of its status means it could not compare.
rc=0
report=$(abidiff --no-added-syms "$baseline" "$lib") || rc=$?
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
  scripts/check-abi.sh --update $lib
and commit $baseline.
MSG
exit 1
