#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a release of a commit (default HEAD): build/release/zarnUtil-X.Y.Z.tar.gz
# (git archive, X.Y.Z from project() in CMakeLists.txt), build/release/SHA256SUMS,
# then the Debian packages built from that tarball and the commit's debian/,
# in build/deb/ (scripts/deb.sh).
#   scripts/release.sh [--check] [COMMIT]
# It first builds the commit's library and refuses, one line for each fault:
# a CHANGELOG.md without a section for X.Y.Z; versions that disagree
# (project(), zarn/util/Version.h, zarnUtil.pc, the CMake package's version
# file, debian/changelog and debian/libzarnutil1.symbols); a symbol added to
# a version node that an earlier release made; a symbol that the library
# exports and the symbols file lacks, or the reverse. --check stops there.
set -euo pipefail
cd "$(dirname "$0")/.."
check_only=false
if [[ ${1:-} == --check ]]; then
  check_only=true
  shift
fi
commit=${1:-HEAD}
jobs=${JOBS:-$(nproc)}
refuse() {
  echo "release: $*" >&2
  exit 1
}
command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 ||
  refuse "needs git and a clone: it archives a commit"
git rev-parse --verify -q "$commit^{commit}" >/dev/null || refuse "no commit $commit"

version=$(git show "$commit:CMakeLists.txt" | awk '/^project\(/ { p = 1 } p && $1 == "VERSION" { print $2; exit }')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || refuse "no X.Y.Z version in project() of CMakeLists.txt"
name=zarnUtil-$version

# The commit's tree, as the tarball will hold it.
check=build/release/check
rm -rf "$check"
mkdir -p "$check"
git archive --format=tar --prefix="$name/" "$commit" | tar -x -C "$check"
tree=$check/$name

grep -qx "## $version" "$tree/CHANGELOG.md" || refuse "CHANGELOG.md has no section '## $version'"

# The library as the commit builds it, installed, for its versions and
# exported symbols.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if ! { cmake -S "$tree" -B "$check/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZARN_UTIL_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_LIBDIR=lib &&
  cmake --build "$check/build" -j "$jobs" &&
  cmake --install "$check/build" --prefix "$check/prefix"; } >"$check/build.log" 2>&1; then
  tail -n 40 "$check/build.log" >&2
  refuse "the library of $commit does not build (log: $check/build.log)"
fi
prefix=$check/prefix
header=$(sed -n 's/^#define ZARN_UTIL_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' \
  "$prefix/include/zarn/util/Version.h" | paste -sd.)
pc=$(sed -n 's/^Version: *//p' "$prefix/lib/pkgconfig/zarnUtil.pc")
config=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/zarnUtil/zarnUtilConfigVersion.cmake")
debian=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
debian=${debian%-*}
symbols=$tree/debian/libzarnutil1.symbols
# The newest release that the symbols file names, and the soname it is for.
newest=$(sed -n 's/^ .* \([0-9][^ ]*\)$/\1/p' "$symbols" | sort -V | tail -n1)
library=$(find "$prefix/lib" -maxdepth 1 -name 'libzarnUtil.so.*.*.*' | head -n1)
soname=$(readelf -dW "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
listed_soname=$(sed -n '1s/ .*//p' "$symbols")
if [[ $header != "$version" || $pc != "$version" || $config != "$version" || $debian != "$version" ||
  $listed_soname != "$soname" ]] || [[ $(printf '%s\n%s\n' "$newest" "$version" | sort -V | tail -n1) != "$version" ]]; then
  refuse "versions disagree: project() $version, Version.h $header, zarnUtil.pc $pc," \
    "zarnUtilConfigVersion.cmake $config, debian/changelog $debian, debian/libzarnutil1.symbols" \
    "up to $newest for $listed_soname (the library's soname: $soname)"
fi

# Each exported symbol against the symbols file: a symbol's first release is
# its node's, since a released node never gains a symbol.
generated=$check/symbols
(cd "$tree" && scripts/deb-symbols.sh "$OLDPWD/$library") >"$generated"
entries() { sed -n 's/^ \(([^)]*)\)\{0,1\}\("[^"]*"\|[^ ]*\) \([^ ]*\)$/\2 \3/p' "$1" | sort; }
faults=0
declare -A node_release=()
while read -r line; do
  entry=${line% *} first=${line##* }
  node=${entry%\"} node=${node##*@}
  [[ -n ${node_release[$node]:-} ]] || node_release[$node]=$(cd "$tree" && scripts/deb-symbols.sh --node-release "$node")
  if [[ $first != "${node_release[$node]}" ]]; then
    echo "release: $entry is in $first but in node $node, which ${node_release[$node]} released: a symbol added after a node's release needs a new node" >&2
    faults=$((faults + 1))
  fi
done < <(entries "$generated")
while read -r entry; do
  echo "release: the library exports $entry, which debian/libzarnutil1.symbols lacks (scripts/deb-symbols.sh writes it)" >&2
  faults=$((faults + 1))
done < <(comm -23 <(entries "$generated" | sed 's/ [^ ]*$//') <(entries "$symbols" | sed 's/ [^ ]*$//'))
while read -r entry; do
  echo "release: debian/libzarnutil1.symbols lists $entry, which the library does not export" >&2
  faults=$((faults + 1))
done < <(comm -13 <(entries "$generated" | sed 's/ [^ ]*$//') <(entries "$symbols" | sed 's/ [^ ]*$//'))
((faults == 0)) || exit 1
echo "release: $name from $(git rev-parse --short "$commit"): changelog, versions and symbols agree"
$check_only && exit 0

# The tarball holds the sources without debian/, which the source package
# adds, as a distribution's packaging does; its listing is checked.
out=build/release
git archive --format=tar.gz --prefix="$name/" -o "$out/$name.tar.gz" "$commit" -- . ':(exclude)debian'
bash tests/release/tarball.sh "$out/$name.tar.gz" "$commit" || refuse "$out/$name.tar.gz is not the tree of $commit less debian/"
(cd "$out" && sha256sum "$name.tar.gz" >SHA256SUMS)
echo "release: $out/$name.tar.gz and $out/SHA256SUMS"
JOBS=$jobs scripts/deb.sh "$out/$name.tar.gz" "$tree/debian" build/deb
rm -rf "$check"
