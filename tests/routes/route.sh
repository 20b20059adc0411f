#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs a consumer of zarnUtil by one of the routes the docs
# writes, for the target of the build that runs it, and checks the line that
# each of its programs prints.
#   route.sh Install|FindPackage|PkgConfig|AddSubdirectory|FetchContent|PlainConfigure|AndroidWithoutNdk|OldBoost WORK_DIR
# Install installs the build (ZARN_BUILD_DIR) into WORK_DIR/prefix, which
# FindPackage and PkgConfig use; the subproject routes build the source tree
# inside the consumer and run the consumer's programs from its own install.
# Each route starts from empty folders of its own.
#
# The environment describes the target: ZARN_SOURCE_DIR (zarnUtil's sources),
# ZARN_CC, ZARN_CXX, ZARN_CFLAGS and ZARN_LDFLAGS (compiler and flags, for
# pkg-config), ZARN_TOOLCHAIN (the CMake toolchain file, if any) and
# ZARN_TOOLCHAIN_VARS (the cache settings it takes, '|'-separated -D
# options), ZARN_FIND_ROOTED (set where the toolchain finds packages only
# under its roots, as the NDK's and a sysroot's rules do), ZARN_FIND_ROOT
# (there, the CMAKE_FIND_ROOT_PATH of the build, '|'-separated), ZARN_EMULATOR (the
# command that runs target programs, '|'-separated), and ZARN_GENERATOR and
# ZARN_MAKE_PROGRAM (the build's own, so that no configure depends on what
# else the machine has). With ZARN_READELF set (64-bit Android stand-ins),
# AddSubdirectory builds the app for 4 KB pages, as an NDK without flexible
# page sizes does, and checks that zarnUtil's own build still aligns its
# library to 16 KB.
set -euo pipefail
mode=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix
IFS='|' read -r -a run <<<"${ZARN_EMULATOR:-}"
IFS='|' read -r -a find_root <<<"${ZARN_FIND_ROOT:-}"
IFS='|' read -r -a toolchain_vars <<<"${ZARN_TOOLCHAIN_VARS:-}"
generator=(-G "${ZARN_GENERATOR:-Ninja}")
[[ -z ${ZARN_MAKE_PROGRAM:-} ]] || generator+=(-DCMAKE_MAKE_PROGRAM="$ZARN_MAKE_PROGRAM")

# Empties a folder (or makes it) for a route's work.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
}

# The consumer's project folder, as a user has it: its CMakeLists.txt and
# the sources beside it.
project_dir() {
  local dir=$work/$1
  fresh "$dir"
  cp "$here/$1/CMakeLists.txt" "$here"/src/* "$dir/"
  printf '%s\n' "$dir"
}

# Configures a consumer for this build's target. Under the NDK's search rules
# everything is found through CMAKE_FIND_ROOT_PATH, as in an NDK build.
configure() {
  local src=$1 build=$2
  shift 2
  local args=("${generator[@]}" "$@")
  if [[ -n ${ZARN_TOOLCHAIN:-} ]]; then
    args+=(-DCMAKE_TOOLCHAIN_FILE="$ZARN_TOOLCHAIN" "${toolchain_vars[@]}")
  else
    args+=(-DCMAKE_C_COMPILER="$ZARN_CC" -DCMAKE_CXX_COMPILER="$ZARN_CXX")
  fi
  cmake -S "$src" -B "$build" "${args[@]}" >"$build.log" 2>&1 || {
    cat "$build.log"
    return 1
  }
}

with_find_root() {
  local IFS=';'
  printf '%s' "$*"
}

# Succeeds when a configure's output OUT holds exactly one CMake error, and it
# says TEXT; otherwise prints OUT and fails.
one_clear_error() {
  local out=$1 text=$2
  grep -qF "$text" <<<"$out" && [[ $(grep -c 'CMake Error' <<<"$out") == 1 ]] || {
    printf '%s\n' "$out"
    return 1
  }
}

# Runs a command (a consumer's program) and prints its output, which must
# hold a line that matches PATTERN, the line of a consumer that got from the
# library what the docs show it getting.
expect_line() {
  local pattern=$1 out
  shift
  out=$("$@")
  printf '%s\n' "$out"
  grep -Eq "$pattern" <<<"$out" || {
    echo "no line of the output above matches $pattern" >&2
    return 1
  }
}
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{6}Z'
report_line="^ZARN $stamp rate 10 Hz\$"
report_c_line="^$stamp: age [0-9]+\\.[0-9]{6} s, translation 1 2 3\$"
run_reports() {  # FOLDER of report and report_c
  expect_line "$report_line" "${run[@]}" "$1/report"
  expect_line "$report_c_line" "${run[@]}" "$1/report_c"
}

# Fails unless the install PREFIX holds the licence, the sources' own text,
# at share/doc/zarnUtil/LICENSE.
has_licence() {
  cmp -s "$ZARN_SOURCE_DIR/LICENSE" "$1/share/doc/zarnUtil/LICENSE" || {
    echo "$1/share/doc/zarnUtil/LICENSE: missing, or not the text of LICENSE" >&2
    return 1
  }
}

case $mode in
  Install)
    fresh "$prefix"
    cmake --install "$ZARN_BUILD_DIR" --prefix "$prefix" >/dev/null
    has_licence "$prefix"
    # The library's build options stay in its build: no installed file, the
    # CMake package and the .pc included, hands one to a consumer.
    if grep -rl ZARN_UTIL_PORTABLE "$prefix"; then
      echo "the install above hands a consumer ZARN_UTIL_PORTABLE, a build option of the library" >&2
      exit 1
    fi
    ;;
  FindPackage)
    dir=$(project_dir find_package)
    if [[ -n ${ZARN_FIND_ROOTED:-} ]]; then
      configure "$dir" "$dir/build" -DCMAKE_FIND_ROOT_PATH="$(with_find_root "$prefix" "${find_root[@]}")"
    else
      configure "$dir" "$dir/build" -DCMAKE_PREFIX_PATH="$prefix"
    fi
    cmake --build "$dir/build" >/dev/null
    run_reports "$dir/build"
    ;;
  PkgConfig)
    # The README's pkg-config commands, with this build's compiler and, in place of
    # /opt/zarnutil, a copy of Route.Install's prefix moved elsewhere: the
    # file finds its prefix from where it lies.
    dir=$work/pkg-config
    fresh "$dir" && cp "$here/src/report.c" "$dir/"
    moved=$dir/moved-prefix
    cp -a "$prefix" "$moved"
    pcdir=$(find "$moved" -name zarnUtil.pc -printf '%h\n' -quit)
    [[ -n $pcdir ]] || { echo "zarnUtil.pc not installed" >&2; exit 1; }
    # shellcheck disable=SC2086
    cc() { "$ZARN_CC" $ZARN_CFLAGS "$@" $ZARN_LDFLAGS; }
    snippet=$(sed -e "s|/opt/zarnutil/lib/pkgconfig|$pcdir|" -e "s|^\./report_c|\"\${run[@]}\" ./report_c|" \
      "$here/pkg-config.sh")
    export PKG_CONFIG_LIBDIR=$pcdir
    ! grep -qF "$prefix" "$pcdir/zarnUtil.pc" || {
      echo "zarnUtil.pc names the prefix it was installed to:" >&2
      cat "$pcdir/zarnUtil.pc" >&2
      exit 1
    }
    libdir=$(pkg-config --variable=libdir zarnUtil)
    [[ $(realpath "$libdir") == "$(realpath "$moved")"/* ]] || {
      echo "pkg-config gives libdir $libdir, outside the moved prefix $moved" >&2
      exit 1
    }
    readme_commands() { (cd "$dir" && eval "$snippet"); }
    expect_line "$report_c_line" readme_commands
    ;;
  Components)
    # Runtime: the shared object alone. Development: what a build against
    # it needs (the headers, the link name, the CMake package, the .pc).
    # Each with the licence.
    for component in Runtime Development; do
      fresh "$work/component-$component"
      cmake --install "$ZARN_BUILD_DIR" --prefix "$work/component-$component" \
        --component "$component" >/dev/null
    done
    listing() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }
    runtime=$(listing "$work/component-Runtime")
    development=$(listing "$work/component-Development")
    bad=$(printf '%s\n' "$runtime" | grep -Ev '(^|/)libzarnUtil\.so(\.[0-9.]+)?$|^share/doc/zarnUtil/LICENSE$' || true)
    [[ -z $bad ]] && grep -Eq '(^|/)libzarnUtil\.so' <<<"$runtime" || {
      printf 'Runtime holds:\n%s\n' "$runtime" >&2
      exit 1
    }
    has_licence "$work/component-Runtime"
    has_licence "$work/component-Development"
    for want in include/zarn/util/TimeValue.h include/zarn/util/TimeValueC.h zarnUtilConfig.cmake \
      zarnUtilTargets.cmake zarnUtil.pc; do
      grep -q "$want\$" <<<"$development" || {
        printf 'Development lacks %s; it holds:\n%s\n' "$want" "$development" >&2
        exit 1
      }
    done
    # The link name in Development, the library it names in Runtime.
    if grep -q '\.so\.' <<<"$runtime"; then
      grep -Eq '(^|/)libzarnUtil\.so$' <<<"$development" || {
        printf 'Development lacks the link name libzarnUtil.so:\n%s\n' "$development" >&2
        exit 1
      }
    fi
    # The headers' minimum standard reaches a consumer as a compile feature.
    grep -rq 'INTERFACE_COMPILE_FEATURES "cxx_std_11"' "$work/component-Development" --include=zarnUtilTargets.cmake || {
      echo "the exported target does not ask for cxx_std_11" >&2
      exit 1
    }
    echo "Runtime: $(printf '%s\n' "$runtime" | tr '\n' ' ')"
    echo "Development: $(printf '%s\n' "$development" | wc -l) files, headers and packages included"
    ;;
  AddSubdirectory | FetchContent)
    if [[ $mode == AddSubdirectory ]]; then
      dir=$(project_dir add_subdirectory)
      mkdir -p "$dir/external"
      ln -s "$ZARN_SOURCE_DIR" "$dir/external/zarnUtil"
      extra=()
      [[ -z ${ZARN_READELF:-} ]] || extra+=(-DANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=OFF)
    else
      dir=$(project_dir fetchcontent)
      extra=(-DFETCHCONTENT_SOURCE_DIR_ZARNUTIL="$ZARN_SOURCE_DIR")
    fi
    ((${#find_root[@]} == 0)) || extra+=(-DCMAKE_FIND_ROOT_PATH="$(with_find_root "${find_root[@]}")")
    configure "$dir" "$dir/build" -DCMAKE_BUILD_TYPE=Release "${extra[@]}"
    cmake --build "$dir/build" >/dev/null
    cmake --install "$dir/build" --prefix "$dir/installed" >/dev/null
    run_reports "$dir/installed/bin"
    # The consumer's install carries zarnUtil's library, and with it its licence.
    has_licence "$dir/installed"
    # The consumer's exported package names zarnUtil's target.
    grep -q "zarnUtil::zarnUtil" "$dir/installed"/lib*/cmake/report/reportTargets.cmake
    if [[ $mode == AddSubdirectory && -n ${ZARN_READELF:-} ]]; then
      libdir=$(dirname "$(find "$dir/installed" -name libreporting.so -print -quit)")
      # grep -q reads a variable, not a pipe: its early exit would end readelf
      # with SIGPIPE, which pipefail turns into a failure.
      segments=$("$ZARN_READELF" -lW "$libdir/libreporting.so")
      grep -Eq '^ *LOAD .* 0x1000$' <<<"$segments" || {
        echo "the app's own library is not linked for 4 KB pages: the check below would prove nothing" >&2
        exit 1
      }
      cmake -DREADELF="$ZARN_READELF" -DLIBRARY="$libdir/libzarnUtil.so" -P "$here/../CheckPageAlignment.cmake"
    fi
    ;;
  PlainConfigure)
    # As someone who only builds and installs the library: no GoogleTest,
    # Eigen or Doxygen (hidden from CMake here), no options. The one line on
    # the tests names both of what they lack.
    build=$work/plain
    fresh "$build"
    fresh "$work/plain-prefix"
    hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Eigen3=ON -DCMAKE_IGNORE_PATH="/usr/include/eigen3;/usr/local/include/eigen3")
    if ! out=$(cmake -S "$ZARN_SOURCE_DIR" -B "$build" "${generator[@]}" -DCMAKE_C_COMPILER="$ZARN_CC" \
      -DCMAKE_CXX_COMPILER="$ZARN_CXX" "${hide[@]}" 2>&1); then
      printf '%s\n' "$out"
      exit 1
    fi
    printf '%s\n' "$out" | grep -E '^-- zarnUtil:'
    grep -q 'zarnUtil: tests not built: GTest not found, Eigen 3.3 not found' <<<"$out"
    if printf '%s\n' "$out" | grep -E 'Warning|Failed|failed|Error'; then
      echo "the plain configure printed the lines above" >&2
      exit 1
    fi
    cmake --build "$build" >/dev/null
    cmake --install "$build" --prefix "$work/plain-prefix" >/dev/null
    [[ -e $work/plain-prefix/lib/libzarnUtil.so.1 ]]
    # Without Doxygen the manual's target says why it cannot run.
    if out=$(cmake --build "$build" --target docs 2>&1); then
      echo "the docs target succeeded without Doxygen" >&2
      exit 1
    fi
    grep -q 'needs Doxygen, which was not found' <<<"$out"
    echo "plain configure, build and install: ok"
    ;;
  AndroidWithoutNdk)
    # The NDK is not here: an android-* preset without ANDROID_NDK stops at
    # once, with one error that says what to set.
    build=$work/android
    fresh "$build"
    if out=$(cd "$ZARN_SOURCE_DIR" && env -u ANDROID_NDK cmake --preset android-armeabi-v7a -B "$build" 2>&1); then
      echo "the android preset configured without an NDK" >&2
      exit 1
    fi
    one_clear_error "$out" 'ANDROID_NDK names, and it is not set'
    echo "android preset without ANDROID_NDK: one clear error"
    ;;
  OldBoost)
    # The host's Boost, older than 1.81, offered to this build's libc++ (19):
    # the configure stops with one error that names the Boost it needs.
    old=$work/old-boost
    fresh "$old/include"
    ln -s /usr/include/boost "$old/include/boost"
    fresh "$work/old-boost-build"
    if out=$(configure "$ZARN_SOURCE_DIR" "$work/old-boost-build" -DCMAKE_FIND_ROOT_PATH="$old" 2>&1); then
      echo "the configure took Boost $(sed -n 's/^#define BOOST_LIB_VERSION "\(.*\)"/\1/p' /usr/include/boost/version.hpp)" >&2
      exit 1
    fi
    one_clear_error "$out" 'zarnUtil needs Boost 1.81 or later with it'
    echo "Boost older than 1.81 with libc++ 19: one clear error"
    ;;
  *)
    echo "unknown route $mode" >&2
    exit 2
    ;;
esac
