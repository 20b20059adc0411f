#!/usr/bin/env bash
# Installs what is missing, then builds and tests zarnUtil in every
# configuration. With arguments, runs only the named steps, in that order:
#   scripts/test.sh native asan
# Steps: native fma
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

ALL_STEPS=(native fma)
steps=("$@")
((${#steps[@]})) || steps=("${ALL_STEPS[@]}")

packages=("${ZARN_BASE_PACKAGES[@]}" libgtest-dev libbenchmark-dev)
ensure_packages "${packages[@]}"

jobs=$(nproc)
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

# Configures and builds a preset, then runs its tests through ctest.
ctest_preset() {
  local preset=$1
  shift
  quiet cmake --preset "$preset" || return 1
  quiet cmake --build --preset "$preset" -j "$jobs" || return 1
  local out rc=0
  out=$(ctest --preset "$preset" -j "$jobs" "$@" 2>&1) || rc=$?
  printf '%s\n' "$out" | grep -Ev '^ *([0-9]+/[0-9]+ Test +#|Start +[0-9]+:)' || true
  local line passed=0 failed=0
  line=$(printf '%s\n' "$out" | grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n1)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    passed=$((BASH_REMATCH[2] - failed))
  fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  results+=("$preset: $passed passed, $failed failed")
  return $rc
}

step_native() { log "native (gcc, debug, warnings as errors)"; ctest_preset dev; }
step_fma() { log "native with -march=native -ffp-contract=fast"; ctest_preset fma; }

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
