#!/usr/bin/env bash
# Builds and runs a consumer of the installed package, for the target of the
# build that installed it.
#   consume.sh cmake|pkg-config WORK_DIR SOURCE_DIR
# The environment describes the target: ZARN_CC, ZARN_CXX, ZARN_CFLAGS and
# ZARN_LDFLAGS (compiler and flags, for pkg-config), ZARN_TOOLCHAIN and
# ZARN_SYSROOT (the CMake toolchain file and sysroot, if any) and
# ZARN_EMULATOR (the command that runs target programs, '|'-separated).
set -euo pipefail
mode=$1 work=$2 src=$3
prefix=$work/prefix
IFS='|' read -r -a run <<<"${ZARN_EMULATOR:-}"

case $mode in
  cmake)
    args=(-DCMAKE_PREFIX_PATH="$prefix")
    if [[ -n ${ZARN_TOOLCHAIN:-} ]]; then
      args+=(-DCMAKE_TOOLCHAIN_FILE="$ZARN_TOOLCHAIN")
      [[ -z ${ZARN_SYSROOT:-} ]] || args+=(-DZARN_UTIL_SYSROOT="$ZARN_SYSROOT")
    else
      args+=(-DCMAKE_C_COMPILER="$ZARN_CC" -DCMAKE_CXX_COMPILER="$ZARN_CXX")
    fi
    rm -rf "$work/cmake-build"
    cmake -S "$src" -B "$work/cmake-build" -G Ninja "${args[@]}" >/dev/null
    cmake --build "$work/cmake-build" >/dev/null
    "${run[@]}" "$work/cmake-build/consumer_cxx"
    "${run[@]}" "$work/cmake-build/consumer_c"
    ;;
  pkg-config)
    pcdir=$(find "$prefix" -name zarnUtil.pc -printf '%h\n' | head -n1)
    [[ -n $pcdir ]] || { echo "zarnUtil.pc not installed" >&2; exit 1; }
    export PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir
    mkdir -p "$work/pc-build"
    libdir=$(pkg-config --variable=libdir zarnUtil)
    # shellcheck disable=SC2046,SC2086
    "$ZARN_CC" $ZARN_CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror "$src/consumer.c" \
      $(pkg-config --cflags --libs zarnUtil) $ZARN_LDFLAGS -Wl,-rpath,"$libdir" \
      -o "$work/pc-build/consumer_c"
    "${run[@]}" "$work/pc-build/consumer_c"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
