#!/usr/bin/env bash
# Lays out a private sysroot for the soft-float ABI of 32-bit ARM (Debian's
# armel, the calling convention of Android's armeabi-v7a): the C library,
# libgcc's start files, and LLVM's libc++ and libc++abi, taken from Debian's
# armel packages. Boost and Eigen are not part of it, as they are not part of
# the NDK: scripts/header-deps.sh lays them out beside it.
#   scripts/armel-sysroot.sh DIR
#
# The packages are downloaded and unpacked into DIR, not installed: the
# host's own packages are never touched, so a host whose C library is newer
# than the armel archive's still gets one. DIR appears only when it is
# complete; a failed run removes its temporary folder and leaves nothing.
set -euo pipefail

dest=$1
stamp=$dest/.complete
[[ -e $stamp ]] && exit 0

packages=(libc6 libc6-dev linux-libc-dev libgcc-12-dev libgcc-s1 libatomic1
  libc++1-14 libc++-14-dev libc++abi1-14 libc++abi-14-dev)

if ! dpkg --print-foreign-architectures | grep -qx armel ||
  ! apt-cache show libc6:armel >/dev/null 2>&1; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The armel package lists are missing. As root, run:" >&2
    echo "  dpkg --add-architecture armel && apt-get update" >&2
    exit 1
  fi
  echo "Adding the armel architecture to apt's package lists"
  dpkg --add-architecture armel
  apt-get update -q >/dev/null
fi

mkdir -p "$(dirname "$dest")"
work=$(mktemp -d "$dest.partial.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/debs" "$work/root"
(cd "$work/debs" && apt-get download -q "${packages[@]/%/:armel}" >/dev/null 2>&1) || {
  echo "apt-get download of the armel packages failed: ${packages[*]}" >&2
  exit 1
}
for deb in "$work"/debs/*.deb; do
  dpkg-deb -x "$deb" "$work/root"
done

# The development links are absolute (/lib/arm-linux-gnueabi/libm.so.6):
# point them inside the sysroot, relative to where they stand.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work/root$target")" "$link"
done < <(find "$work/root" -type l -lname '/*' -print0)

rm -rf "$dest"
mv "$work/root" "$dest"
touch "$stamp"
echo "armel sysroot ready: ${packages[*]}"
