#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the C++ runtime that the Android NDK ships, for one stand-in ABI:
# libc++ and libc++abi from LLVM 19's source as one libc++_shared.so (ABI
# namespace std::__ndk1, soname libc++_shared.so), and libunwind as a static
# library with hidden symbols, which each binary links, as the NDK's clang
# does. The source is Debian's llvm-toolchain-19 source package (apt-get
# source); nothing else is downloaded.
#   scripts/ndk-runtime.sh ABI SYSROOT DIR
# DIR/<LLVM's version>/<ABI> holds include/c++/v1 and lib/ once it is
# complete; a second run with the same source builds nothing.
set -euo pipefail
(($# == 3)) || { echo "usage: scripts/ndk-runtime.sh ABI SYSROOT DIR" >&2; exit 2; }
abi=$1 sysroot=$(realpath "$2") dest=$(realpath -m "$3")
case $abi in
  armeabi-v7a | arm64-v8a | x86 | x86_64) ;;
  *) echo "scripts/ndk-runtime.sh: no stand-in has the ABI '$abi'" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/ensure-packages.sh"
package=llvm-toolchain-19

# A runtime already built for this ABI is used as it is: the folder's name is
# the version of the source it was built from.
for stamp in "$dest"/*/"$abi"/.complete; do
  [[ -e $stamp ]] && exit 0
done
# The source's version, from apt's source lists (with deb-src entries
# derived from the machine's own where it has none).
ensure_deb_src "$package"
version=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -n1)
upstream=${version#*:}
upstream=${upstream%%-*}
out=$dest/$upstream/$abi
[[ -e $out/.complete ]] && exit 0

src=$dest/$upstream/source
mkdir -p "$dest/$upstream"
if [[ ! -e $src/.complete ]]; then
  work=$(mktemp -d "$dest/source.partial.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  echo "Downloading Debian's $package $version source package (apt-get source)"
  (cd "$work" && apt-get source --download-only -q "$package=$version" >/dev/null 2>&1) || {
    echo "apt-get source --download-only $package=$version failed" >&2
    exit 1
  }
  orig=("$work"/"${package}_${upstream}".orig.tar.*)
  top=${package}_${upstream}
  # Only the runtimes and the build files they use; their tests stay out.
  tar -xf "${orig[0]}" -C "$work" --exclude='*/test/*' --exclude='*/docs/*' --exclude='*/benchmarks/*' \
    "$top/libcxx" "$top/libcxxabi" "$top/libunwind" "$top/runtimes" "$top/cmake" "$top/llvm/cmake" \
    "$top/llvm/utils/llvm-lit" "$top/third-party"
  rm -rf "$src"
  mv "$work/$top" "$src"
  touch "$src/.complete"
  rm -rf "$work"
  trap - EXIT
fi

build=$(mktemp -d "$dest/$upstream/$abi.build.XXXXXX")
trap 'rm -rf "$build"' EXIT
echo "Building the NDK's C++ runtime (libc++_shared.so, libunwind.a) for $abi from LLVM $upstream"
# One runtimes build, by LLVM's cache for the NDK, with what this build adds:
# libunwind static, its symbols hidden in whatever links it. The NDK's clang
# puts libunwind.a at the end of every link, libc++_shared.so's included;
# here it is named as the last library of every C++ link, and built first.
# Neither libgcc_s nor libatomic is looked for.
cmake -S "$src/runtimes" -B "$build" -G Ninja -Wno-dev \
  -C "$src/libcxx/cmake/caches/AndroidNDK.cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/android-standin-runtime.cmake" \
  -DZARN_UTIL_ANDROID_ABI="$abi" -DZARN_UTIL_SYSROOT="$sysroot" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$build/install" \
  -DLLVM_ENABLE_RUNTIMES="libunwind;libcxxabi;libcxx" -DLLVM_INCLUDE_TESTS=OFF -DLLVM_INCLUDE_DOCS=OFF \
  -DLIBUNWIND_ENABLE_SHARED=OFF -DLIBUNWIND_ENABLE_STATIC=ON -DLIBUNWIND_HIDE_SYMBOLS=ON \
  -DLIBUNWIND_USE_COMPILER_RT=OFF -DLIBUNWIND_INCLUDE_TESTS=OFF \
  -DCMAKE_CXX_STANDARD_LIBRARIES="$build/lib/libunwind.a" \
  -DLIBCXXABI_HAS_GCC_S_LIB=OFF -DLIBCXX_HAS_GCC_S_LIB=OFF -DLIBCXX_HAS_ATOMIC_LIB=OFF \
  -DLIBCXXABI_USE_COMPILER_RT=OFF -DLIBCXX_USE_COMPILER_RT=OFF -DLIBCXX_ENABLE_STATIC=OFF \
  -DLIBCXX_INCLUDE_TESTS=OFF -DLIBCXXABI_INCLUDE_TESTS=OFF -DLIBCXX_INCLUDE_BENCHMARKS=OFF \
  -DLIBCXX_INCLUDE_DOCS=OFF >"$build/build.log" 2>&1 &&
  ninja -C "$build" -j "${JOBS:-$(nproc)}" unwind_static >>"$build/build.log" 2>&1 &&
  ninja -C "$build" -j "${JOBS:-$(nproc)}" install >>"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  echo "scripts/ndk-runtime.sh: the runtimes' build for $abi failed" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out"
mv "$build/install/include" "$build/install/lib" "$out/"
touch "$out/.complete"
echo "The NDK's C++ runtime for $abi ready in $out"
