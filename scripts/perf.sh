#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures zarnUtil beside its baselines and prints docs/performance.md,
# all from this one run:
#   - Google Benchmark, library and baseline side by side in one program,
#     interleaved repetitions (REPS, default 10), medians;
#   - instructions per call counted by callgrind on the host, for the
#     release build and for the same build without hardening;
#   - instructions per call on 32-bit and 64-bit ARM (the standin-armeabi-v7a
#     and standin-arm64-v8a builds: clang 19, libc++ 19, ARMv7-A Thumb-2 with
#     NEON, and ARMv8-A), counted under qemu one instruction a translation
#     block, inside each function's addresses, and on x86-64 as the
#     standin-x86_64 build makes them, counted by callgrind;
#   - those counts against the floor of each function: the shortest correct
#     code known for it, and the goals set against that.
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

ensure_packages "${ZARN_BASE_PACKAGES[@]}" libbenchmark-dev valgrind clang-19 lld-19 llvm-19 qemu-user \
  googletest
for pair in armhf:armeabi-v7a arm64:arm64-v8a i386:x86 amd64:x86_64; do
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

log "building: release, release without hardening, standin-armeabi-v7a, standin-arm64-v8a, standin-x86_64"
configure_build "$work/release" release -DZARN_UTIL_BUILD_BENCHMARKS=ON
configure_build "$work/unhardened" release -DZARN_UTIL_BUILD_BENCHMARKS=ON -DZARN_UTIL_HARDENING=OFF
configure_build "$work/armhf" standin-armeabi-v7a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO
configure_build "$work/arm64" standin-arm64-v8a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO
# Debian 12's valgrind reads DWARF 4, not clang 19's default 5; the code is the same.
configure_build "$work/x86_64" standin-x86_64 -DZARN_UTIL_BUILD_BENCHMARKS=AUTO \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG"
# Builds the same three on the portable path, for what each specialised path buys.
# And standin-x86, counted with the portable path for what each path buys.
configure_build "$work/x86" standin-x86 -DZARN_UTIL_BUILD_BENCHMARKS=AUTO \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG"
log "building: the portable path of standin-armeabi-v7a, standin-arm64-v8a, standin-x86, standin-x86_64"
configure_build "$work/armhf-portable" standin-armeabi-v7a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO -DZARN_UTIL_PORTABLE=ON
configure_build "$work/arm64-portable" standin-arm64-v8a -DZARN_UTIL_BUILD_BENCHMARKS=AUTO -DZARN_UTIL_PORTABLE=ON
configure_build "$work/x86-portable" standin-x86 -DZARN_UTIL_BUILD_BENCHMARKS=AUTO -DZARN_UTIL_PORTABLE=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG"
configure_build "$work/x86_64-portable" standin-x86_64 -DZARN_UTIL_BUILD_BENCHMARKS=AUTO -DZARN_UTIL_PORTABLE=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gdwarf-4 -DNDEBUG"

# ---- Google Benchmark: medians, in nanoseconds, as "name<TAB>ns" lines.
bench() {  # PROGRAM -> file of medians, and of the repetitions' spread (NAME_cv)
  local program=$1 json=$work/$1.json
  log "benchmarks: $program ($REPS interleaved repetitions)"
  "$work/release/bench/$program" --benchmark_enable_random_interleaving=true \
    --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
    --benchmark_out_format=json --benchmark_out="$json" >/dev/null
  awk '
    /"name":/ { sub(/.*"name": "/, ""); sub(/",?$/, ""); name = $0 }
    /"aggregate_name": "median"/ { median = 1 }
    /"aggregate_name": "cv"/ { cv = 1 }
    /"real_time":/ { v = $2; sub(/,$/, "", v) }
    /"time_unit":/ {
      u = $2; gsub(/[",]/, "", u)
      f = u == "ns" ? 1 : u == "us" ? 1e3 : u == "ms" ? 1e6 : 1e9
      if (median) { n = name; sub(/_median$/, "", n); printf "%s\t%.6g\n", n, v * f }
      if (cv) { printf "%s\t%.6g\n", name, v }
      median = 0
      cv = 0
    }' "$json"
}
times=$work/times.tsv
{ bench TimeValueCBench; bench MatrixConventionsCBench; bench AnyMapBench; bench PathsBench; } >"$times"

# ---- Instructions per call.
# callgrind, inclusive, of the function whose name matches REGEX.
count_host() {  # BUILD CASE REGEX
  local out runtime
  out=$(mktemp)
  # A stand-in's build runs on the NDK's C++ runtime it was configured with.
  runtime=$(sed -n 's/^ZARN_UTIL_NDK_RUNTIME:PATH=//p' "$1/CMakeCache.txt")
  env ${runtime:+LD_LIBRARY_PATH=$runtime/lib} \
    valgrind --tool=callgrind --callgrind-out-file="$out" "$1/bench/InstructionCounts" "$2" "$CALLS" \
    >/dev/null 2>&1
  callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
    awk -v re="$3" -v calls="$CALLS" '$1 ~ /^[0-9,]+$/ && $0 ~ re && $0 !~ /plt/ { gsub(",", "", $1); v = sprintf("%.1f", $1 / calls); sub(/\.0$/, "", v); printf "%s", v; found = 1; exit }
      END { if (!found) printf "?" }'
  rm -f "$out"
}

# qemu: the instructions executed within a function's own addresses, on
# ARCH (armhf or arm64). The program prints where each counted function is:
# an exported one by its address (its size in its library's dynamic
# symbols), one of its own by its address and its offset in the program (its
# size in the program's symbol table).
qrun() {  # BUILD PROGRAM [ARGS...], BUILD armhf or arm64, or either with -portable
  local arch=$1 qemu triple sysroot runtime
  shift
  case ${arch%-portable} in
    armhf) qemu=qemu-arm triple=arm-linux-gnueabihf ;;
    arm64) qemu=qemu-aarch64 triple=aarch64-linux-gnu ;;
  esac
  sysroot=$PWD/build/sysroots/${arch%-portable}
  # The NDK's C++ runtime that the stand-in's build was configured with.
  runtime=$(sed -n 's/^ZARN_UTIL_NDK_RUNTIME:PATH=//p' "$work/$arch/CMakeCache.txt")
  "$qemu" -L "$sysroot" -E "LD_LIBRARY_PATH=${runtime:+$runtime/lib:}$sysroot/lib/$triple:$sysroot/usr/lib/$triple" "$@"
}
declare -A qstart qsize
qemu_setup() {  # ARCH
  local arch=$1 build=$work/$1 name address offset size value lib
  local -A exported own
  for lib in "$build/libzarnUtil.so" "$build/bench/libzarnBenchTimeradd64.so"; do
    while read -r size name; do
      exported[$name]=$size
    done < <(readelf --dyn-syms -W "$lib" | awk '$4 == "FUNC" && $7 != "UND" { n = $8; sub(/@.*/, "", n); print $3, n }')
  done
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
}
# Instructions per call executed within START and SIZE's addresses.
count_range() {  # ARCH CASE START SIZE
  local arch=$1 filter logfile program=$work/$1/bench/InstructionCounts
  filter=$(printf '0x%x+0x%x' "$3" "$4")
  logfile=$(mktemp)
  qrun "$arch" -one-insn-per-tb -d nochain,exec -dfilter "$filter" -D "$logfile" "$program" "$2" "$CALLS" \
    >/dev/null 2>&1 ||
    qrun "$arch" -singlestep -d nochain,exec -dfilter "$filter" -D "$logfile" "$program" "$2" "$CALLS" \
      >/dev/null 2>&1
  awk -v calls="$CALLS" '/^Trace/ { n++ } END { v = sprintf("%.1f", n / calls); sub(/\.0$/, "", v); printf "%s", v }' "$logfile"
  rm -f "$logfile"
}
count_q() {  # ARCH CASE FUNCTION
  local start=${qstart[$1:$3]:-0} size=${qsize[$1:$3]:-0}
  ((start != 0 && size != 0)) || { printf '?'; return; }
  count_range "$1" "$2" "$start" "$size"
}
# The instructions executed anywhere in the library's code, for a function
# that calls what is local to it.
count_q_lib() {  # ARCH CASE FUNCTION
  local lib=$work/$1/libzarnUtil.so value offset size
  value=$(readelf --dyn-syms -W "$lib" | awk -v n="$3" '$4 == "FUNC" && $7 != "UND" { m = $8; sub(/@.*/, "", m); if (m == n) { print $2; exit } }')
  [[ -n $value && ${qstart[$1:$3]:-0} != 0 ]] || { printf '?'; return; }
  read -r offset size < <(readelf -SW "$lib" | awk '$2 == ".text" { print $4, $6 }')
  # The library's load address, from the function's address and its value.
  count_range "$1" "$2" $((qstart[$1:$3] - ((16#$value) & ~1) + 16#$offset)) $((16#$size))
}
qemu_setup armhf
qemu_setup arm64
qemu_setup armhf-portable
qemu_setup arm64-portable

log "instructions: callgrind, qemu-arm and qemu-aarch64"
declare -A host plain arm a64
host_case() {  # KEY CASE REGEX: hardened and unhardened
  host[$1]=$(count_host "$work/release" "$2" "$3")
  plain[$1]=$(count_host "$work/unhardened" "$2" "$3")
}
arm_case() {  # KEY CASE FUNCTION: on both ARM targets
  arm[$1]=$(count_q armhf "$2" "$3")
  a64[$1]=$(count_q arm64 "$2" "$3")
}
for f in Sum Difference; do
  for c in uniform stamp+duration age positive negative mixed-signs near-zero; do
    host_case "$f/$c" "zarnTimeValue$f/$c" ":zarnTimeValue$f "
    arm_case "$f/$c" "zarnTimeValue$f/$c" "zarnTimeValue$f"
  done
done
for b in timeradd64 timersub64; do
  [[ $b == timeradd64 ]] && fn=zarnBenchTimeradd64 || fn=zarnBenchTimersub64
  for c in uniform stamp+duration; do
    host_case "$b/$c" "$b/$c" ":$fn "
    arm_case "$b/$c" "$b/$c" "$fn"
  done
done
host_case Normalize/normal zarnTimeValueNormalize/normal ":zarnTimeValueNormalize "
arm_case Normalize/normal zarnTimeValueNormalize/normal zarnTimeValueNormalize
# The normalisation's classes for what each path buys, with the out-of-line
# step it calls (callgrind's inclusive count; on ARM the library's code).
NORMALIZE_KEYS=(Normalize/normal Normalize/sum-fields Normalize/any-fields)
host_case Cmp zarnTimeValueCmp/stamp+duration ":zarnTimeValueCmp "
arm_case Cmp zarnTimeValueCmp/stamp+duration zarnTimeValueCmp
for t in Format FormatUtc Parse ParseUtc; do
  host_case "$t" "zarnTimeValue$t/uniform" ":zarnTimeValue$t "
done
host_case AnyMap::get "AnyMap::get/10" "AnyMap::get\\(std"
host_case AnyMap::contains "AnyMap::contains/10" "AnyMap::contains\\(std"
for v in d f; do
  for o in column-major row-major; do
    host_case "pose$v/$o" "zarnPose3ToMatrix$v/$o" ":zarnPose3ToMatrix$v "
    arm_case "pose$v/$o" "zarnPose3ToMatrix$v/$o" "zarnPose3ToMatrix$v"
    [[ $v == d ]] && type=double || type=float
    host[inline$v/$o]=$(count_host "$work/release" "inlineFormula<$type>/$o" "inlineFormula<$type>")
    arm_case "inline$v/$o" "inlineFormula<$type>/$o" "inlineFormula<$type>"
  done
done
for op in + - '<' '=='; do
  for type in TimeValue microseconds; do
    host[$type$op]=$(count_host "$work/release" "$type$op/stamp+duration" "::runOperatorKept<")
    arm_case "$type$op" "$type$op/stamp+duration" "$type$op@kept"
  done
done

# The floor's classes: one pair each, on the three targets (x86-64 as the
# stand-in builds it).
declare -A x64
CLASSES=(stamp age neg mixed sub-second)
for c in "${CLASSES[@]}"; do
  for f in Sum Difference Cmp; do
    arm_case "$f/$c" "zarnTimeValue$f/pair:$c" "zarnTimeValue$f"
    x64[$f/$c]=$(count_host "$work/x86_64" "zarnTimeValue$f/pair:$c" ":zarnTimeValue$f ")
  done
  for op in + - '<'; do
    for type in TimeValue microseconds; do
      arm_case "$type$op/$c" "$type$op/pair:$c" "$type$op"
      x64[$type$op/$c]=$(count_host "$work/x86_64" "$type$op/pair:$c" "::runOperator<")
    done
  done
done
x64[Normalize/normal]=$(count_host "$work/x86_64" zarnTimeValueNormalize/normal ":zarnTimeValueNormalize ")
# 32-bit x86 (standin-x86), for what its one specialised path, the pose's,
# buys: it has no floor.
declare -A x86
for v in d f; do
  for o in column-major row-major; do
    x86[pose$v/$o]=$(count_host "$work/x86" "zarnPose3ToMatrix$v/$o" ":zarnPose3ToMatrix$v ")
  done
done

# The portable path's counts of the same functions and classes, for the
# table of what each specialised path buys: PORTABLE[TARGET:KEY].
declare -A portable paths
portable_case() {  # KEY CASE FUNCTION REGEX
  portable[armhf:$1]=$(count_q armhf-portable "$2" "$3")
  portable[arm64:$1]=$(count_q arm64-portable "$2" "$3")
  [[ $1 != pose* ]] || portable[x86:$1]=$(count_host "$work/x86-portable" "$2" "$4")
  portable[x86_64:$1]=$(count_host "$work/x86_64-portable" "$2" "$4")
}
for c in "${CLASSES[@]}"; do
  for f in Sum Difference Cmp; do
    portable_case "$f/$c" "zarnTimeValue$f/pair:$c" "zarnTimeValue$f" ":zarnTimeValue$f "
  done
  for op in + -; do
    portable_case "TimeValue$op/$c" "TimeValue$op/pair:$c" "TimeValue$op" "::runOperator<"
  done
done
for c in "${CLASSES[@]}"; do
  portable_case "TimeValue</$c" "TimeValue</pair:$c" "TimeValue<" "::runOperator<"
done
for key in "${NORMALIZE_KEYS[@]}"; do
  c=zarnTimeValueNormalize/${key#*/}
  for arch in armhf arm64; do
    paths[$arch:$key]=$(count_q_lib "$arch" "$c" zarnTimeValueNormalize)
    portable[$arch:$key]=$(count_q_lib "$arch-portable" "$c" zarnTimeValueNormalize)
  done
  paths[x86_64:$key]=$(count_host "$work/x86_64" "$c" ":zarnTimeValueNormalize ")
  portable[x86_64:$key]=$(count_host "$work/x86_64-portable" "$c" ":zarnTimeValueNormalize ")
done
for v in d f; do
  for o in column-major row-major; do
    portable_case "pose$v/$o" "zarnPose3ToMatrix$v/$o" "zarnPose3ToMatrix$v" ":zarnPose3ToMatrix$v "
  done
done
for v in d f; do
  for o in column-major row-major; do
    x64[pose$v/$o]=$(count_host "$work/x86_64" "zarnPose3ToMatrix$v/$o" ":zarnPose3ToMatrix$v ")
  done
done

# ---- The tables.
t() { awk -F'\t' -v n="$1" '$1 == n { print $2; found = 1; exit } END { if (!found) print "nan" }' "$times"; }
fmt_time() {  # ns -> "3.42 ns", "8.72 µs", "11.0 ms"
  awk -v v="$1" 'BEGIN {
    if (v == "nan") { print "?"; exit }
    if (v < 1000) printf "%.3g ns", v; else if (v < 1e6) printf "%.3g µs", v / 1e3; else printf "%.3g ms", v / 1e6 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b == 0) print "?"; else printf "%.2f", a / b }'; }
# Each goal a figure of this run misses, for the list after the tables.
missed=()
check_goal() {  # WHAT VALUE GOAL [NOTE]
  if awk -v v="$2" -v g="$3" 'BEGIN { exit !(v != "?" && v != "" && v + 0 > g + 0) }'; then
    missed+=("$1: $2, against at most $3${4:+ ($4)}")
  fi
}
# The spread of two benchmarks' repetitions, as coefficients of variation.
spread() {  # LIBRARY-BENCH BASELINE-BENCH
  awk -v a="$(t "$1_cv")" -v b="$(t "$2_cv")" \
    'BEGIN { printf "spread of the repetitions: library %.0f %%, baseline %.0f %%", 100 * a, 100 * b }'
}
row_vs() {  # LIBRARY-BENCH BASELINE-BENCH [EXTRA CELLS...], the label in LABEL, the goal in GOAL
  local a b r
  a=$(t "$1")
  b=$(t "$2")
  r=$(ratio "$a" "$b")
  [[ -z ${GOAL:-} ]] || check_goal "$LABEL, time against the baseline" "$r" "$GOAL" "$(spread "$1" "$2")"
  shift 2
  printf '| %s | %s | %s | %s |' "$LABEL" "$(fmt_time "$a")" "$(fmt_time "$b")" "$r"
  for cell in "$@"; do printf ' %s |' "$cell"; done
  printf '\n'
}

# ---- The floor: for each function and class, the instructions of the
# shortest correct code known for it, counted as this script counts them and
# checked against the library on about 24 million cases a target. The
# classes are one pair each (bench/InstructionCounts.cpp): stamp
# {1700000000, 123456} and {3600, 654321}, age {1, 500000} and {2, 600000},
# neg {-5, -300000} and {-2, -800000}, mixed {5, 300000} and {-2, -800000},
# sub-second {0, 700000} and {0, 400000}; the pose's are column-major and
# row-major. An operator's floor was counted in a loop where
# std::chrono::microseconds took FLOOR_CHRONO instructions; it is moved by the
# difference to this script's loop, so that it stands for the same code.
declare -A FLOORS=(
  [armhf:Sum]="11 19 21 19 19" [armhf:Difference]="19 12 18 19 11" [armhf:Normalize]="5"
  [armhf:Cmp]="10 8 8 10 14" [armhf:TimeValue+]="11 17 18 18 17" [armhf:TimeValue-]="18 12 17 17 11"
  [armhf:TimeValue<]="13 9 9 13 13" [armhf:posed]="38 39" [armhf:posef]="50 48"
  [arm64:Sum]="9 17 18 16 17" [arm64:Difference]="16 9 16 17 9" [arm64:Normalize]="5"
  [arm64:Cmp]="7 7 7 7 11" [arm64:TimeValue+]="10 15 17 17 15" [arm64:TimeValue-]="17 10 17 15 10"
  [arm64:TimeValue<]="8 8 8 8 10" [arm64:posed]="39 41" [arm64:posef]="45 45"
  [x86_64:Sum]="11 17 19 18 17" [x86_64:Difference]="18 12 18 17 11" [x86_64:Normalize]="7"
  [x86_64:Cmp]="8 8 8 8 12" [x86_64:TimeValue+]="11 15 17 18 15" [x86_64:TimeValue-]="18 12 18 15 11"
  [x86_64:TimeValue<]="6 6 6 6 8" [x86_64:posed]="56 55" [x86_64:posef]="59 59"
)
declare -A FLOOR_CHRONO=([armhf]=8 [arm64]=6 [x86_64]=5)
declare -A FLOOR_FACTOR=([armhf]=1.2 [arm64]=1.2 [x86_64]=1.3)
# Release 1.4.0's counts, the same way (its operators in this script's loop):
# no count may rise above them.
declare -A RELEASE_1_4_0=(
  [armhf:Sum]="19 25 27 27 25" [armhf:Difference]="26 19 25 24 18" [armhf:Normalize]="14"
  [armhf:Cmp]="13 13 13 13 15" [armhf:TimeValue+]="20 25 24 23 25" [armhf:TimeValue-]="23 20 23 25 20"
  [armhf:TimeValue<]="16 16 16 16 18" [armhf:posed]="44 44" [armhf:posef]="55 52"
  [arm64:Sum]="25 25 29 25 27" [arm64:Difference]="25 30 30 25 28" [arm64:Normalize]="11"
  [arm64:Cmp]="7 7 7 7 11" [arm64:TimeValue+]="21 21 24 21 23" [arm64:TimeValue-]="21 24 24 21 23"
  [arm64:TimeValue<]="10 10 10 10 14" [arm64:posed]="54 49" [arm64:posef]="64 63"
  [x86_64:Sum]="23 23 30 23 28" [x86_64:Difference]="24 32 32 24 30" [x86_64:Normalize]="8"
  [x86_64:Cmp]="8 8 8 8 12" [x86_64:TimeValue+]="22 22 24 22 25" [x86_64:TimeValue-]="20 22 22 20 23"
  [x86_64:TimeValue<]="9 9 9 9 12" [x86_64:posed]="60 58" [x86_64:posef]="63 62"
)

count_of() {  # TARGET KEY
  case $1 in
    armhf) printf '%s' "${arm[$2]:-?}" ;;
    arm64) printf '%s' "${a64[$2]:-?}" ;;
    x86) printf '%s' "${x86[$2]:-?}" ;;
    x86_64) printf '%s' "${x64[$2]:-?}" ;;
  esac
}

# Whether A > B, as numbers; false where either is unknown ("?" or nothing).
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "?" && b != "?" && a != "" && b != "" && a + 0 > b + 0) }'; }

# The floor of FN in its Ith class on TARGET, in this script's loop, and the
# goal set against it: "FLOOR GOAL", or "? ?".
floor_goal() {  # TARGET FN I
  local target=$1 fn=$2 i=$3 f chrono
  local -a fl
  read -r -a fl <<<"${FLOORS[$target:$fn]:-}"
  f=${fl[$i]:-?}
  if [[ $fn == TimeValue* && $f != "?" ]]; then
    chrono=$(count_of "$target" "microseconds${fn#TimeValue}/${CLASSES[$i]}")
    f=$(awk -v f="$f" -v c="$chrono" -v fc="${FLOOR_CHRONO[$target]}" 'BEGIN { print (c == "?" ? "?" : f + c - fc) }')
  fi
  awk -v f="$f" -v k="${FLOOR_FACTOR[$target]:-}" 'BEGIN { if (f == "?" || k == "") print "? ?"; else { g = f * k; r = int(g); if (r < g - 1e-9) r++; print f, r } }'
}
# The function and class index of a count's KEY ("Sum/age", "posed/row-major",
# "Normalize/normal"), as "FN I", or nothing where the floor table has no
# such class.
key_class() {  # KEY
  local fn=${1%%/*} c=${1#*/} i
  case $fn in
    pose?) [[ $c == column-major ]] && echo "$fn 0" || echo "$fn 1"; return ;;
    Normalize) [[ $c == normal ]] && echo "Normalize 0"; return ;;
  esac
  for i in "${!CLASSES[@]}"; do
    [[ ${CLASSES[$i]} == "$c" ]] && { echo "$fn $i"; return; }
  done
}

floor_table() {  # TARGET TITLE
  local target=$1 fn i key n f g chrono cell ratio fratio worst fworst row
  local -a fl bl cells
  printf '\n**%s**, instructions per call: the library, then the floor and, in brackets, the goal (%s\ntimes the floor, rounded up); ✗ marks a miss, ↑ a count above release 1.4.0'"'"'s.\n\n' \
    "$2" "${FLOOR_FACTOR[$target]}"
  printf '| function | stamp | age | neg | mixed | sub-second |\n|---|---|---|---|---|---|\n'
  for fn in Sum Difference Normalize Cmp TimeValue+ TimeValue- 'TimeValue<' posed posef; do
    read -r -a fl <<<"${FLOORS[$target:$fn]}"
    read -r -a bl <<<"${RELEASE_1_4_0[$target:$fn]}"
    cells=() worst=0 fworst=0
    for i in "${!fl[@]}"; do
      case $fn in
        Normalize) key=Normalize/normal ;;
        pose?) key=$fn/$([[ $i == 0 ]] && echo column-major || echo row-major) ;;
        *) key=$fn/${CLASSES[$i]} ;;
      esac
      n=$(count_of "$target" "$key")
      read -r f g < <(floor_goal "$target" "$fn" "$i")
      if [[ $fn == TimeValue* ]]; then
        chrono=$(count_of "$target" "microseconds${fn#TimeValue}/${CLASSES[$i]}")
        if [[ $fn != 'TimeValue<' ]]; then
          ratio=$(awk -v n="$n" -v c="$chrono" 'BEGIN { if (n == "?" || c == "?" || c == 0) print 99; else print n / c }')
          fratio=$(awk -v f="${fl[$i]}" -v c="${FLOOR_CHRONO[$target]}" 'BEGIN { print f / c }')
          worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
          fworst=$(awk -v a="$fworst" -v b="$fratio" 'BEGIN { print (b > a ? b : a) }')
        fi
      fi
      cell="$n / $f ($g)"
      if [[ $n == "?" || $g == "?" ]] || above "$n" "$g"; then
        cell+=" ✗"
        missed+=("$fn, ${key#*/}, instructions on $target: $n, against at most $g (the floor $f)")
      fi
      if above "$n" "${bl[$i]}"; then
        cell+=" ↑"
        missed+=("$fn, ${key#*/}, instructions on $target: $n, above release 1.4.0's ${bl[$i]}")
      fi
      cells+=("$cell")
    done
    row=""
    for cell in "${cells[@]}"; do row+=" $cell |"; done
    case $fn in
      Normalize) printf '| `zarnTimeValueNormalize`, normal values |%s | | | | |\n' "$row" ;;
      pose?) printf '| `zarnPose3ToMatrix%s`: column-major, row-major |%s | | | |\n' "${fn#pose}" "$row" ;;
      TimeValue*) printf '| `TimeValue` %s |%s\n' "${fn#TimeValue}" "$row" ;;
      *) printf '| `zarnTimeValue%s` |%s\n' "$fn" "$row" ;;
    esac
    if [[ $fn == TimeValue+ || $fn == TimeValue- ]]; then
      local goal
      goal=$(awk -v f="$fworst" 'BEGIN { printf "%.2f", 1.15 * f }')
      ratio_rows+=("| \`TimeValue\` ${fn#TimeValue}, $target | $(printf '%.2f' "$worst") | $(printf '%.2f' "$fworst") | $goal |")
      check_goal "\`TimeValue\` ${fn#TimeValue} on $target, instructions against \`microseconds\` in the worst class" \
        "$(printf '%.2f' "$worst")" "$goal"
    fi
  done
}

floor_tables() {
  ratio_rows=()
  cat <<EOF

**Against the floor.** The floor of a function is the shortest correct code known for it on a
target, in instructions per call counted as above; an operator's includes the loop around it,
which loads both operands and stores the result (\`bench/InstructionCounts.cpp\`; each class
is one pair of operands). Goals: within 1.2 times the floor on ARMv7 and AArch64 and within
1.3 times on x86-64 (as \`standin-x86_64\` builds it: clang 19, counted by callgrind), and no
count above release 1.4.0's. In this script's loop \`std::chrono::microseconds\` takes
$(count_of armhf microseconds+/stamp) instructions on ARMv7, $(count_of arm64 microseconds+/stamp) on AArch64 and $(count_of x86_64 microseconds+/stamp) on x86-64, where the floors' loop took
${FLOOR_CHRONO[armhf]}, ${FLOOR_CHRONO[arm64]} and ${FLOOR_CHRONO[x86_64]}: an operator's floor is moved by the difference.
EOF
  floor_table armhf "ARMv7 (standin-armeabi-v7a)"
  floor_table arm64 "AArch64 (standin-arm64-v8a)"
  floor_table x86_64 "x86-64 (standin-x86_64)"
  cat <<EOF

**The operators against chrono**: \`TimeValue\` against \`std::chrono::microseconds\`, in instructions, in the worst class of
the five: the operator's ratio, the floor's, and the goal (1.15 times the floor's).

| operator, target | ratio | floor's ratio | goal |
|---|---|---|---|
EOF
  printf '%s\n' "${ratio_rows[@]}"
}

# ---- What each specialised path buys: its count against the portable
# path's (the same function built with ZARN_UTIL_PORTABLE) on each target, in
# the class where it buys least, and on x86-64 its time against the
# portable path's on random operands (bench/PathsBench.cpp). A path that buys
# less than 15 % in its worst class has no place.
gain() {  # SPECIALISED PORTABLE -> the share saved, as a whole percentage
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "?" || b == "?" || b == 0) print "?"; else printf "%.0f", 100 * (1 - a / b) }'
}
# The worst class of a path is the one where its count is highest: its count
# there against the portable path's highest, then the most it saves in any
# one class. A path that saves less than 15 % is marked ✗, and where the
# portable path would miss a goal of the floor table (or rise above release
# 1.4.0's count) the cell says so, which is why such a path stays.
paths_cell() {  # TARGET KEY...
  local target=$1 key n p g wn="" wp="" best="" unknown=false kept="" fc fn i f goal
  local -a bl
  shift
  for key in "$@"; do
    n=${paths[$target:$key]:-$(count_of "$target" "$key")}
    p=${portable[$target:$key]:-?}
    g=$(gain "$n" "$p")
    if [[ $g == "?" ]]; then
      unknown=true
      break
    fi
    if [[ -z $wn ]] || above "$n" "$wn"; then wn=$n; fi
    if [[ -z $wp ]] || above "$p" "$wp"; then wp=$p; fi
    if [[ -z $best ]] || ((g > best)); then best=$g; fi
    fc=$(key_class "$key")
    if [[ -n $fc && -z $kept ]]; then
      read -r fn i <<<"$fc"
      read -r f goal < <(floor_goal "$target" "$fn" "$i")
      read -r -a bl <<<"${RELEASE_1_4_0[$target:$fn]:-}"
      if above "$p" "$goal"; then
        kept="kept: the portable path misses the floor's goal, ${key#*/} $p against at most $goal"
      elif above "$p" "${bl[$i]:-?}"; then
        kept="kept: the portable path is above release 1.4.0's ${bl[$i]}, ${key#*/} $p"
      fi
    fi
  done
  if $unknown; then
    printf '%s' "${n:-?} / ${p:-?} (?) ✗"
    return
  fi
  local share
  share=$(awk -v a="$wn" -v b="$wp" 'BEGIN { printf "%.1f", 100 * (1 - a / b) }')
  local cell="$wn / $wp (${share%.0} %"
  (($# == 1)) || cell+=", at most $best %"
  cell+=")"
  if awk -v s="$share" 'BEGIN { exit !(s < 15) }'; then
    cell+=" ✗${kept:+, $kept}"
  fi
  printf '%s' "$cell"
}
paths_check() {  # LABEL TARGET KEY...: the goal, in the list of misses
  local label=$1 target=$2 cell
  shift 2
  cell=$(paths_cell "$target" "$@")
  if [[ $cell == *✗* ]]; then
    missed+=("the specialised path of $label on $target, instructions against the portable path's in its worst class, against a saving of at least 15 %: $cell")
  fi
}
paths_time() {  # BENCH: the specialised path's time against the portable path's on x86-64
  local a b
  a=$(t "BM_$1/specialised:1")
  b=$(t "BM_$1/specialised:0")
  printf '%s / %s (%s %%)' "$(fmt_time "$a")" "$(fmt_time "$b")" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { if (a == "nan" || b == "nan" || b == 0) print "?"; else printf "%.0f", 100 * (1 - a / b) }')"
}
# Prints one row: LABEL, then for each target its path's name and the keys.
paths_row() {  # LABEL BENCH (or -) ARMV7-PATH AARCH64-PATH X86-PATH X86-64-PATH KEY...
  local label=$1 bench=$2 p7=$3 p8=$4 p32=$5 p64=$6 target name cells=""
  shift 6
  for target in armhf arm64 x86 x86_64; do
    case $target in armhf) name=$p7 ;; arm64) name=$p8 ;; x86) name=$p32 ;; x86_64) name=$p64 ;; esac
    if [[ $name == portable ]]; then
      cells+=" (portable) |"
    else
      cells+=" $name: $(paths_cell "$target" "$@") |"
      paths_check "$label" "$target" "$@"
    fi
  done
  local time=""
  [[ $bench == - ]] || time=$(paths_time "$bench")
  printf '| %s |%s %s |\n' "$label" "$cells" "$time"
}
paths_table() {
  cat <<EOF

**What each specialised path buys.** Each target's specialised code against the portable path
(the same build with \`-DZARN_UTIL_PORTABLE=ON\`): instructions per call in the worst class, the
one where each path's count is highest (the classes of the floor table; for the normalisation a
normal value, the fields of a sum of two normal values, and any microseconds): the specialised
path's, then the portable path's, and in brackets the share it saves there and the most it saves
in any one class; on x86-64 also its time against the portable path's on 65 536 random
normal operands, side by side in one program (\`bench/PathsBench.cpp\`: the library against the
same sources built on the portable path, the operators by their inline code). A path that saves
less than 15 % in its worst class has no place (✗), unless the portable path would miss a goal
of the floor tables below, which the cell then names. The normalisation's counts include the
out-of-line step it calls. 32-bit x86 is \`standin-x86\`, counted by callgrind as x86-64 is.

| job | ARMv7: path, instructions | AArch64 | x86 | x86-64 | x86-64, time |
|---|---|---|---|---|---|
EOF
  local c f op v
  local -a sum diff cmp plus minus less
  for c in "${CLASSES[@]}"; do
    sum+=("Sum/$c") diff+=("Difference/$c") cmp+=("Cmp/$c") plus+=("TimeValue+/$c") minus+=("TimeValue-/$c")
    less+=("TimeValue</$c")
  done
  paths_row '`zarnTimeValueNormalize`' Normalize portable assembly portable ByMultiplication \
    "${NORMALIZE_KEYS[@]}"
  paths_row '`zarnTimeValueSum`' Sum assembly assembly portable assembly "${sum[@]}"
  paths_row '`zarnTimeValueDifference`' Difference assembly assembly portable assembly "${diff[@]}"
  paths_row '`zarnTimeValueCmp`' Cmp assembly portable portable portable "${cmp[@]}"
  paths_row '`TimeValue` +' OperatorPlus 'inline assembly' 'inline assembly' portable 'inline assembly' "${plus[@]}"
  paths_row '`TimeValue` -' OperatorMinus 'inline assembly' 'inline assembly' portable 'inline assembly' "${minus[@]}"
  paths_row '`TimeValue` <' - 'inline assembly' portable portable portable "${less[@]}"
  for v in d f; do
    paths_row "\`zarnPose3ToMatrix$v\`" "Pose$v" VFP NEON SSE2 SSE2 "pose$v/column-major" "pose$v/row-major"
  done
}

tables() {
  cat <<EOF
# Performance

This page is written whole by \`scripts/perf.sh --write\` (REPS=$REPS, CALLS=$CALLS), which
builds the release configuration, the same without hardening, \`standin-armeabi-v7a\`,
\`standin-arm64-v8a\`, \`standin-x86\` and \`standin-x86_64\` (each also on the portable path), then runs the Google Benchmark programs in \`bench/\` and
\`bench/InstructionCounts\`. Times depend on the machine and its load; instruction counts do
not vary from run to run.

EOF
  cat <<EOF
All figures below come from one run of \`scripts/perf.sh\` ($(date -u +%Y-%m-%d); host: $(uname -m),
$(gcc -dumpfullversion 2>/dev/null | sed 's/^/gcc /'), Release, hardened as built by default;
the times are medians of $REPS interleaved repetitions of Google Benchmark, library and baseline
side by side in one program; the instruction counts are per call inside the function, from
callgrind on the host and from qemu on the \`standin-armeabi-v7a\` and \`standin-arm64-v8a\` builds
(clang 19, libc++ 19, RelWithDebInfo; ARMv7-A Thumb-2 with NEON, and ARMv8-A)).

**Time arithmetic** against glibc's \`timeradd\` and \`timersub\` for a 64-bit \`time_t\`, called out
of line in a shared library built as zarnUtil is, on 65 536 pairs of two sets: *uniform* (stamps
of 0 to 10^6 s and non-negative durations, every field uniform) and *mix* (stamps near 1.7e9 s and
durations of 1 ms to 4 h, half of them under a second). Goal: at most 1.0.

| call | library | baseline | ratio | instructions, x86-64 (baseline) | ARMv7 (baseline) | AArch64 (baseline) |
|---|---|---|---|---|---|---|
EOF
  for f in Sum Difference; do
    for set in uniform mix; do
      local cls=$set b
      [[ $set == mix ]] && cls=stamp+duration
      [[ $f == Sum ]] && b=timeradd64 || b=timersub64
      local base=timeradd
      [[ $f == Difference ]] && base=timersub
      if [[ $set == uniform ]]; then
        # Where the carry goes either way at random: no slower against the
        # baseline than release 1.4.0 was (its docs/performance.md).
        local was=0.53
        [[ $f == Difference ]] && was=0.47
        check_goal "\`zarnTimeValue$f\`, uniform, time against the baseline, at most release 1.4.0's ratio" \
          "$(ratio "$(t "BM_${f}_Library/$set")" "$(t "BM_${f}_$base/$set")")" "$was" \
          "$(spread "BM_${f}_Library/$set" "BM_${f}_$base/$set")"
      fi
      LABEL="\`zarnTimeValue$f\`, $set" GOAL=1.0 row_vs "BM_${f}_Library/$set" "BM_${f}_$base/$set" \
        "${host[$f/$cls]} (${host[$b/$cls]})" "${arm[$f/$cls]} (${arm[$b/$cls]})" \
        "${a64[$f/$cls]} (${a64[$b/$cls]})"
    done
  done
  printf '| `zarnTimeValueNormalize`, normal value | %s | | | %s | %s | %s |\n' \
    "$(fmt_time "$(t BM_Normalize_NormalValue)")" "${host[Normalize/normal]}" "${arm[Normalize/normal]}" \
    "${a64[Normalize/normal]}"
  printf '| `zarnTimeValueCmp`, the mix | | | | %s | %s | %s |\n' "${host[Cmp]}" "${arm[Cmp]}" "${a64[Cmp]}"

  cat <<EOF

**Instructions per call by class of normalised operands**, on classes of 4 096 random pairs
(goals: at most 24 on x86-64 and 25 on ARMv7 for each class; AArch64's are against the floor,
below). The three targets run the C functions written out in assembly: on x86-64 the carry is
selected (cmov, sbb) and the branches follow the signs; on ARMv7 and AArch64 a value already
normal is stored after one comparison, and any other takes a step chosen by the signs:

| operands | \`Sum\`, x86-64 | \`Difference\`, x86-64 | \`Sum\`, ARMv7 | \`Difference\`, ARMv7 | \`Sum\`, AArch64 | \`Difference\`, AArch64 |
|---|---|---|---|---|---|---|
EOF
  local fn
  for c in uniform stamp+duration age positive negative mixed-signs near-zero; do
    for fn in Sum Difference; do
      check_goal "\`zarnTimeValue$fn\`, $c, instructions on x86-64" "${host[$fn/$c]}" 24
      check_goal "\`zarnTimeValue$fn\`, $c, instructions on ARMv7" "${arm[$fn/$c]}" 25
    done
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$c" "${host[Sum/$c]}" "${host[Difference/$c]}" \
      "${arm[Sum/$c]}" "${arm[Difference/$c]}" "${a64[Sum/$c]}" "${a64[Difference/$c]}"
  done

  cat <<EOF

**The C++ class** \`TimeValue\`, whose operators are inline, against \`std::chrono::microseconds\`
on the pairs of the mix (each pair's two operands side by side in one array); each result is
consumed one operation at a time behind a compiler barrier. Instructions per operation include
the loop around it. Goals: times at most 3.0 for \`+\` and \`-\`, 2.0 for \`<\` and \`==\`; on ARMv7,
instructions at most 2.5 times those of \`microseconds\` for \`+\` and \`-\`, 1.4 times for \`<\`.

| operator | \`TimeValue\` | \`microseconds\` | ratio | instructions, x86-64 (\`microseconds\`) | ARMv7 (\`microseconds\`) | ratio | AArch64 (\`microseconds\`) |
|---|---|---|---|---|---|---|---|
EOF
  local op bench
  for op in + - '<' '=='; do
    case $op in
      +) bench=BM_Plus ;; -) bench=BM_Minus ;; '<') bench=BM_Less ;; '==') bench=BM_Equal ;;
    esac
    local goal=3.0 armgoal=2.5
    [[ $op == '<' || $op == '==' ]] && goal=2.0 armgoal=1.4
    [[ $op == '==' ]] && armgoal=''
    local armratio
    armratio=$(ratio "${arm[TimeValue$op]}" "${arm[microseconds$op]}")
    [[ -z $armgoal ]] || check_goal "\`$op\`, instructions on ARMv7 against \`microseconds\`" "$armratio" "$armgoal"
    LABEL="\`$op\`" GOAL=$goal row_vs "$bench<TimeValue>" "$bench<std::chrono::microseconds>" \
      "${host[TimeValue$op]} (${host[microseconds$op]})" "${arm[TimeValue$op]} (${arm[microseconds$op]})" \
      "$(ratio "${arm[TimeValue$op]}" "${arm[microseconds$op]}")" \
      "${a64[TimeValue$op]} (${a64[microseconds$op]})"
  done

  cat <<EOF

**The scalings** of \`TimeValue\` (since 1.5), inline, exact and saturating, against
\`std::chrono::microseconds\`, whose overflow is undefined, on the pairs of the mix: the duration
times a whole number, the stamp divided by one (1 to 1 000, one a pair), and the stamp divided by
the duration. No goal is set.

| operator | \`TimeValue\` | \`microseconds\` | ratio |
|---|---|---|---|
EOF
  LABEL='`*`, by a number' GOAL='' row_vs "BM_Times<TimeValue>" "BM_Times<std::chrono::microseconds>"
  LABEL='`/`, by a number' GOAL='' row_vs "BM_DividedBy<TimeValue>" "BM_DividedBy<std::chrono::microseconds>"
  LABEL='`/`, of two values' GOAL='' row_vs "BM_Ratio<TimeValue>" "BM_Ratio<std::chrono::microseconds>"

  cat <<EOF

**Text**, against the C library writing or reading the same texts, 1 024 stamps of the uniform set
(goal: at most 1.0):

| call | library | C library | ratio | instructions |
|---|---|---|---|---|
EOF
  LABEL='`zarnTimeValueFormat`' GOAL=1.0 row_vs BM_Format_Library BM_Format_snprintf "${host[Format]}"
  LABEL='`zarnTimeValueFormatUtc`' GOAL=1.0 row_vs BM_FormatUtc_Library BM_FormatUtc_strftime "${host[FormatUtc]}"
  LABEL='`zarnTimeValueParse`' GOAL=1.0 row_vs BM_Parse_Library BM_Parse_strtoll "${host[Parse]}"
  printf '| `zarnTimeValueParseUtc` | | | | %s |\n' "${host[ParseUtc]}"
  cat <<EOF

The baselines: \`snprintf\` with \`%lld.%06d\`; \`gmtime_r\`, \`strftime\` and \`snprintf\`; \`strtoll\`, then
the fraction.

**Pose matrices**, against a non-inlined Eigen \`fromPositionOrientationScale\` and a copy in the
chosen order (goal: at most 0.75), and against the same formula written inline in the caller
(\`tests/support/PoseFormula.h\`; its instructions counted in an out-of-line copy of it). Goals: at
most 60 instructions a call on x86-64; on ARMv7 at most 50 for doubles and 62 for floats. On x86
the library runs hand-scheduled SSE2 code, on 32-bit ARM with NEON hand-scheduled VFP code, on
AArch64 NEON's two-lane doubles; other targets compile the formula, straight-line.

| call | library | Eigen path | ratio | inline formula | ratio | instructions, x86-64 (inline formula) | ARMv7 (inline formula) | AArch64 (inline formula) |
|---|---|---|---|---|---|---|---|---|
EOF
  local v o O
  for v in d f; do
    for o in column-major row-major; do
      O=ColumnMajor
      [[ $o == row-major ]] && O=RowMajor
      local lib eig inl
      lib=$(t "BM_Matrix${v}_${O}_Library")
      eig=$(t "BM_Matrix${v}_${O}_Eigen")
      inl=$(t "BM_Matrix${v}_${O}_Inline")
      local posegoal=50
      [[ $v == f ]] && posegoal=62
      check_goal "\`zarnPose3ToMatrix$v\`, $o, time against the Eigen path" "$(ratio "$lib" "$eig")" 0.75 \
        "$(spread "BM_Matrix${v}_${O}_Library" "BM_Matrix${v}_${O}_Eigen")"
      check_goal "\`zarnPose3ToMatrix$v\`, $o, instructions on x86-64" "${host[pose$v/$o]}" 60
      check_goal "\`zarnPose3ToMatrix$v\`, $o, instructions on ARMv7" "${arm[pose$v/$o]}" "$posegoal"
      printf '| `zarnPose3ToMatrix%s`, %s | %s | %s | %s | %s | %s | %s (%s) | %s (%s) | %s (%s) |\n' \
        "$v" "$o" "$(fmt_time "$lib")" "$(fmt_time "$eig")" "$(ratio "$lib" "$eig")" "$(fmt_time "$inl")" \
        "$(ratio "$lib" "$inl")" "${host[pose$v/$o]}" "${host[inline$v/$o]}" \
        "${arm[pose$v/$o]}" "${arm[inline$v/$o]}" "${a64[pose$v/$o]}" "${a64[inline$v/$o]}"
    done
  done

  cat <<EOF

**AnyMap**, against a bare \`std::map<std::string, boost::any>\` doing the same work inline in the
caller (goal: within 1.05); keys of 11 bytes, \`int\` values:

| operation | entries | library | bare map | ratio |
|---|---|---|---|---|
EOF
  local name n label lib base
  for name in Get GetText Contains SetPresent SetAbsentThenErase Keys TypedRead; do
    lib=Library base=Baseline
    case $name in
      Get) label='`get`' ;; GetText) label='`get`, text key' ;; Contains) label='`contains`' ;;
      SetPresent) label='`set`, key present' ;; SetAbsentThenErase) label='`set` absent, then `erase`' ;;
      Keys) label='`keys()`' ;;
      TypedRead) label='`getAs<int>` (baseline: `get`, then `boost::any_cast`)' lib=GetAs base=GetThenAnyCast ;;
    esac
    for n in 10 1000 100000; do
      local a b
      a=$(t "BM_$name<$lib>/$n")
      b=$(t "BM_$name<$base>/$n")
      check_goal "AnyMap $label, $n entries, time against the bare map" "$(ratio "$a" "$b")" 1.05 \
        "$(spread "BM_$name<$lib>/$n" "BM_$name<$base>/$n")"
      printf '| %s | %s | %s | %s | %s |\n' "$label" "$n" "$(fmt_time "$a")" "$(fmt_time "$b")" "$(ratio "$a" "$b")"
    done
  done

  cat <<EOF

The difference is the call into the shared library, against lookups done inline.
EOF

  floor_tables
  paths_table

  cat <<EOF

**What the hardening costs**, in instructions per call on x86-64 (the default build against
\`-DZARN_UTIL_HARDENING=OFF\`): \`-fcf-protection\` adds one \`endbr64\` at each exported function's
entry; \`-fstack-protector-strong\` a canary in the functions with a local array (the text forms);
\`_FORTIFY_SOURCE\` checks in the text forms' copies. (\`AnyMap\`: a map of ten entries.)

| call | hardened | not hardened |
|---|---|---|
EOF
  local k
  for k in Sum/stamp+duration Difference/stamp+duration Normalize/normal Format FormatUtc Parse ParseUtc \
    posed/column-major posef/column-major AnyMap::get AnyMap::contains; do
    printf '| %s | %s | %s |\n' "$k" "${host[$k]}" "${plain[$k]}"
  done

  printf '\n**Goals this run missed.** '
  if ((${#missed[@]} == 0)); then
    printf 'None: every figure above meets its goal.\n'
  else
    cat <<EOF
Instruction counts do not vary from run to run; times do. A time ratio that
misses its goal by less than the spread of its repetitions is within that
noise; the spreads are those of this run.

EOF
    local m
    for m in "${missed[@]}"; do printf -- '- %s\n' "$m"; done
  fi
}

out=$work/tables.md
tables >"$out"
cat "$out"
if $write_page; then
  cp "$out" docs/performance.md
  log "docs/performance.md written"
fi
