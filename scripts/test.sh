#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and tests zarnUtil in every
# configuration and runs the static checks. With arguments, runs only the
# named steps, in that order:  scripts/test.sh native asan
# (scripts/test.sh --help prints this list.)
# JOBS caps the parallelism of builds and tests (default: every core);
# FUZZ_SECONDS sets each fuzzer's run (default 5).
#
#   native     gcc debug build, warnings as errors: the whole suite, with the
#              routes into a user's build
#   fma        -march=native -ffp-contract=fast in the caller's flags
#   asan       clang, AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan       clang, ThreadSanitizer, the concurrency tests
#   standin-armeabi-v7a, standin-arm64-v8a, standin-x86, standin-x86_64
#              Android's four ABIs as the NDK builds them, on Linux: clang 19,
#              lld, the NDK's C++ runtime built from LLVM 19's source
#              (libc++_shared.so, std::__ndk1), the default toolchain file's
#              variables, flags and search rules; the whole suite under qemu
#              (ARM) or natively (x86)
#   arm32-fma  gcc for 32-bit ARM (armhf) with -mfpu=neon-vfpv4
#              -ffp-contract=fast in the caller's flags, under qemu-arm
#   aarch64-fma  gcc for 64-bit ARM with -ffp-contract=fast, under
#              qemu-aarch64
#   x86-32     gcc -m32 with the default x87 math: the whole suite
#              fma, arm32-fma, aarch64-fma and x86-32 build the library
#              with ZARN_UTIL_PORTABLE: the pose's portable code on each
#              architecture, where the others build the target's own (the
#              tests of every build run both)
#   user-flags, user-m32, user-clang-cross, user-gcc-cross
#              the library as users build it, from no preset, each with the
#              whole suite: no build type and the optimisation in the flags
#              (Debian's dpkg-buildflags with gcc and with clang, -O3, -Os);
#              -m32 in CFLAGS, CXXFLAGS and LDFLAGS; clang toolchain files in
#              CMake's manual style that name only the C and C++ targets
#              (ARMv7-A Thumb-2, AArch64; under qemu); Debian's gcc cross
#              compilers from their toolchain files (armhf, arm64; under
#              qemu)
#   aar        the four stand-ins installed side by side and packed into an
#              Android archive by scripts/android-aar.sh, the archive
#              checked, and each fault that the packing and the check exist
#              for made once and seen refused
#   fuzz       each libFuzzer target for a few seconds from its seed corpus
#   abi        the ABI against the committed baselines (libabigail): for
#              libstdc++ (dev), Linux's libc++ (std::__1, armhf with
#              Debian's libc++) and the NDK's libc++_shared
#              (standin-armeabi-v7a)
#   lint       clang-format on every tracked C and C++ file, clang-tidy on
#              src/ and every public header, and the licence line atop every
#              source, header, CMake file and script
#   docs       the reference manual, warnings and unrendered Markdown as errors
#   deb        each fault that scripts/release.sh refuses, made once; then
#              scripts/release.sh on HEAD (the committed tree): the release
#              tarball and the Debian packages built from it, the test suite
#              in the amd64 build, blhc, lintian (every tag, the informational
#              and pedantic ones too), each package's licence, autopkgtest in
#              a throwaway chroot, cross builds for armhf and arm64; all in
#              build/deb/
# A step that needs git (lint, deb) is skipped, and says so, where the tree
# has no .git (an unpacked release tarball).
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  # The comment above, which is the list of steps.
  sed -n '3,/^set -euo pipefail$/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

STANDINS=(standin-armeabi-v7a standin-arm64-v8a standin-x86 standin-x86_64)
USER_STEPS=(user-flags user-m32 user-clang-cross user-gcc-cross)
ALL_STEPS=(native fma asan tsan "${STANDINS[@]}" arm32-fma aarch64-fma x86-32 "${USER_STEPS[@]}" aar fuzz abi lint docs deb)
steps=("$@")
((${#steps[@]})) || steps=("${ALL_STEPS[@]}")
for step in "${steps[@]}"; do
  if [[ " ${ALL_STEPS[*]} " != *" $step "* ]]; then
    echo "unknown step '$step'; steps: ${ALL_STEPS[*]}" >&2
    exit 2
  fi
done

jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number, not '$jobs'" >&2; exit 2; }
FUZZ_SECONDS=${FUZZ_SECONDS:-5}

# The Android ABI of each stand-in, and the Debian architecture of its
# sysroot.
standin_abi() { echo "${1#standin-}"; }
standin_arch() {
  case $1 in
    standin-armeabi-v7a) echo armhf ;;
    standin-arm64-v8a) echo arm64 ;;
    standin-x86) echo i386 ;;
    standin-x86_64) echo amd64 ;;
  esac
}
standin_packages=(clang-19 lld-19 llvm-19 qemu-user googletest)

packages=("${ZARN_BASE_PACKAGES[@]}" libgtest-dev libbenchmark-dev)
sysroot_arches=() gnu_sysroot_arches=() runtime_abis=() needs_headers=false deb_arches=()
for step in "${steps[@]}"; do
  case $step in
    asan) packages+=(clang lld libclang-rt-14-dev) ;;
    tsan | fuzz) packages+=(clang libclang-rt-14-dev) ;;
    standin-*)
      packages+=("${standin_packages[@]}")
      sysroot_arches+=("$(standin_arch "$step")") runtime_abis+=("$(standin_abi "$step")") needs_headers=true
      ;;
    arm32-fma) packages+=(g++-arm-linux-gnueabihf qemu-user googletest) ;;
    aarch64-fma) packages+=(g++-aarch64-linux-gnu qemu-user googletest) ;;
    x86-32 | user-m32) packages+=(g++-12-multilib linux-libc-dev-i386-cross googletest) ;;
    user-flags) packages+=(clang) ;;
    user-clang-cross)
      packages+=(clang binutils-arm-linux-gnueabihf binutils-aarch64-linux-gnu qemu-user googletest)
      gnu_sysroot_arches+=(armhf arm64)
      ;;
    user-gcc-cross) packages+=(g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user googletest) ;;
    aar)
      packages+=("${standin_packages[@]}")
      sysroot_arches+=(armhf arm64 i386 amd64) needs_headers=true
      runtime_abis+=(armeabi-v7a arm64-v8a x86 x86_64)
      ;;
    abi)
      packages+=(abigail-tools "${standin_packages[@]}")
      sysroot_arches+=(armhf) runtime_abis+=(armeabi-v7a) needs_headers=true
      ;;
    lint) packages+=(git clang-format clang-tidy) ;;
    docs) packages+=(doxygen) ;;
    deb)
      # debian/control's build dependencies, for amd64 and for the cross
      # builds, build-essential (which dpkg-checkbuilddeps requires of every
      # package build), and the tools that build and check the packages.
      packages+=(git build-essential debhelper dpkg-dev fakeroot lintian blhc autopkgtest mmdebstrap libgtest-dev
        crossbuild-essential-armhf crossbuild-essential-arm64 libboost-dev:armhf libboost-dev:arm64)
      deb_arches=(armhf arm64)
      ;;
  esac
done
((${#sysroot_arches[@]} == 0)) || mapfile -t sysroot_arches < <(printf '%s\n' "${sysroot_arches[@]}" | sort -u)
((${#gnu_sysroot_arches[@]} == 0)) || mapfile -t gnu_sysroot_arches < <(printf '%s\n' "${gnu_sysroot_arches[@]}" | sort -u)
((${#runtime_abis[@]} == 0)) || mapfile -t runtime_abis < <(printf '%s\n' "${runtime_abis[@]}" | sort -u)
((${#runtime_abis[@]} == 0)) || packages+=(xz-utils)

# What this run will change on the machine, said before it is done.
mapfile -t missing < <(missing_packages "${packages[@]}" | sort -u)
echo "scripts/test.sh: steps ${steps[*]}; $jobs jobs"
if ((${#missing[@]})); then
  echo "It installs ${#missing[@]} missing Debian packages: ${missing[*]}"
fi
new_arches=() absent_sysroots=() absent_gnu_sysroots=()
for arch in "${sysroot_arches[@]}"; do
  [[ -e build/sysroots/$arch/.complete ]] || absent_sysroots+=("$arch")
done
for arch in "${gnu_sysroot_arches[@]}"; do
  [[ -e build/sysroots/gnu-$arch/.complete ]] || absent_gnu_sysroots+=("$arch")
done
foreign=$(dpkg --print-foreign-architectures)
for arch in "${absent_sysroots[@]}" "${absent_gnu_sysroots[@]}" "${deb_arches[@]}"; do
  if [[ $arch != "$(dpkg --print-architecture)" ]] && ! grep -qx "$arch" <<<"$foreign" &&
    [[ " ${new_arches[*]} " != *" $arch "* ]]; then
    new_arches+=("$arch")
  fi
done
if ((${#new_arches[@]})); then
  echo "It adds the architectures ${new_arches[*]} to dpkg (dpkg --add-architecture) and runs apt-get update."
fi
if ((${#absent_sysroots[@]})); then
  echo "It downloads Debian's C library and libc++ 19 for ${absent_sysroots[*]} into build/sysroots/ (unpacked, not installed)."
fi
if ((${#absent_gnu_sysroots[@]})); then
  echo "It downloads Debian's C library, libstdc++, Boost and Eigen for ${absent_gnu_sysroots[*]} into build/sysroots/gnu-* (unpacked, not installed)."
fi
absent_runtimes=()
for abi in "${runtime_abis[@]}"; do
  compgen -G "build/deps/ndk-runtime/*/$abi/.complete" >/dev/null || absent_runtimes+=("$abi")
done
if ((${#absent_runtimes[@]})); then
  echo "It builds the NDK's C++ runtime for ${absent_runtimes[*]} into build/deps/ndk-runtime/ from Debian's llvm-toolchain-19 source package (apt-get source; where apt has no deb-src entry, it adds one derived from the machine's own sources)."
fi
if $needs_headers && [[ ! -e build/deps/headers/include/boost/version.hpp ]]; then
  echo "It downloads Debian's libboost1.81-dev and unpacks its headers into build/deps/headers/ (not installed)."
fi
# Adds the architectures first: packages such as libboost-dev:armhf need them.
if ((${#new_arches[@]})); then
  ensure_architectures "${new_arches[@]}"
fi
ensure_packages "${packages[@]}"
for arch in "${absent_sysroots[@]}"; do
  scripts/sysroot.sh "$arch" "build/sysroots/$arch"
done
for arch in "${absent_gnu_sysroots[@]}"; do
  scripts/sysroot.sh --gnu "$arch" "build/sysroots/gnu-$arch"
done
runtime_start=$(date +%s)
for abi in "${absent_runtimes[@]}"; do
  arch=$(standin_arch "standin-$abi")
  JOBS=$jobs scripts/ndk-runtime.sh "$abi" "build/sysroots/$arch" build/deps/ndk-runtime
done
((${#absent_runtimes[@]} == 0)) ||
  echo "The NDK's C++ runtime for ${absent_runtimes[*]}: built in $(($(date +%s) - runtime_start)) s"
if $needs_headers; then
  # Boost and Eigen as an NDK build takes them: plain header folders.
  scripts/header-deps.sh build/deps/headers
fi

total_passed=0
total_failed=0
total_skipped=0
results=()

log() { printf '\n=== %s\n' "$*"; }

# Runs a command with its output kept back unless it fails.
quiet() {
  local out
  if ! out=$("$@" 2>&1); then
    printf '%s\n' "$out" | tail -n 60
    echo "failed: $*" >&2
    return 1
  fi
}

# Prints the toolchain files that a configured build read, one a line: its
# CMAKE_TOOLCHAIN_FILE and what that includes from beside it.
toolchain_files() {  # FILE
  [[ -f $1 ]] || return 0
  printf '%s\n' "$1"
  local name
  while read -r name; do
    toolchain_files "$(dirname "$1")/$name"
  done < <(sed -n 's|.*include("\{0,1\}\${CMAKE_CURRENT_LIST_DIR}/\([^)"]*\)"\{0,1\}).*|\1|p' "$1")
}
# Prints a hash of the toolchain files of build/PRESET, as they are now;
# nothing for a build with none, or none configured yet.
toolchain_hash() {  # PRESET
  local cache=build/$1/CMakeCache.txt file
  [[ -f $cache ]] || return 0
  file=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$cache")
  [[ -n $file ]] || return 0
  local -a files
  mapfile -t files < <(toolchain_files "$file")
  ((${#files[@]})) || return 0
  cat "${files[@]}" | sha256sum | cut -d' ' -f1
}

# Configures a preset. CMake reads a toolchain file's *_INIT flags only when
# it makes a build folder, so a folder whose toolchain files changed since
# its last configure is configured afresh (cmake --fresh), not reused with
# the old flags.
configure_preset() {  # PRESET
  local stamp=build/$1/zarn-toolchain.sha256 now fresh=()
  now=$(toolchain_hash "$1")
  if [[ -n $now && $now != "$(cat "$stamp" 2>/dev/null)" ]]; then
    echo "build/$1: its toolchain files changed since its last configure: configuring it afresh"
    fresh=(--fresh)
  fi
  quiet cmake --preset "$1" "${fresh[@]}" || return 1
  now=$(toolchain_hash "$1")
  if [[ -n $now ]]; then
    printf '%s\n' "$now" >"$stamp"
  fi
}

build_preset() {
  configure_preset "$1" && quiet cmake --build --preset "$1" -j "$jobs"
}

# Configures and builds a preset, then runs its tests through ctest. NOTE
# says which tests the preset leaves out, and why.
ctest_preset() {
  build_preset "$1" || return 1
  run_ctest "$1" "${2:-}" --preset "$1"
}

# Runs ctest with ARGS and adds its counts to the totals, under NAME.
run_ctest() {  # NAME NOTE ARGS...
  local preset=$1 note=$2
  shift 2
  local out rc=0
  out=$(ctest "$@" -j "$jobs" --no-label-summary 2>&1) || rc=$?
  printf '%s\n' "$out" | grep -Ev '^ *([0-9]+/[0-9]+ Test +#|Start +[0-9]+:)' || true
  local line passed=0 failed=0 skipped
  line=$(printf '%s\n' "$out" | grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n1)
  # ctest counts a skipped test as passed, and lists it as "(Skipped)".
  skipped=$(printf '%s\n' "$out" | grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' || true)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    passed=$((BASH_REMATCH[2] - failed - skipped))
  fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  [[ -z $note ]] || echo "($note)"
  results+=("$preset: $passed tests passed, $failed failed, $skipped skipped${note:+ ($note)}")
  return $rc
}

cross_note="no Route.PlainConfigure or Route.AndroidWithoutNdk: they configure for the host"
step_native() { log "native: gcc, debug, warnings as errors"; ctest_preset dev; }
step_fma() { log "native with -march=native -ffp-contract=fast, the pose's portable code"; ctest_preset fma; }
step_asan() {
  log "clang with AddressSanitizer and UndefinedBehaviorSanitizer"
  ctest_preset asan "no Route tests but the snippets' check: their consumers would lack the sanitizer runtime"
}
step_tsan() { log "clang with ThreadSanitizer: the concurrency tests"; ctest_preset tsan "the concurrency tests only"; }
standin() {
  log "Android ${1#standin-} stand-in: clang 19, lld, the NDK's libc++_shared, its default toolchain file's flags and search rules, $2"
  ctest_preset "$1" "$cross_note"
}
step_standin-armeabi-v7a() { standin standin-armeabi-v7a "ARMv7-A Thumb-2 NEON, under qemu-arm"; }
step_standin-arm64-v8a() { standin standin-arm64-v8a "16 KB pages, under qemu-aarch64"; }
step_standin-x86() { standin standin-x86 "natively"; }
step_standin-x86_64() { standin standin-x86_64 "16 KB pages, natively"; }
step_arm32-fma() {
  log "gcc, 32-bit ARM with -mfpu=neon-vfpv4 -ffp-contract=fast, the pose's portable code, under qemu-arm"
  ctest_preset arm32-fma "$cross_note"
}
step_aarch64-fma() {
  log "gcc, 64-bit ARM with -ffp-contract=fast, the pose's portable code, under qemu-aarch64"
  ctest_preset aarch64-fma "$cross_note"
}
step_x86-32() { log "32-bit x86, gcc -m32, x87 math in the caller's flags, the pose's portable code"; ctest_preset x86-32 "$cross_note"; }

# Builds the library as a user's build does, from no preset: the target
# and the flags given in the user's own way (the environment's CFLAGS, a
# toolchain file, a cross compiler), no build type unless the caller names
# one. The folder build/user/NAME is made anew each time, as CMake reads
# the environment's flags and a toolchain file's only when it makes one.
# Then the whole suite runs, under ctest.
user_build() {  # NAME CMAKE-ARGS...
  local name=$1 dir=build/user/$1
  shift
  rm -rf "$dir"
  local out
  if ! out=$(cmake -S . -B "$dir" -G Ninja -DZARN_UTIL_BUILD_TESTS=ON "$@" 2>&1); then
    printf '%s\n' "$out" | tail -n 60
    echo "failed: the configure of build/user/$name" >&2
    return 1
  fi
  quiet cmake --build "$dir" -j "$jobs" || return 1
  run_ctest "user-$name" "" --test-dir "$dir" --output-on-failure --no-tests=error
}

# debian_flags holds what Debian's dpkg-buildflags gives a package build
# (less the file prefix map): the optimisation in the flags, not in a build
# type.
debian_flags="-g -O2 -fstack-protector-strong -Wformat -Werror=format-security -D_GLIBCXX_ASSERTIONS"
step_user-flags() {
  log "as distributions build: no build type, the optimisation in the flags (gcc and clang)"
  CFLAGS=$debian_flags CXXFLAGS=$debian_flags LDFLAGS="-Wl,-z,relro" user_build debian-gcc || return 1
  user_build debian-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$debian_flags" -DCMAKE_CXX_FLAGS="$debian_flags" || return 1
  CFLAGS=-O3 CXXFLAGS=-O3 user_build O3-gcc || return 1
  CFLAGS=-Os CXXFLAGS=-Os user_build Os-gcc
}
# Builds for 32-bit x86 from -m32 in the flags alone; Debian keeps i386's
# kernel headers apart.
step_user-m32() {
  log "32-bit x86 from -m32 in CFLAGS, CXXFLAGS and LDFLAGS, no toolchain file (gcc)"
  local m32="-m32 -idirafter /usr/i686-linux-gnu/include"
  CFLAGS=$m32 CXXFLAGS=$m32 LDFLAGS=-m32 user_build m32 -DZARN_UTIL_GTEST_FROM_SOURCE=ON
}
# Builds with clang, the target named only in CMAKE_C_COMPILER_TARGET and
# CMAKE_CXX_COMPILER_TARGET, as CMake's manual writes a toolchain file. Each
# target is built and tested, whether or not the other passed.
step_user-clang-cross() {
  log "clang cross builds from toolchain files in the manual's style (C and C++ targets, sysroot, search rules), under qemu"
  local arch rc=0
  for arch in armhf arm64; do
    local file=tests/routes/toolchains/clang-armv7a-thumb.cmake emulator=qemu-arm
    [[ $arch == armhf ]] ||
      file=tests/routes/toolchains/clang-aarch64.cmake emulator=qemu-aarch64
    user_build "clang-$arch" --toolchain "$file" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator;-L;$PWD/build/sysroots/gnu-$arch" || rc=1
  done
  return $rc
}
# Builds with Debian's gcc cross compilers, from the toolchain files of
# cmake/toolchains with no preset, so that gcc builds each ARM target's own
# code (Thumb-2 on armhf, its default).
step_user-gcc-cross() {
  log "gcc cross compilers from their toolchain files, no preset, under qemu"
  local rc=0
  user_build gcc-armhf --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake || rc=1
  user_build gcc-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake || rc=1
  return $rc
}

# The stand-ins for Android's four ABIs, installed into one prefix (each
# into lib/<the NDK's triple>) and packed into an Android archive as an NDK
# build's would be; the archive is read back, and each fault that the packing
# and the check refuse is made once. Neither Gradle nor the NDK runs.
step_aar() {
  log "Android archive from the stand-ins of the four ABIs"
  local prefix=build/aar/prefix aar=build/aar/zarnUtil-standin.aar preset
  rm -rf build/aar
  for preset in "${STANDINS[@]}"; do
    build_preset "$preset" || return 1
    quiet cmake --install "build/$preset" --prefix "$prefix" || return 1
  done
  scripts/android-aar.sh --prefix "$prefix" --standin "$aar" || return 1
  cmake -DAAR="$aar" -DSTANDIN=ON -DABIS="armeabi-v7a;arm64-v8a;x86;x86_64" -DVERSION="$(project_version build/standin-armeabi-v7a)" \
    -DHEADERS="$PWD/include/zarn/util" -DBOOST_INCLUDE_DIR="$PWD/build/deps/headers/include" -DLICENSE="$PWD/LICENSE" \
    -P tests/CheckAar.cmake || return 1
  VERSION=$(project_version build/standin-armeabi-v7a) BOOST_INCLUDE_DIR=$PWD/build/deps/headers/include \
    bash tests/aar/faults.sh "$prefix" "$PWD/$aar" build/aar/faults || return 1
  results+=("aar: $aar packed from the four stand-ins and checked; every fault refused")
}

# The version as CMake configured it: the package version file of a build.
project_version() {  # BUILD
  local script
  script=$(mktemp --suffix=.cmake)
  printf '%s\n' 'set(PACKAGE_FIND_VERSION 0)' 'include("${FILE}")' \
    'execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${PACKAGE_VERSION}")' >"$script"
  cmake -DFILE="$PWD/$1/zarnUtilConfigVersion.cmake" -P "$script"
  rm -f "$script"
}

step_fuzz() {
  log "libFuzzer targets, ${FUZZ_SECONDS} s each"
  build_preset fuzz || return 1
  local target work out runs
  for target in TimeValueFuzz TimeTextFuzz MatrixFuzz AnyMapFuzz; do
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    if ! out=$(build/fuzz/fuzz/$target "$work" "fuzz/corpus/$target" \
      -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 2>&1); then
      printf '%s\n' "$out" | tail -n 40
      echo "$target found a failure" >&2
      results+=("fuzz $target: FAILED")
      return 1
    fi
    runs=$(printf '%s\n' "$out" | sed -n 's/^stat::number_of_executed_units: *//p')
    echo "$target: ${runs:-?} inputs, no failure"
    results+=("fuzz $target: ${runs:-?} inputs")
  done
}

step_abi() {
  log "ABI against abi/libstdc++.abi, abi/libc++.abi and abi/libc++_shared.abi"
  build_preset dev || return 1
  scripts/check-abi.sh abi/libstdc++.abi build/dev/libzarnUtil.so || return 1
  local preset
  for preset in linux-libcxx-armhf standin-armeabi-v7a; do
    configure_preset "$preset" || return 1
    quiet cmake --build --preset "$preset" --target zarnUtil -j "$jobs" || return 1
  done
  scripts/check-abi.sh --android abi/libc++.abi build/linux-libcxx-armhf/libzarnUtil.so || return 1
  scripts/check-abi.sh --android abi/libc++_shared.abi build/standin-armeabi-v7a/libzarnUtil.so || return 1
  results+=("abi: no change other than additions (libstdc++, libc++, the NDK's libc++_shared)")
}

# Succeeds in a git work tree; elsewhere (an unpacked release tarball) says
# in one line that STEP needs git, and returns 2: the step is skipped.
needs_git() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 && return 0
  echo "$1: skipped: it needs git ($2), and this tree is not a git clone"
  results+=("$1: skipped (needs git)")
  return 2
}

step_lint() {
  log "clang-format and clang-tidy"
  needs_git lint "git ls-files lists the files to check" || return
  configure_preset dev || return 1
  local files
  mapfile -t files < <(git ls-files '*.h' '*.c' '*.cpp')
  if ((${#files[@]} == 0)); then
    echo "lint: git ls-files found no sources to check" >&2
    return 1
  fi
  clang-format --dry-run -Werror "${files[@]}" || {
    echo "run: clang-format -i \$(git ls-files '*.h' '*.c' '*.cpp')" >&2
    return 1
  }
  echo "clang-format: ${#files[@]} files clean"
  # Every source, header, CMake file and script names its licence at the top.
  local unlicensed
  unlicensed=$(git ls-files '*.h' '*.c' '*.cpp' '*.cmake' '*CMakeLists.txt' '*.sh' '*.in' \
    .ci/run debian/rules 'debian/tests/*' ':!:debian/tests/control' |
    while read -r f; do head -n 2 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
  if [[ -n $unlicensed ]]; then
    printf 'no SPDX-License-Identifier line in its first two lines: %s\n' $unlicensed >&2
    return 1
  fi
  # The library's sources, and a file that includes every public header.
  mapfile -t files < <(git ls-files 'src/*.cpp' tests/lint/PublicHeaders.cpp)
  if ((${#files[@]} < 2)); then
    echo "lint: git ls-files found no sources for clang-tidy" >&2
    return 1
  fi
  local out
  if ! out=$(clang-tidy -p build/dev --quiet "${files[@]}" 2>&1); then
    printf '%s\n' "$out" | grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated'
    return 1
  fi
  echo "clang-tidy: src/ and every public header clean"
  results+=("lint: clean")
}

step_docs() {
  log "reference manual"
  configure_preset dev || return 1
  rm -rf build/dev/docs
  quiet cmake --build --preset dev --target docs || return 1
  echo "manual: build/dev/docs/html/index.html"
  results+=("docs: built without a warning or unrendered Markdown")
}

# The release refusals, then a release of HEAD: its tarball and the Debian
# packages built from it (scripts/release.sh, scripts/deb.sh).
step_deb() {
  log "Debian packages from the release tarball of HEAD"
  needs_git deb "git archive makes the release tarball" || return
  local deb_start
  deb_start=$(date +%s)
  JOBS=$jobs bash tests/release/faults.sh build/release-faults || return 1
  JOBS=$jobs scripts/release.sh HEAD || return 1
  results+=("deb: the release faults refused; packages for amd64, armhf and arm64 built and checked in build/deb/ ($(($(date +%s) - deb_start)) s)")
}

start=$(date +%s)
status=0
# A step that runs ctest adds its tests to the totals; any other step (aar,
# fuzz, abi, lint, docs, deb) counts as one, and so does a step that failed
# before ctest could count a failure, or one skipped for want of git.
for step in "${steps[@]}"; do
  counted=$((total_passed + total_failed + total_skipped)) failed_before=$total_failed
  rc=0
  "step_$step" || rc=$?
  if ((rc == 2)) && [[ ${results[-1]:-} == "$step: skipped"* ]]; then
    total_skipped=$((total_skipped + 1))
  elif ((rc != 0)); then
    status=1
    results+=("$step: FAILED")
    ((total_failed > failed_before)) || total_failed=$((total_failed + 1))
  elif ((total_passed + total_failed + total_skipped == counted)); then
    total_passed=$((total_passed + 1))
  fi
done

log "summary ($(($(date +%s) - start)) s)"
printf '%s\n' "${results[@]}"
echo "summary: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit $status
