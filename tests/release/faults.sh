#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes each fault that scripts/release.sh refuses, once, in a throwaway
# clone of HEAD, and checks that `release.sh --check` refuses it with its
# line; the unchanged tree and a correct new version node must pass. Then
# the check of the tarball's listing, on a good tarball and two faulty ones.
#   tests/release/faults.sh WORK
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$1"
mkdir -p "$1"
work=$(cd "$1" && pwd)
repo=$work/repo
git -C "$source_dir" archive --format=tar --prefix=repo/ HEAD | tar -x -C "$work"
git -C "$repo" init -q
git -C "$repo" -c user.name=faults -c user.email=faults@zarnutil.invalid add -A
git -C "$repo" -c user.name=faults -c user.email=faults@zarnutil.invalid commit -qm base
failures=0

# Applies FAULT (a function run in the clone), commits it, and runs the
# check: it must fail with TEXT in its output, or pass when TEXT is "passes".
expect() {
  local what=$1 text=$2 fault=$3 out rc=0
  git -C "$repo" reset -q --hard
  git -C "$repo" clean -qfdx
  (cd "$repo" && "$fault")
  git -C "$repo" -c user.name=faults -c user.email=faults@zarnutil.invalid commit -qam "$what" --allow-empty
  out=$(cd "$repo" && scripts/release.sh --check 2>&1) || rc=$?
  git -C "$repo" reset -q --hard HEAD~1
  if [[ $text == passes ]]; then
    if ((rc != 0)); then
      printf 'REFUSED a good tree, %s:\n%s\n' "$what" "$out" >&2
      failures=$((failures + 1))
    else
      echo "passes, $what"
    fi
  elif ((rc == 0)); then
    printf 'FAULT NOT REFUSED, %s:\n%s\n' "$what" "$out" >&2
    failures=$((failures + 1))
  elif [[ $out != *"$text"* ]]; then
    printf 'refused %s, but without saying "%s":\n%s\n' "$what" "$text" "$out" >&2
    failures=$((failures + 1))
  else
    echo "refused, $what: $(printf '%s\n' "$out" | grep -m1 -F "$text")"
  fi
}

version=$(awk '/^project\(/ { p = 1 } p && $1 == "VERSION" { print $2; exit }' "$repo/CMakeLists.txt")
IFS=. read -r major minor patch <<<"$version"
next_patch=$major.$minor.$((patch + 1))
next_minor=$major.$((minor + 1)).0
newest_node=$(grep -o 'ZARNUTIL_[0-9]*\.[0-9]*' "$repo/cmake/zarnUtil.map.in" | sort -V | tail -n1)
new_node=ZARNUTIL_$major.$((minor + 1))

# Raises the version to V in project(), CHANGELOG.md and debian/changelog.
raise_to() {
  sed -i "s/^  VERSION $version\$/  VERSION $1/" CMakeLists.txt
  sed -i "0,/^## $version\$/s//## $1\n\nAdded (node \`$new_node\`): zarnReleaseProbe.\n\n## $version/" CHANGELOG.md
  sed -i "1s/($version-/($1-/" debian/changelog
}
# Defines an exported C function, zarnReleaseProbe, and lists it in NODE of
# the version script (a new node when NODE is not there yet).
add_symbol() {
  printf '%s\n' 'extern "C" ZARN_UTIL_API int zarnReleaseProbe(void) { return 1; }' >>src/Version.cpp
  if grep -q "^$1 {" cmake/zarnUtil.map.in; then
    sed -i "/^$1 {/,/^}/s/^  global:\$/  global:\n    zarnReleaseProbe;/" cmake/zarnUtil.map.in
  else
    printf '\n%s {\n  global:\n    zarnReleaseProbe;\n} %s;\n' "$1" "$newest_node" >>cmake/zarnUtil.map.in
  fi
}

unchanged() { :; }
no_changelog_section() { sed -i "s/^## $version\$/## $version-rc/" CHANGELOG.md; }
header_version() { sed -i 's/^#define ZARN_UTIL_VERSION_PATCH @PROJECT_VERSION_PATCH@$/#define ZARN_UTIL_VERSION_PATCH 99/' cmake/Version.h.in; }
pc_version() { sed -i 's/^Version: .*/Version: 0.9.0/' cmake/zarnUtil.pc.in; }
config_version() {
  sed -i 's/^write_basic_package_version_file(\(.*\)$/write_basic_package_version_file(\1 VERSION 0.9.0/' cmake/ZarnUtilInstall.cmake
}
debian_version() { sed -i "1s/($version-/($next_patch-/" debian/changelog; }
symbols_soname() { sed -i "1s/^libzarnUtil\.so\.$major /libzarnUtil.so.$((major + 1)) /" debian/libzarnutil1.symbols; }
symbols_newer() { sed -i "s/^\( zarnUtilVersion@[^ ]*\) .*/\1 $next_minor/" debian/libzarnutil1.symbols; }
symbol_in_released_node() {
  raise_to "$next_patch"
  add_symbol "$newest_node"
}
symbol_unlisted() { sed -i '/^ zarnTimeValueCmp@/d' debian/libzarnutil1.symbols; }
symbol_lost() { printf ' zarnReleaseGone@ZARNUTIL_1.0 1.0.0\n' >>debian/libzarnutil1.symbols; }
new_node() {
  raise_to "$next_minor"
  add_symbol "$new_node"
  printf ' %s@%s %s\n' "$new_node" "$new_node" "$next_minor" zarnReleaseProbe "$new_node" "$next_minor" \
    >>debian/libzarnutil1.symbols
}

expect "the unchanged tree" passes unchanged
expect "a new version node with its symbols, in a new minor release" passes new_node
expect "no changelog section for $version" "CHANGELOG.md has no section '## $version'" no_changelog_section
expect "Version.h at another patch version" "versions disagree: project() $version, Version.h $major.$minor.99" header_version
expect "zarnUtil.pc at another version" "zarnUtil.pc 0.9.0," pc_version
expect "the CMake version file at another version" "zarnUtilConfigVersion.cmake 0.9.0," config_version
expect "debian/changelog at another version" "debian/changelog $next_patch," debian_version
expect "the symbols file for another soname" \
  "for libzarnUtil.so.$((major + 1)) (the library's soname: libzarnUtil.so.$major)" symbols_soname
expect "a symbol listed at a later release" "debian/libzarnutil1.symbols up to $next_minor" symbols_newer
expect "a symbol added to the released node $newest_node" \
  "zarnReleaseProbe@$newest_node is in $next_patch but in node $newest_node" symbol_in_released_node
expect "an exported symbol missing from the symbols file" \
  "exports zarnTimeValueCmp@ZARNUTIL_1.0, which debian/libzarnutil1.symbols lacks" symbol_unlisted
expect "a listed symbol that the library lacks" "lists zarnReleaseGone@ZARNUTIL_1.0, which the library does not export" symbol_lost

# The check of the tarball's listing (tests/release/tarball.sh, which
# release.sh runs on the tarball it writes), on tarballs of the clone's HEAD
# that keep debian/ and that lack a file: each refused, naming the file.
expect_tarball() {
  local what=$1 text=$2 out rc=0
  shift 2
  git -C "$repo" archive --format=tar.gz --prefix="zarnUtil-$version/" -o "$work/zarnUtil-$version.tar.gz" \
    HEAD -- "$@"
  out=$(cd "$repo" && bash tests/release/tarball.sh "$work/zarnUtil-$version.tar.gz" HEAD 2>&1) || rc=$?
  if [[ $text == passes ]]; then
    if ((rc == 0)); then
      echo "passes, $what"
    else
      printf 'REFUSED a good tarball, %s:\n%s\n' "$what" "$out" >&2
      failures=$((failures + 1))
    fi
  elif ((rc == 0)) || [[ $out != *"$text"* ]]; then
    printf 'the tarball check did not refuse %s, saying "%s":\n%s\n' "$what" "$text" "$out" >&2
    failures=$((failures + 1))
  else
    echo "refused, $what: $out"
  fi
}
expect_tarball "a tarball without debian/" passes . ':(exclude)debian'
expect_tarball "a tarball that keeps debian/" "beyond the tree of HEAD less debian/" .
expect_tarball "a tarball without LICENSE" "lacks files of HEAD: zarnUtil-$version/LICENSE" \
  . ':(exclude)debian' ':(exclude)LICENSE'

if ((failures)); then
  echo "$failures of the release checks went wrong" >&2
  exit 1
fi
echo "every release fault refused"
