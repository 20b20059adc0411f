#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints debian/libzarnutil1.symbols for a built library: every exported
# symbol with its version node and the first release that has it, C++ names
# demangled and tagged (c++), as dpkg-gensymbols matches them (one line for
# the names that demangle alike, such as the destructors D0, D1 and D2).
#   scripts/deb-symbols.sh LIBRARY > debian/libzarnutil1.symbols.new
# A symbol that debian/libzarnutil1.symbols already lists keeps its version;
# any other gets the version of project() in CMakeLists.txt, the release
# being made (without that file, each symbol gets its node's release).
#   scripts/deb-symbols.sh --node-release ZARNUTIL_X.Y
# prints the release that added a node: the oldest section of CHANGELOG.md
# that names it, or else X.Y.0. NM names the nm to use (default nm).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
nm=${NM:-nm}
symbols=$here/debian/libzarnutil1.symbols

# "NODE VERSION" for each node that a release section of the changelog names.
node_versions=$(awk '
  /^## [0-9]+\.[0-9]+\.[0-9]+ *$/ { release = $2; next }
  /^## / { release = ""; next }
  release != "" {
    line = $0
    while (match(line, /ZARNUTIL_[0-9]+\.[0-9]+/)) {
      print substr(line, RSTART, RLENGTH), release
      line = substr(line, RSTART + RLENGTH)
    }
  }' "$here/CHANGELOG.md")
# The oldest release that names NODE, or X.Y.0.
release_of() {
  local found
  found=$(printf '%s\n' "$node_versions" | awk -v n="$1" '$1 == n { print $2 }' | sort -V | head -n1)
  printf '%s\n' "${found:-${1#ZARNUTIL_}.0}"
}

if [[ $1 == --node-release ]]; then
  release_of "$2"
  exit 0
fi
library=$1
project_version=$(awk '/^project\(/ { p = 1 } p && $1 == "VERSION" { print $2; exit }' "$here/CMakeLists.txt")
[[ -n $project_version ]] || { echo "no VERSION in project() of CMakeLists.txt" >&2; exit 1; }
# The versions already listed, by "name@node" as the file spells it.
declare -A listed=()
if [[ -f $symbols ]]; then
  while IFS=$'\t' read -r listed_version entry; do
    listed[$entry]=$listed_version
  done < <(sed -n 's/^ \(([^)]*)\)\{0,1\}\("[^"]*"\|[^ ]*\) \([^ ]*\)$/\3\t\2/p' "$symbols")
fi

soname=$(readelf -dW "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[[ -n $soname ]] || { echo "$library has no SONAME" >&2; exit 1; }
echo "$soname libzarnutil1 #MINVER#"
echo "* Build-Depends-Package: libzarnutil-dev"
declare -A releases=()
"$nm" -D --defined-only --format=posix "$library" | while read -r name type _; do
  if [[ $type == A ]]; then
    node=$name          # the version node's own symbol (GNU ld)
  elif [[ $name == *@@* ]]; then
    node=${name##*@@} name=${name%@@*}
  else
    echo "$library exports $name outside any version node" >&2
    exit 1
  fi
  if [[ $name == _Z* ]]; then
    entry="\"$(c++filt "$name")@$node\"" tag='(c++)'
  else
    entry=$name@$node tag=''
  fi
  if [[ -n ${listed[$entry]:-} ]]; then
    first=${listed[$entry]}
  elif [[ -f $symbols ]]; then
    first=$project_version
  else
    [[ -n ${releases[$node]:-} ]] || releases[$node]=$(release_of "$node")
    first=${releases[$node]}
  fi
  printf ' %s%s %s\n' "$tag" "$entry" "$first"
done | LC_ALL=C sort -u
