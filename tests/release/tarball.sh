#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A release tarball holds the commit's tree under zarnUtil-X.Y.Z/ less
# debian/, which the source package adds as a distribution's packaging does:
# every file of the commit's tree but those, and nothing else.
#   tests/release/tarball.sh TARBALL [COMMIT]
set -euo pipefail
tarball=$1 commit=${2:-HEAD}
name=$(basename "$tarball" .tar.gz)
expected=$(git ls-tree -r --name-only "$commit" | grep -v '^debian/' | sed "s|^|$name/|" | sort)
held=$(tar -tzf "$tarball" | grep -v '/$' | sort)
extra=$(comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$held"))
missing=$(comm -23 <(printf '%s\n' "$expected") <(printf '%s\n' "$held"))
if [[ -n $extra || -n $missing ]]; then
  [[ -z $extra ]] || printf '%s holds files beyond the tree of %s less debian/: %s\n' "$tarball" \
    "$commit" "$(printf '%s\n' "$extra" | head -n 5 | paste -sd' ')" >&2
  [[ -z $missing ]] || printf '%s lacks files of %s: %s\n' "$tarball" "$commit" \
    "$(printf '%s\n' "$missing" | head -n 5 | paste -sd' ')" >&2
  exit 1
fi
echo "$tarball: the $(printf '%s\n' "$held" | wc -l) files of $commit's tree, without debian/"
