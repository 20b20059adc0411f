#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures zarnUtil beside what a caller would use instead and prints
# docs/performance.md, all from this one run:
#   - times, from the Google Benchmark programs in bench/: each operation
#     and its baseline side by side in one program, interleaved repetitions
#     (REPS, default 10), medians; the library and the programs built by gcc
#     and by clang (Release, -O2) for the host;
#   - instructions per call on 32-bit and 64-bit ARM (the standin-armeabi-v7a
#     and standin-arm64-v8a builds: clang 19, libc++ 19, ARMv7-A Thumb-2 with
#     NEON, and ARMv8-A), counted under qemu one instruction a translation
#     block (bench/InstructionCounts): for a library function anywhere in
#     the library's code, for an operator in its loop; for information,
#     beside release 1.5.0's counts of the same cases.
#
#   scripts/perf.sh           prints the page
#   scripts/perf.sh --write   also writes it, whole, to docs/performance.md
# Times vary with the machine and its load; instruction counts do not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

write_page=false
[[ ${1:-} == --write ]] && write_page=true
REPS=${REPS:-10}
CALLS=${CALLS:-20000}
jobs=${JOBS:-$(nproc)}

ensure_packages "${ZARN_BASE_PACKAGES[@]}" libbenchmark-dev clang clang-19 lld-19 llvm-19 qemu-user \
  googletest
for pair in armhf:armeabi-v7a arm64:arm64-v8a; do
  arch=${pair%%:*}
  grep -qx "$arch" <<<"$(dpkg --print-foreign-architectures)" || ensure_architectures "$arch"
  scripts/sysroot.sh "$arch" "build/sysroots/$arch"
  JOBS=$jobs scripts/ndk-runtime.sh "${pair#*:}" "build/sysroots/$arch" build/deps/ndk-runtime
done
scripts/header-deps.sh build/deps/headers

work=build/perf
mkdir -p "$work"
log() { printf '%s\n' "$*" >&2; }

configure_build() {  # DIR PRESET [CMAKE ARGS...]
  local dir=$1 preset=$2
  shift 2
  cmake --preset "$preset" -B "$dir" -DZARN_UTIL_BUILD_TESTS=OFF -DZARN_UTIL_BUILD_EXAMPLES=OFF \
    "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
  cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 || { tail -n 40 "$dir.build.log" >&2; exit 1; }
}

log "building: gcc and clang (Release, -O2), standin-armeabi-v7a, standin-arm64-v8a"
O2=("-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
configure_build "$work/gcc" release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ "${O2[@]}" \
  -DZARN_UTIL_BUILD_BENCHMARKS=ON
configure_build "$work/clang" release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${O2[@]}" \
  -DZARN_UTIL_BUILD_BENCHMARKS=ON
configure_build "$work/armhf" standin-armeabi-v7a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO
configure_build "$work/arm64" standin-arm64-v8a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO

# ---- Google Benchmark: medians, in nanoseconds, as "COMPILER:NAME<TAB>ns"
# lines, and each repetitions' spread as "COMPILER:NAME_cv".
bench() {  # COMPILER PROGRAM
  local json=$work/$1-$2.json
  log "benchmarks: $2, built by $1 ($REPS interleaved repetitions)"
  "$work/$1/bench/$2" --benchmark_enable_random_interleaving=true \
    --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
    --benchmark_out_format=json --benchmark_out="$json" >/dev/null
  awk -v c="$1" '
    /"name":/ { sub(/.*"name": "/, ""); sub(/",?$/, ""); name = $0 }
    /"aggregate_name": "median"/ { median = 1 }
    /"aggregate_name": "cv"/ { cv = 1 }
    /"real_time":/ { v = $2; sub(/,$/, "", v) }
    /"time_unit":/ {
      u = $2; gsub(/[",]/, "", u)
      f = u == "ns" ? 1 : u == "us" ? 1e3 : u == "ms" ? 1e6 : 1e9
      if (median) { n = name; sub(/_median$/, "", n); printf "%s:%s\t%.6g\n", c, n, v * f }
      if (cv) { printf "%s:%s\t%.6g\n", c, name, v }
      median = 0
      cv = 0
    }' "$json"
}
times=$work/times.tsv
{
  for compiler in gcc clang; do
    bench "$compiler" TimeValueCBench
    bench "$compiler" TimeValueExactBench
    bench "$compiler" MatrixConventionsCBench
  done
  bench gcc AnyMapBench
} >"$times"

# ---- Instructions per call under qemu: those executed within a function's
# own addresses, on ARCH (armhf or arm64). The program prints where each
# counted function is: an exported one by its address (its size in its
# library's dynamic symbols), one of its own by its address and its offset
# in the program (its size in the program's symbol table).
qrun() {  # ARCH PROGRAM [ARGS...]
  local arch=$1 qemu triple sysroot runtime
  shift
  case $arch in
    armhf) qemu=qemu-arm triple=arm-linux-gnueabihf ;;
    arm64) qemu=qemu-aarch64 triple=aarch64-linux-gnu ;;
  esac
  sysroot=$PWD/build/sysroots/$arch
  # The NDK's C++ runtime that the stand-in's build was configured with.
  runtime=$(sed -n 's/^ZARN_UTIL_NDK_RUNTIME:PATH=//p' "$work/$arch/CMakeCache.txt")
  "$qemu" -L "$sysroot" -E "LD_LIBRARY_PATH=${runtime:+$runtime/lib:}$sysroot/lib/$triple:$sysroot/usr/lib/$triple" "$@"
}
declare -A qstart qsize libtext
qemu_setup() {  # ARCH
  local arch=$1 build=$work/$1 name address offset size value
  local -A exported own
  while read -r size name; do
    exported[$name]=$size
  done < <(readelf --dyn-syms -W "$build/libzarnUtil.so" | awk '$4 == "FUNC" && $7 != "UND" { n = $8; sub(/@.*/, "", n); print $3, n }')
  while read -r value size; do
    own[$(((16#$value) & ~1))]=$size  # without the Thumb bit
  done < <(readelf -sW "$build/bench/InstructionCounts" | awk '$4 == "FUNC" && $3 > 0 { print $2, $3 }')
  while read -r name address offset; do
    qstart[$arch:$name]=$((address & ~1))
    if [[ -z $offset ]]; then
      qsize[$arch:$name]=${exported[$name]:-0}
    else
      qsize[$arch:$name]=${own[$((offset & ~1))]:-0}
    fi
  done < <(qrun "$arch" "$build/bench/InstructionCounts" --addresses)
  # The library's code, where it was loaded: from an exported function's
  # address and its value in the library.
  local text_offset text_size base
  read -r text_offset text_size < <(readelf -SW "$build/libzarnUtil.so" | awk '$2 == ".text" { print $4, $6 }')
  while read -r value name; do
    [[ -n ${qstart[$arch:$name]:-} ]] || continue
    base=$((qstart[$arch:$name] - ((16#$value) & ~1)))
    libtext[$arch:$name]="$((base + 16#$text_offset)) $((16#$text_size))"
  done < <(readelf --dyn-syms -W "$build/libzarnUtil.so" | awk '$4 == "FUNC" && $7 != "UND" { n = $8; sub(/@.*/, "", n); print $2, n }')
}
# Instructions per call executed within the addresses of FUNCTION (and of
# each further one named), or, for a function of the library, anywhere in
# the library's code: what it calls of its own included.
count() {  # ARCH CASE FUNCTION...
  local arch=$1 case=$2 filter="" logfile f start size
  shift 2
  for f in "$@"; do
    start=${qstart[$arch:$f]:-0} size=${qsize[$arch:$f]:-0}
    [[ -z ${libtext[$arch:$f]:-} ]] || read -r start size <<<"${libtext[$arch:$f]}"
    ((start != 0 && size != 0)) || { printf '?'; return; }
    filter+=${filter:+,}$(printf '0x%x+0x%x' "$start" "$size")
  done
  logfile=$(mktemp)
  qrun "$arch" -one-insn-per-tb -d nochain,exec -dfilter "$filter" -D "$logfile" \
    "$work/$arch/bench/InstructionCounts" "$case" "$CALLS" >/dev/null 2>&1 ||
    qrun "$arch" -singlestep -d nochain,exec -dfilter "$filter" -D "$logfile" \
      "$work/$arch/bench/InstructionCounts" "$case" "$CALLS" >/dev/null 2>&1
  awk -v calls="$CALLS" '/^Trace/ { n++ } END { v = sprintf("%.1f", n / calls); sub(/\.0$/, "", v); printf "%s", v }' "$logfile"
  rm -f "$logfile"
}

# The classes of one pair each (bench/InstructionCounts.cpp): stamp
# {1700000000, 123456} and {3600, 654321}, age {1, 500000} and {2, 600000},
# neg {-5, -300000} and {-2, -800000}, mixed {5, 300000} and {-2, -800000},
# sub-second {0, 700000} and {0, 400000}. An operator's count is of the loop
# around it, which loads both operands and stores the result.
CLASSES=(stamp age neg mixed sub-second)
# Each row: KEY, the case's function and the function whose addresses count.
ROWS=(
  "Sum zarnTimeValueSum zarnTimeValueSum"
  "Difference zarnTimeValueDifference zarnTimeValueDifference"
  "Cmp zarnTimeValueCmp zarnTimeValueCmp"
  "TimeValue+ TimeValue+ TimeValue+" "microseconds+ microseconds+ microseconds+"
  "TimeValue- TimeValue- TimeValue-" "microseconds- microseconds- microseconds-"
  "TimeValue< TimeValue< TimeValue<" "microseconds< microseconds< microseconds<"
  "TimeValue== TimeValue== TimeValue==" "microseconds== microseconds== microseconds=="
)
# Release 1.5.0's counts of the same cases, counted the same way (its
# docs/performance.md), by class; the pose's by order (column-major,
# row-major).
declare -A RELEASE_1_5_0=(
  [armhf:Sum]="11 23 25 23 23" [armhf:Difference]="23 11 22 23 11" [armhf:Normalize]="5"
  [armhf:Cmp]="10 8 8 10 15" [armhf:TimeValue+]="15 21 23 23 21" [armhf:TimeValue-]="23 15 23 21 15"
  [armhf:TimeValue<]="16 16 16 16 18" [armhf:posed]="44 44" [armhf:posef]="55 52"
  [arm64:Sum]="9 19 20 17 19" [arm64:Difference]="17 9 18 19 9" [arm64:Normalize]="5"
  [arm64:Cmp]="7 7 7 7 11" [arm64:TimeValue+]="11 17 20 18 17" [arm64:TimeValue-]="18 11 21 17 11"
  [arm64:TimeValue<]="10 10 10 10 14" [arm64:posed]="46 46" [arm64:posef]="52 49"
)
declare -A counts
for arch in armhf arm64; do
  qemu_setup "$arch"
  log "instructions: qemu, $arch"
  for row in "${ROWS[@]}"; do
    read -r key name function <<<"$row"
    for c in "${CLASSES[@]}"; do
      counts[$arch:$key/$c]=$(count "$arch" "$name/pair:$c" "$function")
    done
  done
  counts[$arch:Normalize/normal]=$(count "$arch" zarnTimeValueNormalize/normal zarnTimeValueNormalize)
  for v in d f; do
    [[ $v == d ]] && type=double || type=float
    for o in column-major row-major; do
      counts[$arch:pose$v/$o]=$(count "$arch" "zarnPose3ToMatrix$v/$o" "zarnPose3ToMatrix$v")
      counts[$arch:portable$v/$o]=$(count "$arch" "portablePose<$type>/$o" "portablePose<$type>" \
        "portablePose<$type>/$o")
    done
  done
done

# ---- The tables.
t() { awk -F'\t' -v n="$1" '$1 == n { print $2; found = 1; exit } END { if (!found) print "nan" }' "$times"; }
fmt_time() {  # ns -> "3.42 ns", "8.72 µs", "11.0 ms"
  awk -v v="$1" 'BEGIN {
    if (v == "nan") { print "?"; exit }
    if (v < 1000) printf "%.3g ns", v; else if (v < 1e6) printf "%.3g µs", v / 1e3; else printf "%.3g ms", v / 1e6 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b == 0 || a == "?" || b == "?") print "?"; else printf "%.2f", a / b }'; }
saved() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b == 0 || a == "?" || b == "?") print "?"; else printf "%.0f %%", 100 * (1 - a / b) }'; }
# Each goal a figure of this run misses, for the list after the tables.
missed=()
check_goal() {  # WHAT VALUE GOAL [NOTE]
  if awk -v v="$2" -v g="$3" 'BEGIN { exit !(v == "?" || v + 0 > g + 0) }'; then
    missed+=("$1: $2, against at most $3${4:+ ($4)}")
  fi
}
# The spread of two benchmarks' repetitions, as coefficients of variation.
spread() {  # LIBRARY-BENCH BASELINE-BENCH
  awk -v a="$(t "$1_cv")" -v b="$(t "$2_cv")" \
    'BEGIN { printf "spread of the repetitions: library %.0f %%, baseline %.0f %%", 100 * a, 100 * b }'
}
# Cells "library | baseline | ratio" for gcc, then for clang, checked
# against GOAL where one is given.
pair_cells() {  # LABEL LIBRARY-BENCH BASELINE-BENCH [GOAL]
  local compiler a b r
  for compiler in gcc clang; do
    a=$(t "$compiler:$2")
    b=$(t "$compiler:$3")
    r=$(ratio "$a" "$b")
    [[ -z ${4:-} ]] || check_goal "$1 ($compiler), time against the baseline" "$r" "$4" \
      "$(spread "$compiler:$2" "$compiler:$3")"
    printf ' %s | %s | %s |' "$(fmt_time "$a")" "$(fmt_time "$b")" "$r"
  done
}

SETS=(stamps signs random)
set_label() {
  case $1 in
    stamps) echo "stamps and durations" ;;
    signs) echo "either sign" ;;
    random) echo "random" ;;
  esac
}

tables() {
  cat <<EOF
# Performance

This page is written whole by \`scripts/perf.sh --write\`, from one run on
$(date -u +%Y-%m-%d) (host: $(uname -m); $(gcc -dumpfullversion 2>/dev/null | sed 's/^/gcc /'), $(clang --version | sed -n '1s/.*clang version \([0-9.]*\).*/clang \1/p'); REPS=$REPS, CALLS=$CALLS). Times are
medians of $REPS interleaved repetitions of Google Benchmark, each operation and its baseline
side by side in one program, built by gcc and by clang (Release, at \`-O2\`); they depend on the
machine and its load. Instruction counts on ARM come from qemu and do not vary from run to run.

The operand sets of the time arithmetic, 65 536 pairs each (\`bench/TimeValueCBench.cpp\`):
*stamps and durations* (stamps near 1.7e9 s plus durations of 1 ms to 4 h, half of them under a
second), *either sign* (the same, with half the durations negative and a quarter of the stamps
small and negative) and *random* (operands of every sign, seconds uniform in ±10^9). Each result
is consumed one operation at a time behind a compiler barrier.

**The C functions** \`zarnTimeValueSum\` and \`zarnTimeValueDifference\` against glibc's
\`timeradd\` and \`timersub\` for a 64-bit \`time_t\`, called out of line from a shared library built
as zarnUtil is (goal: at most 1.0):

| call | operands | gcc: library | \`timeradd\` | ratio | clang: library | \`timeradd\` | ratio |
|---|---|---|---|---|---|---|---|
EOF
  local f base set
  for f in Sum Difference; do
    [[ $f == Sum ]] && base=timeradd || base=timersub
    for set in "${SETS[@]}"; do
      printf '| `zarnTimeValue%s` | %s |' "$f" "$(set_label "$set")"
      pair_cells "\`zarnTimeValue$f\`, $(set_label "$set")" "BM_${f}_Library/$set" "BM_${f}_$base/$set" 1.0
      printf '\n'
    done
  done
  printf '| `zarnTimeValueNormalize`, normal values | random | %s | | | %s | | |\n' \
    "$(fmt_time "$(t gcc:BM_Normalize_NormalValue)")" "$(fmt_time "$(t clang:BM_Normalize_NormalValue)")"

  cat <<EOF

**The operators** of \`TimeValue\`, inline, against \`std::chrono::microseconds\` in the same loop
(goals: at most 3.0 for \`+\` and \`-\`, 2.0 for \`<\` and \`==\`):

| operator | operands | gcc: \`TimeValue\` | \`microseconds\` | ratio | clang: \`TimeValue\` | \`microseconds\` | ratio |
|---|---|---|---|---|---|---|---|
EOF
  local op bench goal
  for op in + - '<' '=='; do
    case $op in
      +) bench=BM_Plus goal=3.0 ;; -) bench=BM_Minus goal=3.0 ;;
      '<') bench=BM_Less goal=2.0 ;; '==') bench=BM_Equal goal=2.0 ;;
    esac
    for set in "${SETS[@]}"; do
      printf '| `%s` | %s |' "$op" "$(set_label "$set")"
      pair_cells "\`$op\`, $(set_label "$set")" "$bench<TimeValue>/$set" "$bench<microseconds>/$set" "$goal"
      printf '\n'
    done
  done

  cat <<EOF

**The scalings** of \`TimeValue\`, inline, exact and saturating, against \`std::chrono::microseconds\`,
whose overflow is undefined, on the stamps and durations: the duration times a whole number, the
stamp divided by one (1 to 1 000, one a pair), and the stamp divided by the duration. No goal is
set.

| operator | gcc: \`TimeValue\` | \`microseconds\` | ratio | clang: \`TimeValue\` | \`microseconds\` | ratio |
|---|---|---|---|---|---|---|
EOF
  printf '| `*`, by a number |'
  pair_cells '' "BM_Times<TimeValue>" "BM_Times<std::chrono::microseconds>"
  printf '\n| `/`, by a number |'
  pair_cells '' "BM_DividedBy<TimeValue>" "BM_DividedBy<std::chrono::microseconds>"
  printf '\n| `/`, of two values |'
  pair_cells '' "BM_Ratio<TimeValue>" "BM_Ratio<std::chrono::microseconds>"
  printf '\n'

  cat <<EOF

**The exact operations of 1.6** (\`bench/TimeValueExactBench.cpp\`), inline or called as a caller
would, on values of either sign up to 2^41 s and units of 1 µs to about 3 h: \`saturatingAdd\`
beside \`+\` (goal: at most 1.3), \`floor\` and \`round\` to a unit beside a division of
\`std::chrono::microseconds\` (\`d / unit * unit\`; goal: at most 2.0), and the duration text
beside the decimal text (goal: at most 1.5). Beside them, for information, the floor and the
rounding (ties to even) that a caller writes with \`std::chrono::microseconds\`.

| operation | baseline | gcc: library | baseline | ratio | clang: library | baseline | ratio |
|---|---|---|---|---|---|---|---|
EOF
  printf '| `saturatingAdd` | `+` |'
  pair_cells '`saturatingAdd`' BM_SaturatingAdd BM_Plus 1.3
  printf '\n| `floor` to a unit | `d / unit * unit` |'
  pair_cells '`floor` to a unit' BM_Floor_TimeValue BM_Divide_chrono 2.0
  printf '\n| `round` to a unit | `d / unit * unit` |'
  pair_cells '`round` to a unit' BM_Round_TimeValue BM_Divide_chrono 2.0
  printf '\n| `floor` to a unit | the same with `microseconds` |'
  pair_cells '' BM_Floor_TimeValue BM_Floor_chrono
  printf '\n| `round` to a unit | the same with `microseconds` |'
  pair_cells '' BM_Round_TimeValue BM_Round_chrono
  printf '\n| `zarnTimeValueFormatDuration` | `zarnTimeValueFormat` |'
  pair_cells '`zarnTimeValueFormatDuration`' BM_FormatDuration BM_Format_Decimal 1.5
  printf '\n| `zarnTimeValueParseDuration` | `zarnTimeValueParse` |'
  pair_cells '`zarnTimeValueParseDuration`' BM_ParseDuration BM_Parse_Decimal 1.5
  printf '\n'

  cat <<EOF

**Text**, against the C library writing or reading the same texts, 1 024 stamps of 0 to 10^6 s
(goal: at most 1.0). The baselines: \`snprintf\` with \`%lld.%06d\`; \`gmtime_r\`, \`strftime\` and
\`snprintf\`; \`strtoll\`, then the fraction.

| call | gcc: library | C library | ratio | clang: library | C library | ratio |
|---|---|---|---|---|---|---|
EOF
  printf '| `zarnTimeValueFormat` |'
  pair_cells '`zarnTimeValueFormat`' BM_Format_Library BM_Format_snprintf 1.0
  printf '\n| `zarnTimeValueFormatUtc` |'
  pair_cells '`zarnTimeValueFormatUtc`' BM_FormatUtc_Library BM_FormatUtc_strftime 1.0
  printf '\n| `zarnTimeValueParse` |'
  pair_cells '`zarnTimeValueParse`' BM_Parse_Library BM_Parse_strtoll 1.0
  printf '\n'

  cat <<EOF

**Pose matrices**, against a non-inlined Eigen \`fromPositionOrientationScale\` and a copy in the
chosen order (goal: at most 0.75); and what the target's code (SSE2 on x86, not for floats in
rows) saves against the library's portable code, both compiled into the benchmark and called out
of line alike (a cell without a share is the portable code on both sides).

| call | gcc: library | Eigen path | ratio | target code | portable code | saved | clang: library | Eigen path | ratio | target code | portable code | saved |
|---|---|---|---|---|---|---|---|---|---|---|---|---|
EOF
  local v o O compiler lib eig port tgt
  for v in d f; do
    for o in column-major row-major; do
      O=ColumnMajor
      [[ $o == row-major ]] && O=RowMajor
      printf '| `zarnPose3ToMatrix%s`, %s |' "$v" "$o"
      for compiler in gcc clang; do
        lib=$(t "$compiler:BM_Matrix${v}_${O}_Library")
        eig=$(t "$compiler:BM_Matrix${v}_${O}_Eigen")
        tgt=$(t "$compiler:BM_Matrix${v}_${O}_Target")
        port=$(t "$compiler:BM_Matrix${v}_${O}_Portable")
        check_goal "\`zarnPose3ToMatrix$v\`, $o ($compiler), time against the Eigen path" \
          "$(ratio "$lib" "$eig")" 0.75 \
          "$(spread "$compiler:BM_Matrix${v}_${O}_Library" "$compiler:BM_Matrix${v}_${O}_Eigen")"
        printf ' %s | %s | %s | %s | %s | %s |' "$(fmt_time "$lib")" "$(fmt_time "$eig")" \
          "$(ratio "$lib" "$eig")" "$(fmt_time "$tgt")" "$(fmt_time "$port")" \
          "$([[ $v$o == frow-major ]] || saved "$tgt" "$port")"
      done
      printf '\n'
    done
  done

  cat <<EOF

**AnyMap**, against a bare \`std::map<std::string, boost::any>\` doing the same work inline in the
caller (gcc; goal: within 1.05); keys of 11 bytes, \`int\` values. The difference is the call into
the shared library, against lookups done inline.

| operation | entries | library | bare map | ratio |
|---|---|---|---|---|
EOF
  local name n label a b
  for name in Get GetText Contains SetPresent SetAbsentThenErase Keys TypedRead; do
    lib=Library base=Baseline
    case $name in
      Get) label='`get`' ;; GetText) label='`get`, text key' ;; Contains) label='`contains`' ;;
      SetPresent) label='`set`, key present' ;; SetAbsentThenErase) label='`set` absent, then `erase`' ;;
      Keys) label='`keys()`' ;;
      TypedRead) label='`getAs<int>` (baseline: `get`, then `boost::any_cast`)' lib=GetAs base=GetThenAnyCast ;;
    esac
    for n in 10 1000 100000; do
      a=$(t "gcc:BM_$name<$lib>/$n")
      b=$(t "gcc:BM_$name<$base>/$n")
      check_goal "AnyMap $label, $n entries, time against the bare map" "$(ratio "$a" "$b")" 1.05 \
        "$(spread "gcc:BM_$name<$lib>/$n" "gcc:BM_$name<$base>/$n")"
      printf '| %s | %s | %s | %s | %s |\n' "$label" "$n" "$(fmt_time "$a")" "$(fmt_time "$b")" "$(ratio "$a" "$b")"
    done
  done

  arm_table armhf ARMv7 standin-armeabi-v7a "VFP"
  arm_table arm64 AArch64 standin-arm64-v8a "NEON, for floats only"

  printf '\n**Goals this run missed.** '
  if ((${#missed[@]} == 0)); then
    printf 'None: every time above meets its goal.\n'
  else
    cat <<EOF
Times vary from run to run: a ratio that misses its goal by less than the spread of its
repetitions is within that noise; the spreads are those of this run.

EOF
    local m
    for m in "${missed[@]}"; do printf -- '- %s\n' "$m"; done
  fi
}

# Instructions per call on one ARM target, by class, for information: the
# highest of the classes, release 1.5.0's highest and their ratio.
arm_table() {  # ARCH TARGET BUILD POSE-CODE
  local arch=$1 row key c n worst base cells b
  local -a bl
  cat <<EOF

**Instructions per call on $2** (\`$3\`), for information, by class of operands (one pair each,
\`bench/InstructionCounts.cpp\`: stamp {1700000000, 123456} + {3600, 654321}, age {1, 500000} and
{2, 600000}, neg {-5, -300000} and {-2, -800000}, mixed {5, 300000} and {-2, -800000}, sub-second
{0, 700000} and {0, 400000}); an operator's count is of the loop around it, which loads both
operands and stores the result, and beside it that of \`std::chrono::microseconds\`. The last
columns: the highest count of the five, release 1.5.0's highest, counted the same way, and their
ratio.

| operation | stamp | age | neg | mixed | sub-second | highest | 1.5.0 | ratio |
|---|---|---|---|---|---|---|---|---|
EOF
  for row in Sum Difference Cmp TimeValue+ TimeValue- 'TimeValue<' 'TimeValue=='; do
    cells="" worst=0
    for c in "${CLASSES[@]}"; do
      n=${counts[$arch:$row/$c]:-?}
      if [[ $row == TimeValue* ]]; then
        cells+=" $n (${counts[$arch:microseconds${row#TimeValue}/$c]:-?}) |"
      else
        cells+=" $n |"
      fi
      worst=$(awk -v a="$worst" -v b="$n" 'BEGIN { print (b == "?" || a == "?") ? "?" : (b + 0 > a + 0 ? b : a) }')
    done
    read -r -a bl <<<"${RELEASE_1_5_0[$arch:$row]:-}"
    base=""
    for b in "${bl[@]}"; do base=$(awk -v a="${base:-0}" -v b="$b" 'BEGIN { print (b + 0 > a + 0 ? b : a) }'); done
    case $row in
      TimeValue*) key="\`TimeValue\` ${row#TimeValue}" ;;
      *) key="\`zarnTimeValue$row\`" ;;
    esac
    printf '| %s |%s %s | %s | %s |\n' "$key" "$cells" "$worst" "${base:-}" "$([[ -n $base ]] && ratio "$worst" "$base")"
  done
  n=${counts[$arch:Normalize/normal]:-?}
  printf '| `zarnTimeValueNormalize`, normal values (random) | %s | | | | | %s | %s | %s |\n' \
    "$n" "$n" "${RELEASE_1_5_0[$arch:Normalize]}" "$(ratio "$n" "${RELEASE_1_5_0[$arch:Normalize]}")"
  cat <<EOF

The pose on $2, on 256 random poses: the library (the target's code: $4), and the
library's portable code out of line in the same program, with the share the library saves;
release 1.5.0's count for the library.

| call | library | portable code | saved | 1.5.0 | ratio |
|---|---|---|---|---|---|
EOF
  local v o i=0
  for v in d f; do
    read -r -a bl <<<"${RELEASE_1_5_0[$arch:pose$v]}"
    i=0
    for o in column-major row-major; do
      n=${counts[$arch:pose$v/$o]:-?}
      printf '| `zarnPose3ToMatrix%s`, %s | %s | %s | %s | %s | %s |\n' "$v" "$o" "$n" \
        "${counts[$arch:portable$v/$o]:-?}" "$(saved "$n" "${counts[$arch:portable$v/$o]:-?}")" \
        "${bl[$i]}" "$(ratio "$n" "${bl[$i]}")"
      i=$((i + 1))
    done
  done
}

out=$work/tables.md
tables >"$out"
cat "$out"
if $write_page; then
  cp "$out" docs/performance.md
  log "docs/performance.md written"
fi
