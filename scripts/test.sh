#!/usr/bin/env bash
# Installs what is missing, then builds and tests zarnUtil in every
# configuration and runs the static checks. With arguments, runs only the
# named steps, in that order:  scripts/test.sh native asan
#
#   native     gcc debug build, warnings as errors: the whole suite
#   fma        -march=native -ffp-contract=fast in the caller's flags
#   asan       clang, AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan       clang, ThreadSanitizer, the concurrency tests
#   arm32      32-bit ARM cross build, the whole suite under qemu-arm
#   arm32-fma  the same with -mfpu=neon-vfpv4 -ffp-contract=fast
#   arm32-libcxx  Android's configuration: clang, libc++, lld, ARMv7-A
#              Thumb-2, NEON, softfp; the whole suite under qemu-arm
#   x86-32     gcc -m32 with the default x87 math: the whole suite
#   aarch64    64-bit ARM cross build, the whole suite under qemu-aarch64
#   fuzz       each libFuzzer target for a few seconds from its seed corpus
#   abi        the ABI against the committed baselines (libabigail), for
#              libstdc++ (dev) and libc++ (arm32-libcxx)
#   lint       clang-format and clang-tidy on src/ and include/
#   docs       the reference manual, warnings as errors
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

ALL_STEPS=(native fma asan tsan arm32 arm32-fma arm32-libcxx x86-32 aarch64 fuzz abi lint docs)
steps=("$@")
((${#steps[@]})) || steps=("${ALL_STEPS[@]}")

packages=("${ZARN_BASE_PACKAGES[@]}" libgtest-dev libbenchmark-dev)
for step in "${steps[@]}"; do
  case $step in
    asan) packages+=(clang lld libclang-rt-14-dev) ;;
    tsan | fuzz) packages+=(clang libclang-rt-14-dev) ;;
    arm32 | arm32-fma) packages+=(g++-arm-linux-gnueabihf qemu-user googletest) ;;
    arm32-libcxx) packages+=(clang lld qemu-user googletest) ;;
    x86-32) packages+=(g++-12-multilib linux-libc-dev-i386-cross googletest) ;;
    aarch64) packages+=(g++-aarch64-linux-gnu qemu-user googletest) ;;
    abi) packages+=(abigail-tools clang lld googletest) ;;
    lint) packages+=(git clang-format clang-tidy) ;;
    docs) packages+=(doxygen) ;;
  esac
done
ensure_packages "${packages[@]}"
# The libc++ target's sysroot, unpacked from Debian's armel packages.
for step in "${steps[@]}"; do
  case $step in
    arm32-libcxx | abi) scripts/armel-sysroot.sh build/sysroots/armel; break ;;
  esac
done

jobs=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-5}
total_passed=0
total_failed=0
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

build_preset() {
  quiet cmake --preset "$1" && quiet cmake --build --preset "$1" -j "$jobs"
}

# Configures and builds a preset, then runs its tests through ctest.
ctest_preset() {
  local preset=$1
  build_preset "$preset" || return 1
  local out rc=0
  out=$(ctest --preset "$preset" -j "$jobs" 2>&1) || rc=$?
  printf '%s\n' "$out" | grep -Ev '^ *([0-9]+/[0-9]+ Test +#|Start +[0-9]+:)' || true
  local line passed=0 failed=0
  line=$(printf '%s\n' "$out" | grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n1)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    passed=$((BASH_REMATCH[2] - failed))
  fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  results+=("$preset: $passed tests passed, $failed failed")
  return $rc
}

step_native() { log "native: gcc, debug, warnings as errors"; ctest_preset dev; }
step_fma() { log "native with -march=native -ffp-contract=fast"; ctest_preset fma; }
step_asan() { log "clang with AddressSanitizer and UndefinedBehaviorSanitizer"; ctest_preset asan; }
step_tsan() { log "clang with ThreadSanitizer: the concurrency tests"; ctest_preset tsan; }
step_arm32() { log "32-bit ARM under qemu-arm"; ctest_preset arm32; }
step_arm32-fma() { log "32-bit ARM with -mfpu=neon-vfpv4 -ffp-contract=fast"; ctest_preset arm32-fma; }
step_arm32-libcxx() { log "ARMv7-A Thumb-2 NEON softfp, clang, libc++, lld, under qemu-arm"; ctest_preset arm32-libcxx; }
step_x86-32() { log "32-bit x86, gcc -m32, x87 math in the caller's flags"; ctest_preset x86-32; }
step_aarch64() { log "64-bit ARM under qemu-aarch64"; ctest_preset aarch64; }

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
  log "ABI against abi/libstdc++.abi and abi/libc++.abi"
  build_preset dev || return 1
  scripts/check-abi.sh abi/libstdc++.abi build/dev/libzarnUtil.so || return 1
  quiet cmake --preset arm32-libcxx || return 1
  quiet cmake --build --preset arm32-libcxx --target zarnUtil -j "$jobs" || return 1
  scripts/check-abi.sh abi/libc++.abi build/arm32-libcxx/libzarnUtil.so || return 1
  results+=("abi: no change other than additions (libstdc++, libc++)")
}

step_lint() {
  log "clang-format and clang-tidy"
  quiet cmake --preset dev || return 1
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
  mapfile -t files < <(git ls-files 'src/*.cpp')
  if ((${#files[@]} == 0)); then
    echo "lint: git ls-files found no sources for clang-tidy" >&2
    return 1
  fi
  local out
  if ! out=$(clang-tidy -p build/dev --quiet "${files[@]}" 2>&1); then
    printf '%s\n' "$out" | grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated'
    return 1
  fi
  echo "clang-tidy: src/ and include/ clean"
  results+=("lint: clean")
}

step_docs() {
  log "reference manual"
  quiet cmake --preset dev || return 1
  rm -rf build/dev/docs
  quiet cmake --build --preset dev --target docs || return 1
  echo "manual: build/dev/docs/html/index.html"
  results+=("docs: built without a warning")
}

start=$(date +%s)
status=0
for step in "${steps[@]}"; do
  if ! declare -F "step_$step" >/dev/null; then
    echo "unknown step '$step'; steps: ${ALL_STEPS[*]}" >&2
    exit 2
  fi
  if ! "step_$step"; then
    status=1
    results+=("$step: FAILED")
  fi
done

log "summary ($(($(date +%s) - start)) s)"
printf '%s\n' "${results[@]}"
echo "summary: $total_passed passed, $total_failed failed"
exit $status
