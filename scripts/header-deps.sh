#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lays out header-only dependencies as an NDK user supplies them: plain
# header folders, without CMake package files, under prefixes that the build
# names in CMAKE_FIND_ROOT_PATH.
#   scripts/header-deps.sh DIR     DIR/include/boost, the library's;
#                                  DIR/tests/include/eigen3, the tests'
# Boost's are those of Debian's libboost1.81-dev, downloaded and unpacked (not
# installed, as it conflicts with the host's default Boost): the oldest
# Boost that compiles with LLVM 19's libc++, the NDK's. Eigen's are the
# host's (libeigen3-dev), linked, under a prefix of their own so that a
# build of the library alone is seen not to need them. DIR/include/boost
# appears only when it is complete.
set -euo pipefail

dest=$1
[[ -d /usr/include/eigen3 ]] || {
  echo "/usr/include/eigen3 is missing: install libeigen3-dev" >&2
  exit 1
}
mkdir -p "$dest/include" "$dest/tests/include"
ln -sfn /usr/include/eigen3 "$dest/tests/include/eigen3"
# An older layout linked Eigen beside Boost.
[[ -L $dest/include/eigen3 ]] && rm "$dest/include/eigen3"
# An older layout linked the host's Boost here.
[[ -L $dest/include/boost ]] && rm "$dest/include/boost"
[[ -e $dest/include/boost/version.hpp ]] && exit 0

work=$(mktemp -d "$dest/boost.partial.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -q libboost1.81-dev >/dev/null 2>&1) || {
  echo "apt-get download libboost1.81-dev failed (as root, apt-get update may help)" >&2
  exit 1
}
dpkg-deb -x "$work"/libboost1.81-dev_*.deb "$work/root"
rm -rf "$dest/include/boost"
mv "$work/root/usr/include/boost" "$dest/include/boost"
echo "Boost 1.81's headers ready in $dest/include/boost"
