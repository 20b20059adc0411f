#!/usr/bin/env bash
# Builds and runs a consumer of the installed package.
#   consume.sh cmake|pkg-config WORK_DIR SOURCE_DIR CC CXX
set -euo pipefail
mode=$1 work=$2 src=$3 cc=$4 cxx=$5
prefix=$work/prefix
case $mode in
  cmake)
    rm -rf "$work/cmake-build"
    cmake -S "$src" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    cmake --build "$work/cmake-build" >/dev/null
    "$work/cmake-build/consumer_cxx"
    "$work/cmake-build/consumer_c"
    ;;
  pkg-config)
    libdir=$(find "$prefix" -name zarnUtil.pc -printf '%h\n' | head -n1)
    [[ -n $libdir ]] || { echo "zarnUtil.pc not installed" >&2; exit 1; }
    export PKG_CONFIG_PATH=$libdir
    mkdir -p "$work/pc-build"
    # shellcheck disable=SC2046
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$src/consumer.c" \
      $(pkg-config --cflags --libs zarnUtil) -o "$work/pc-build/consumer_c"
    LD_LIBRARY_PATH=$(pkg-config --variable=libdir zarnUtil) "$work/pc-build/consumer_c"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
