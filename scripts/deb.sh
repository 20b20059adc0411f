#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from a release tarball and a debian/ folder, and
# checks them: the source package and amd64's packages with the test suite,
# blhc on the build log, lintian on the .changes, the licence of each package,
# the README's consumers and the installed example against the installed
# packages in a throwaway chroot (autopkgtest), and cross builds for armhf and
# arm64 (profiles cross and nocheck), each checked for its machine and its
# symbols.
#   scripts/deb.sh TARBALL DEBIAN_DIR OUT
# OUT gets amd64/, armhf/ and arm64/ (each with its .deb files, .changes and
# build log), lintian.log and autopkgtest.log. JOBS caps the parallelism. The
# packages needed are installed by scripts/test.sh's deb step. Run as root:
# the chroot for autopkgtest is made by mmdebstrap, from the machine's own
# apt sources.
set -euo pipefail
tarball=$(realpath "$1")
debian_dir=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
jobs=${JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)

name=$(basename "$tarball" .tar.gz) # zarnUtil-X.Y.Z
version=${name#zarnUtil-}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || {
  echo "deb: $tarball is not named zarnUtil-X.Y.Z.tar.gz" >&2
  exit 2
}
fail() {
  echo "deb: $*" >&2
  exit 1
}
find "$out" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
work=$out/work
mkdir -p "$work"

# A source tree for ARCH, unpacked from the tarball beside the orig tarball
# that dpkg-source takes for a 3.0 (quilt) package.
unpack() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$tarball" "$dir/zarnutil_$version.orig.tar.gz"
  tar -xzf "$tarball" -C "$dir"
  mv "$dir/$name" "$dir/zarnutil-$version"
  cp -a "$debian_dir" "$dir/zarnutil-$version/debian"
  printf '%s\n' "$dir/zarnutil-$version"
}

# The ELF machine of the library in a package, as readelf names it.
machine_of() {
  local x=$work/extract-$RANDOM
  dpkg-deb -x "$1" "$x"
  readelf -h "$(find "$x" -name 'libzarnUtil.so.*.*.*' | head -n1)" | sed -n 's/^ *Machine: *//p'
  rm -rf "$x"
}

# The symbols that a package's control file lists (the library's own names,
# as dpkg-gensymbols found them) against the source's file: the same names,
# demangled, at the same versions.
same_symbols() {
  local deb=$1 source=$2 x=$work/control-$RANDOM
  dpkg-deb -e "$deb" "$x"
  grep '^ ' "$x/symbols" | c++filt | LC_ALL=C sort -u >"$x/found"
  grep '^ ' "$source" | sed -e 's/^ (c++)"\(.*\)" / \1 /' | LC_ALL=C sort -u >"$x/listed"
  diff "$x/found" "$x/listed" >&2 || fail "$(basename "$deb")'s symbols differ from debian/libzarnutil1.symbols"
  rm -rf "$x"
}

# A package's /usr/share/doc/<package>/copyright: the Expat licence, with the
# text of the sources' LICENSE.
same_licence() {
  local deb=$1 licence=$2 package text body
  package=$(dpkg-deb -f "$deb" Package)
  text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$package/copyright") ||
    fail "$(basename "$deb") has no /usr/share/doc/$package/copyright"
  # The stand-alone License: Expat paragraph, its lines unindented.
  body=$(awk '/^License: Expat$/ && ++n == 2 { on = 1; next }
    on && !/^ / { exit }
    on { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' <<<"$text")
  [[ -n $body && $body == "$(sed -n '/^Permission is hereby granted/,$p' "$licence")" ]] ||
    fail "$(basename "$deb")'s copyright file does not give the Expat licence with the text of LICENSE"
}

# Moves a build's results (found beside its source tree) into OUT/ARCH.
collect() {
  local from=$1 arch=$2
  mkdir -p "$out/$arch"
  find "$from" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.changes' -o -name '*.buildinfo' \
    -o -name '*.dsc' -o -name '*.debian.tar.*' -o -name '*.orig.tar.*' \) -exec mv {} "$out/$arch/" \;
}

# amd64: the source package and the binaries, the test suite run by
# dh_auto_test.
src=$(unpack amd64)
changelog_version=$(cd "$src" && dpkg-parsechangelog -S Version)
[[ ${changelog_version%-*} == "$version" ]] ||
  fail "debian/changelog is at $changelog_version, the tarball at $version"
echo "deb: amd64 source and binary packages, with the test suite"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$work/amd64.log" 2>&1 || {
  tail -n 60 "$work/amd64.log"
  fail "the amd64 build failed (log: $work/amd64.log)"
}
collect "$work/amd64" amd64
mv "$work/amd64.log" "$out/amd64/build.log"
grep -E '^[0-9]+% tests passed' "$out/amd64/build.log" || fail "the build log shows no test run"

# Every flag that dpkg-buildflags gives (hardening=+all, with immediate
# binding) on every compile and link line.
blhc --bindnow "$out/amd64/build.log" >"$out/blhc.log" 2>&1 || {
  cat "$out/blhc.log"
  fail "blhc finds flags missing in the amd64 build log"
}
echo "blhc: no flag missing"
# Every tag, the informational and pedantic ones too; one that debian/ does
# not fix must be overridden there, with its reason.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$out"/amd64/*.changes \
  >"$out/lintian.log" 2>&1 || {
  cat "$out/lintian.log"
  fail "lintian shows tags that debian/ neither fixes nor overrides"
}
overrides=()
for f in "$debian_dir"/source/lintian-overrides "$debian_dir"/*.lintian-overrides; do
  [[ -f $f ]] && overrides+=("$f")
done
overridden=""
((${#overrides[@]} == 0)) || overridden=$(sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/^[^:]*: //' "${overrides[@]}" |
  awk '{ print $1 }' | sort -u | paste -sd' ')
echo "lintian --pedantic --display-info: no tag but those overridden in debian/ with their reasons: ${overridden:-none}"
[[ $(machine_of "$out"/amd64/libzarnutil1_*.deb) == *X86-64* ]] || fail "amd64's library is not x86-64"
same_symbols "$out"/amd64/libzarnutil1_*.deb "$src/debian/libzarnutil1.symbols"
for deb in "$out"/amd64/libzarnutil1_*.deb "$out"/amd64/libzarnutil-dev_*.deb; do
  same_licence "$deb" "$src/LICENSE"
done
echo "libzarnutil1, libzarnutil-dev: the Expat licence in /usr/share/doc/<package>/copyright"

# The README's consumers against the installed packages, in a chroot that
# holds Debian's packages and ours and nothing else of the build.
testbed=$work/testbed
# The machine's own apt sources, binary entries only: one deb822 stanza for
# each repository and suite, whatever mix of one-line and deb822 files holds
# them.
source "$here/scripts/ensure-packages.sh"
sources=$work/machine.sources
zarn_derived_sources deb >"$sources"
[[ -s $sources ]] || fail "no deb entry in /etc/apt/sources.list or /etc/apt/sources.list.d/"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "deb: a $suite chroot from the machine's apt sources, for autopkgtest"
# The test dependencies come with the chroot, and dpkg-dev, with which
# autopkgtest unpacks the source package there, so that it installs only
# this build's packages (from the package lists the chroot keeps).
mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists --include=cmake,dpkg-dev,g++,gcc,make,pkg-config,libboost-dev \
  "$suite" "$testbed" "$sources" >"$work/mmdebstrap.log" 2>&1 || {
  cat "$work/mmdebstrap.log"
  fail "mmdebstrap could not make the chroot"
}
cleanup_testbed() {
  mountpoint -q "$testbed/proc" && umount "$testbed/proc"
  rm -rf "$testbed"
}
trap cleanup_testbed EXIT
mount -t proc proc "$testbed/proc"
if ! autopkgtest "$out"/amd64/libzarnutil1_*.deb "$out"/amd64/libzarnutil-dev_*.deb "$out"/amd64/zarnutil_*.dsc -- chroot "$testbed" >"$out/autopkgtest.log" 2>&1; then
  tail -n 60 "$out/autopkgtest.log"
  fail "autopkgtest failed (log: $out/autopkgtest.log)"
fi
grep -E '^(find-package|pkg-config|example) +PASS' "$out/autopkgtest.log"
cleanup_testbed
trap - EXIT

# Cross builds, with Debian's cross toolchains and the :ARCH build
# dependencies.
for arch in armhf arm64; do
  echo "deb: $arch binary packages (cross, nocheck)"
  src=$(unpack "$arch")
  (cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -a"$arch" -Pcross,nocheck -b -us -uc) \
    >"$work/$arch.log" 2>&1 || {
    tail -n 60 "$work/$arch.log"
    fail "the $arch cross build failed"
  }
  collect "$work/$arch" "$arch"
  mv "$work/$arch.log" "$out/$arch/build.log"
  machine=$(machine_of "$out/$arch"/libzarnutil1_*_"$arch".deb)
  case $arch in
    armhf) [[ $machine == ARM ]] ;;
    arm64) [[ $machine == AArch64 ]] ;;
  esac || fail "$arch's library is for $machine"
  same_symbols "$out/$arch"/libzarnutil1_*_"$arch".deb "$src/debian/libzarnutil1.symbols"
  echo "$arch: library for $machine, the symbols of debian/libzarnutil1.symbols"
done
rm -rf "$work"
echo "deb: packages in $out/amd64, $out/armhf and $out/arm64"
