#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lays out a private sysroot for one Debian architecture (armhf, arm64, i386,
# amd64): the C library, libgcc's start files, and LLVM 19's libc++,
# libc++abi and libunwind, the C++ runtime of the current Android NDK, taken
# from Debian's packages of that architecture. Boost and Eigen are not part of
# it, as they are not part of the NDK: scripts/header-deps.sh lays them out
# beside it.
#   scripts/sysroot.sh [--gnu] ARCH DIR
# With --gnu it lays out the root of a Linux user's cross build instead: the
# C library, GCC's runtime and libstdc++, and Boost's and Eigen's headers
# with their CMake packages, where a toolchain file's CMAKE_SYSROOT finds them.
#
# The packages are downloaded and unpacked into DIR, not installed: the
# host's own packages are never touched, and libc++ packages of several
# architectures, which cannot be installed side by side, each get a sysroot of
# their own. DIR appears only when it is complete; a failed run removes its
# temporary folder and leaves nothing.
set -euo pipefail
gnu=false
[[ ${1:-} != --gnu ]] || { gnu=true; shift; }
(($# == 2)) || { echo "usage: scripts/sysroot.sh [--gnu] ARCH DIR" >&2; exit 2; }
arch=$1 dest=$2
case $arch in
  armhf | arm64 | i386 | amd64) ;;
  *) echo "scripts/sysroot.sh: no stand-in uses the architecture '$arch'" >&2; exit 2 ;;
esac
stamp=$dest/.complete
[[ -e $stamp ]] && exit 0

packages=(libc6 libc6-dev linux-libc-dev libgcc-12-dev libgcc-s1 libatomic1)
if $gnu; then
  packages+=(libstdc++6 libstdc++-12-dev libboost1.74-dev)
else
  packages+=(libc++1-19 libc++-19-dev libc++abi1-19 libc++abi-19-dev libunwind-19 libunwind-19-dev)
fi

source "$(dirname "$0")/ensure-packages.sh"
native=$(dpkg --print-architecture)
if [[ $arch != "$native" ]] && ! grep -qx "$arch" <<<"$(dpkg --print-foreign-architectures)"; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "dpkg does not list the $arch architecture, whose packages this sysroot is made of. As root, run:" >&2
    echo "  dpkg --add-architecture $arch && apt-get update" >&2
    exit 1
  fi
  echo "Adding the $arch architecture to apt's package lists"
  dpkg --add-architecture "$arch"
  zarn_apt_update
fi
if ! apt-cache show "${packages[-1]}:$arch" >/dev/null 2>&1; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt's package lists hold no ${packages[-1]}:$arch. As root, run:" >&2
    echo "  apt-get update" >&2
    exit 1
  fi
  zarn_apt_update
fi

mkdir -p "$(dirname "$dest")"
work=$(mktemp -d "$dest.partial.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/debs" "$work/root"
# Eigen's headers are of every architecture.
all=()
! $gnu || all=(libeigen3-dev)
(cd "$work/debs" && apt-get download -q "${packages[@]/%/:$arch}" "${all[@]}" >/dev/null 2>&1) || {
  echo "apt-get download of the $arch packages failed: ${packages[*]}" >&2
  exit 1
}
for deb in "$work"/debs/*.deb; do
  dpkg-deb -x "$deb" "$work/root"
done

# The development links are absolute (/lib/arm-linux-gnueabihf/libm.so.6):
# point them inside the sysroot, relative to where they stand.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work/root$target")" "$link"
done < <(find "$work/root" -type l -lname '/*' -print0)

rm -rf "$dest"
mv "$work/root" "$dest"
touch "$stamp"
echo "$arch sysroot ready in $dest: ${packages[*]} ${all[*]}"
