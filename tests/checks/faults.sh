#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes each fault that the build's own checks exist for, once, and checks
# that it is caught: the page-alignment, runtime-export, no-call, no-export
# and hardening checks on small binaries built here, the pkg-config file's paths, the
# installed versions' agreement, the reading of the NDK's version, the
# version script's place in the library's link, the symbol probe's check
# with a reader that refuses without failing, and the docs' caller
# snippets' compile test on a snippet that does not compile.
#   tests/checks/faults.sh WORK
# The environment gives the tools and this build's facts: CC, CXX, READELF,
# OBJDUMP, NM, LINK_FACTS, the file in which the build wrote the library's
# link options and dependencies, LIBRARY, the library, SYMBOL_PROBE, its
# symbol probe, and GENERATOR, C_FLAGS, CXX_FLAGS, GTEST_FROM_SOURCE and
# GTEST_SOURCE_DIR, the build's generator, flags and GoogleTest.
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")/.." && pwd)
source_dir=$(cd "$here/.." && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0

# Runs a check (a cmake -P script and its -D options); it must fail, with
# TEXT in its output, or pass when TEXT is "passes".
expect() {
  local what=$1 text=$2
  shift 2
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  # CMake wraps its messages: compare with the words joined by single spaces.
  out=$(tr -s ' \n' '  ' <<<"$out")
  if [[ $text == passes ]]; then
    if ((rc != 0)); then
      printf 'FAILED on good input, %s:\n%s\n' "$what" "$out" >&2
      failures=$((failures + 1))
    else
      echo "passes, $what"
    fi
  elif ((rc == 0)); then
    printf 'FAULT NOT CAUGHT, %s:\n%s\n' "$what" "$out" >&2
    failures=$((failures + 1))
  elif [[ $out != *"$text"* ]]; then
    printf 'caught %s, but without saying "%s":\n%s\n' "$what" "$text" "$out" >&2
    failures=$((failures + 1))
  else
    echo "caught, $what"
  fi
}
check() { cmake "$@" -P; }

# Page alignment: 16 KB passes; 4 KB, and a file with no LOAD segment at all
# (an object), fail.
echo 'int zarnStub(void) { return 0; }' >"$work/stub.c"
"$CC" -shared -fPIC -Wl,-z,max-page-size=16384 "$work/stub.c" -o "$work/16k.so"
"$CC" -shared -fPIC -Wl,-z,max-page-size=4096 "$work/stub.c" -o "$work/4k.so"
"$CC" -c -fPIC "$work/stub.c" -o "$work/stub.o"
page=("-DREADELF=$READELF" -P "$here/CheckPageAlignment.cmake")
expect "16 KB pages" passes cmake -DLIBRARY="$work/16k.so" "${page[@]}"
expect "4 KB pages" "aligned to 0x1000" cmake -DLIBRARY="$work/4k.so" "${page[@]}"
expect "no LOAD segment" "no LOAD segment" cmake -DLIBRARY="$work/stub.o" "${page[@]}"
# Below API level 30: the code and the read-only data in one segment passes,
# a read-only segment apart from the code fails; at API level 30 it passes.
"$CC" -shared -fPIC -Wl,-z,max-page-size=16384 -Wl,-z,noseparate-code "$work/stub.c" -o "$work/one-text.so"
expect "one segment for the code and the read-only data at API 21" passes \
  cmake -DLIBRARY="$work/one-text.so" -DAPI=21 "${page[@]}"
expect "a read-only segment apart from the code at API 21" "read-only, apart from the code" \
  cmake -DLIBRARY="$work/16k.so" -DAPI=21 "${page[@]}"
expect "a read-only segment apart from the code at API 30" passes cmake -DLIBRARY="$work/16k.so" -DAPI=30 "${page[@]}"

# The C++ runtime's exports: a library that exports its unwinder's names
# fails, one that exports none of them passes.
cat >"$work/unwinder.c" <<'C'
int zarnStub(void) { return 0; }
#ifdef WITH_UNWINDER
int _Unwind_Backtrace(void) { return 0; }
int unw_getcontext(void) { return 0; }
#endif
C
"$CC" -shared -fPIC "$work/unwinder.c" -o "$work/hidden-unwinder.so"
"$CC" -shared -fPIC -DWITH_UNWINDER "$work/unwinder.c" -o "$work/exported-unwinder.so"
runtime=("-DNM=$NM" -P "$here/CheckRuntimeExports.cmake")
expect "a runtime that exports no unwinder" passes cmake -DLIBRARY="$work/hidden-unwinder.so" "${runtime[@]}"
expect "a runtime that exports its unwinder" "_Unwind_Backtrace, unw_getcontext" \
  cmake -DLIBRARY="$work/exported-unwinder.so" "${runtime[@]}"

# No call: a function without calls passes; one whose call the compiler moved
# to its .cold part fails, as does one that tail-calls.
cat >"$work/calls.c" <<'C'
__attribute__((cold, noinline)) void zarnRare(int);
void zarnOften(int);
int zarnQuiet(int x) { return x * 3 + 1; }
int zarnColdCall(int x) {
  if (x == 42) zarnRare(x);
  return x + 1;
}
void zarnTailCall(int x) { zarnOften(x + 1); }
int zarnControl(int x) {
  zarnOften(x);
  return x;
}
C
# gcc splits a function's rarely run part into NAME.cold; clang does not.
cold_cc=$CC
command -v gcc >/dev/null && cold_cc=gcc
"$cold_cc" -O2 -c "$work/calls.c" -o "$work/calls.o"
nocall() { cmake -DOBJDUMP="$OBJDUMP" -DOBJECT="$work/calls.o" -DFUNCTION="$1" -DCONTROL=zarnControl \
  -P "$here/CheckNoCall.cmake"; }
expect "a function without calls" passes nocall zarnQuiet
if grep -q '<zarnColdCall.cold>:' <<<"$("$OBJDUMP" -d "$work/calls.o")"; then
  expect "a call in the function's .cold part" "calls:" nocall zarnColdCall
else
  echo "no .cold part made by $cold_cc here: that case is not run" >&2
  failures=$((failures + 1))
fi
expect "a tail call" "calls:" nocall zarnTailCall
# ALLOW lets the named callees through, and no other.
nocall_allowing() { cmake -DOBJDUMP="$OBJDUMP" -DOBJECT="$work/calls.o" -DFUNCTION="$1" -DCONTROL=zarnControl \
  "-DALLOW=$2" -P "$here/CheckNoCall.cmake"; }
expect "a tail call to an allowed callee" passes nocall_allowing zarnTailCall 'zarnOften|__udivdi3'
expect "a call to a callee not allowed" "calls:" nocall_allowing zarnTailCall '__udivdi3|__aeabi_uldivmod'
# 32-bit x86 code that reaches its constants reads its own address by a
# call of the very next instruction (clang), which calls nothing.
cat >"$work/pic.c" <<'C'
static const int zarnTable[8] = {3, 1, 4, 1, 5, 9, 2, 6};
int zarnOften(int);
int zarnLookup(int i) { return zarnTable[i & 7]; }
int zarnLookupAndCall(int i) { return zarnOften(zarnTable[i & 7]); }
int zarnControl(int x) { return zarnOften(x) + 1; }
C
if command -v clang >/dev/null && clang -m32 -fPIC -O2 -c "$work/pic.c" -o "$work/pic.o" 2>/dev/null &&
  grep -q 'call.*<zarnLookup+0x' <<<"$("$OBJDUMP" -d "$work/pic.o")"; then
  nocall_pic() { cmake -DOBJDUMP="$OBJDUMP" -DOBJECT="$work/pic.o" -DFUNCTION="$1" -DCONTROL=zarnControl \
    -P "$here/CheckNoCall.cmake"; }
  expect "32-bit x86 reading its own address" passes nocall_pic zarnLookup
  expect "a call beside the reading of its own address" "calls:" nocall_pic zarnLookupAndCall
else
  echo "no 32-bit x86 object that reads its own address here: that case is not run" >&2
fi

# No export of zarn::util::internal: a consumer that exports one is caught.
cat >"$work/leak.cpp" <<'CPP'
namespace zarn { namespace util { namespace internal {
__attribute__((visibility(INTERNAL_VISIBILITY))) int leaked(int x) { return x + 1; }
} } }
extern "C" __attribute__((visibility("default"))) int zarnOwn(void) { return 0; }
CPP
"$CXX" -shared -fPIC -DINTERNAL_VISIBILITY='"default"' "$work/leak.cpp" -o "$work/leak.so"
"$CXX" -shared -fPIC -DINTERNAL_VISIBILITY='"hidden"' "$work/leak.cpp" -o "$work/hidden.so"
exports() { cmake -DNM="$NM" -DLIBRARY="$1" -DOWN=zarnOwn -P "$here/CheckNoInternalExports.cmake"; }
expect "a consumer that exports nothing internal" passes exports "$work/hidden.so"
expect "a consumer that exports zarn::util::internal" "internal code" exports "$work/leak.so"

# Hardening: a library whose exported functions all begin with a landing
# pad and whose objects ask for a stack that is not executable passes; one
# linked with -z execstack, one with an exported function without endbr, one
# with an object without .note.GNU-stack and one with an object whose note
# asks for an executable stack fail. (x86-64 hosts only: the landing pads
# are x86's.)
cat >"$work/hardened.c" <<'C'
void zarnUse(char *);
int zarnCanary(int x) {
  char buffer[64];
  zarnUse(buffer);
  return buffer[x & 63];
}
#ifdef WITHOUT_ENDBR
__attribute__((nocf_check))
#endif
int zarnPlain(int x) { return x + 1; }
C
printf '\t.text\n\t.globl zarnBare\n\t.type zarnBare, @function\nzarnBare:\n\tret\n' >"$work/bare.s"
{ cat "$work/bare.s" && printf '\t.section .note.GNU-stack,"x",%%progbits\n'; } >"$work/exec-note.s"
hardened=(-fPIC -O2 -fcf-protection -fstack-protector-strong)
linked=(-shared -Wl,-z,relro,-z,now)
"$CC" "${hardened[@]}" -c "$work/hardened.c" -o "$work/hardened.o"
"$CC" "${hardened[@]}" -DWITHOUT_ENDBR -c "$work/hardened.c" -o "$work/no-endbr.o"
"$CC" -c "$work/bare.s" -o "$work/bare.o"
"$CC" -c "$work/exec-note.s" -o "$work/exec-note.o"
"$CC" "${linked[@]}" -Wl,-z,noexecstack "$work/hardened.o" -o "$work/hardened.so"
"$CC" "${linked[@]}" -Wl,-z,execstack "$work/hardened.o" -o "$work/execstack.so"
"$CC" "${linked[@]}" -Wl,-z,noexecstack "$work/no-endbr.o" -o "$work/no-endbr.so"
mkdir -p "$work/exports"
echo 'set(zarn_nothing_of_hardening ON)' >"$work/exports/targets.cmake"
hardening() {  # LIBRARY OBJECTS
  cmake -DREADELF="${reader:-$READELF}" -DOBJDUMP="$OBJDUMP" -DLIBRARY="$1" -DOBJECTS="$2" -DHARDENING=ON \
    "-DAPPLIED=-fstack-protector-strong;-fcf-protection;-Wl,-z,relro;-Wl,-z,now;-Wl,-z,noexecstack" \
    -DFORTIFY=OFF -DCONFIG=Debug -DPROCESSOR=x86_64 -DEXPORTS="$work/exports" -P "$here/CheckHardening.cmake"
}
if [[ $(uname -m) == x86_64 ]]; then
  expect "a hardened library" passes hardening "$work/hardened.so" "$work/hardened.o"
  expect "a library linked with -z execstack" "GNU_STACK is 'RWE'" hardening "$work/execstack.so" "$work/hardened.o"
  expect "an exported function without endbr" "none at zarnPlain" hardening "$work/no-endbr.so" "$work/no-endbr.o"
  expect "an object without .note.GNU-stack" "bare.o asks for a stack" hardening "$work/hardened.so" \
    "$work/hardened.o|$work/bare.o"
  expect "an object whose .note.GNU-stack asks for an executable stack" "exec-note.o asks for a stack" \
    hardening "$work/hardened.so" "$work/hardened.o|$work/exec-note.o"
  # Linked by lld, whose GNU_STACK has an alignment of zero, which GNU readelf
  # prints as a bare 0: read by this build's readelf and by GNU's.
  if "$CC" "${linked[@]}" -fuse-ld=lld -Wl,-z,noexecstack "$work/hardened.o" -o "$work/lld.so" 2>/dev/null; then
    "$CC" "${linked[@]}" -fuse-ld=lld -Wl,-z,execstack "$work/hardened.o" -o "$work/lld-execstack.so"
    for reader in $(printf '%s\n' "$READELF" "$(command -v readelf || true)" | sed '/^$/d' | sort -u); do
      expect "a hardened library linked by lld, read by $reader" passes hardening "$work/lld.so" "$work/hardened.o"
      expect "a library linked by lld with -z execstack, read by $reader" "GNU_STACK is 'RWE'" \
        hardening "$work/lld-execstack.so" "$work/hardened.o"
    done
    unset reader
  else
    echo "$CC does not link with lld (-fuse-ld=lld): the hardening check's faults with lld are not made" >&2
  fi
else
  echo "not an x86-64 host: the hardening check's faults are not made" >&2
fi

# The pkg-config file: its include path for relative and absolute install
# folders, read back by pkg-config.
pc() {  # LIBDIR INCLUDEDIR PREFIX
  local dest=$work/pc
  rm -rf "$dest" && mkdir -p "$dest"
  cmake -DZARN_PC_TEMPLATE="$source_dir/cmake/zarnUtil.pc.in" -DZARN_PC_LIBDIR="$1" \
    -DZARN_PC_INCLUDEDIR="$2" -DZARN_PC_DESCRIPTION=test -DZARN_PC_VERSION=1 -DZARN_PC_WORK="$dest" \
    -DCMAKE_INSTALL_PREFIX="$3" -P "$source_dir/cmake/ZarnUtilWritePkgConfig.cmake" >/dev/null
  local file
  file=$(find "$3" "$1" -name zarnUtil.pc -print -quit 2>/dev/null)
  PKG_CONFIG_LIBDIR=$(dirname "$file") pkg-config --cflags --libs zarnUtil
}
pc_case() {  # WHAT LIBDIR INCLUDEDIR PREFIX EXPECTED_INCLUDE_DIR
  local got include
  got=$(pc "$2" "$3" "$4")
  include=${got%% *}
  include=${include#-I}
  if [[ $(realpath -m "$include") != "$(realpath -m "$5")" ]]; then
    echo "FAULT: pkg-config file for $1 gives '$got', not $5 first" >&2
    failures=$((failures + 1))
  else
    echo "right, the pkg-config file for $1: $got"
  fi
}
pc_case "relative folders" lib include "$work/prefix1" "$work/prefix1/include"
pc_case "an absolute library folder" "$work/abs/lib" include "$work/prefix2" "$work/prefix2/include"
pc_case "an absolute include folder" lib "$work/abs/include" "$work/prefix3" "$work/abs/include"

# The installed versions: a prefix whose three files say 1.4.0 passes; one
# whose pkg-config file says 1.4, which is 1.4.0 as CMake compares versions
# but not the same text, fails.
versions() {  # PC_VERSION
  local dest=$work/versions
  rm -rf "$dest"
  mkdir -p "$dest/include/zarn/util" "$dest/lib/pkgconfig" "$dest/lib/cmake/zarnUtil"
  printf '#define ZARN_UTIL_VERSION_%s %s\n' MAJOR 1 MINOR 4 PATCH 0 >"$dest/include/zarn/util/Version.h"
  printf 'Name: zarnUtil\nVersion: %s\n' "$1" >"$dest/lib/pkgconfig/zarnUtil.pc"
  echo 'set(PACKAGE_VERSION "1.4.0")' >"$dest/lib/cmake/zarnUtil/zarnUtilConfigVersion.cmake"
  cmake -DPREFIX="$dest" -DVERSION=1.4.0 -P "$here/CheckVersions.cmake"
}
expect "versions that agree" passes versions 1.4.0
expect "a pkg-config file that says 1.4 for 1.4.0" "zarnUtil.pc:1.4, not 1.4.0" versions 1.4

# The NDK's major version, from CMake's variable and from source.properties.
mkdir -p "$work/ndk"
printf 'Pkg.Desc = Android NDK\nPkg.Revision = 28.0.13004108\n' >"$work/ndk/source.properties"
for case in "from source.properties:28:" "from CMAKE_ANDROID_NDK_VERSION:27:27.2.12479018"; do
  IFS=: read -r what want version <<<"$case"
  got=$(cmake -DNDK="$work/ndk" -DVERSION="$version" -P "$source_dir/cmake/ZarnUtilAndroid.cmake" 2>&1)
  if [[ $got != "$want" ]]; then
    echo "FAULT: the NDK's major version $what is '$got', not $want" >&2
    failures=$((failures + 1))
  else
    echo "right, the NDK's major version $what: $got"
  fi
done

# The API level: the legacy toolchain file's ANDROID_PLATFORM_LEVEL beside its
# CMAKE_SYSTEM_VERSION of 1, CMake's own Android support's
# CMAKE_SYSTEM_VERSION, or its CMAKE_ANDROID_API alone, and none, or one
# below 21, refused with the reason.
for case in "the legacy toolchain file|21|1||21" "CMake's own Android support||24||24" \
  "CMAKE_ANDROID_API alone|||26|26" "no level but CMAKE_SYSTEM_VERSION 1||1||the API level is unknown" \
  "API level 19|19|1||19 is below 21"; do
  IFS='|' read -r what level system android_api want <<<"$case"
  got=$(cmake -DLEVEL="$level" -DSYSTEM_VERSION="$system" -DANDROID_API="$android_api" \
    -P "$source_dir/cmake/ZarnUtilAndroid.cmake" 2>&1)
  if [[ $got != "$want" && ( $want =~ ^[0-9]+$ || $got != *"$want"* ) ]]; then
    echo "FAULT: the API level for $what is '$got', not '$want'" >&2
    failures=$((failures + 1))
  else
    echo "right, the API level for $what: $got"
  fi
done

# The abi.json that a build writes, with the variables as each way of
# building for Android sets them, read as JSON: its api is the level, a
# number.
cat >"$work/json-api.cmake" <<'CMAKE'
file(READ "${FILE}" json)
string(JSON api ERROR_VARIABLE error GET "${json}" api)
string(JSON type ERROR_VARIABLE error TYPE "${json}" api)
if(error)
  message("not JSON: ${error}")
else()
  message("${type} ${api}")
endif()
CMAKE
for case in "the legacy toolchain file|-DANDROID_PLATFORM_LEVEL=21 -DCMAKE_SYSTEM_VERSION=1|NUMBER 21" \
  "CMake's own Android support|-DCMAKE_SYSTEM_VERSION=24|NUMBER 24" \
  "CMake's own Android support given CMAKE_ANDROID_API|-DCMAKE_ANDROID_API=26|NUMBER 26"; do
  IFS='|' read -r what settings want <<<"$case"
  # shellcheck disable=SC2086
  cmake -DABI=x86 -DNDK_MAJOR=28 -DSTL=c++_shared $settings -P "$source_dir/cmake/ZarnUtilAndroid.cmake" \
    >"$work/abi.json" 2>&1
  got=$(cmake -DFILE="$work/abi.json" -P "$work/json-api.cmake" 2>&1)
  if [[ $got != "$want" ]]; then
    echo "FAULT: the abi.json for $what gives api '$got', not $want:" >&2
    cat "$work/abi.json" >&2
    failures=$((failures + 1))
  else
    echo "right, the abi.json for $what: api $got"
  fi
done

# The version script in the library's link: a dependency of the link (an
# edited script relinks), and, where the linker takes --no-undefined-version
# and refuses a stale name with it, that option too.
facts=$(cat "$LINK_FACTS")
map=$(sed -n 's/^VERSION_SCRIPT=//p' <<<"$facts")
depends=$(sed -n 's/^LINK_DEPENDS=//p' <<<"$facts")
options=$(sed -n 's/^LINK_OPTIONS=//p' <<<"$facts")
if [[ -z $map || ";$depends;" != *";$map;"* ]]; then
  echo "FAULT: the version script '$map' is not among the link's dependencies: $depends" >&2
  failures=$((failures + 1))
else
  echo "right, the version script is a dependency of the link"
fi
printf 'V1 { global: zarnStub; zarnStale; local: *; };\n' >"$work/stale.map"
if "$CC" -shared -fPIC -Wl,--no-undefined-version -Wl,--version-script="$work/stale.map" \
  "$work/stub.c" -o "$work/stale.so" >/dev/null 2>&1; then
  echo "this linker does not refuse a stale name: --no-undefined-version is not expected" >&2
elif [[ ";$options;" != *";LINKER:--no-undefined-version;"* ]]; then
  echo "FAULT: the linker refuses stale names with --no-undefined-version, but the library is linked without it: $options" >&2
  failures=$((failures + 1))
else
  echo "right, the library is linked with --no-undefined-version, which refuses stale names here"
fi

# The symbol probe's check: the build's reader passes; a reader that refuses
# the hand-written tables with a warning and exits 0, its one line as it
# was, is not a refusal.
sed -e 's/^\( *\)message(FATAL_ERROR \(.*\))$/\1message(WARNING \2)\n\1return()/' \
  "$source_dir/cmake/ZarnUtilReadProbe.cmake" >"$work/ReadProbeWarns.cmake"
mkdir -p "$work/probe"
probe() {  # [READER]
  cmake -DPROBE="$SYMBOL_PROBE" -DNM="$NM" -DLIBRARY="$LIBRARY" -DWORK="$work/probe" ${1:+-DREADER="$1"} \
    -P "$here/CheckSymbolProbe.cmake"
}
expect "the build's probe reader" passes probe
if grep -q 'message(WARNING' "$work/ReadProbeWarns.cmake"; then
  expect "a reader that refuses with a warning and exits 0" "no-names: not refused in one line" \
    probe "$work/ReadProbeWarns.cmake"
else
  echo "the probe reader has no one-line refusal to turn into a warning: that case is not run" >&2
  failures=$((failures + 1))
fi

# The docs' caller snippets, as Docs.CallerSnippetsCompile builds them, in a
# build of a tree whose every entry is the source tree's but the README: as
# it is, the test passes; with TimeValue::monotonik() in a C++ snippet, it
# fails on that call.
tree=$work/snippet-tree
mkdir -p "$tree"
for entry in "$source_dir"/*; do
  [[ -e $entry && $(basename "$entry") != README.md ]] && ln -s "$entry" "$tree/"
done
cp "$source_dir/README.md" "$tree/README.md"
# The build's generator, flags and GoogleTest, as its own configure had them.
settings=(-DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_FLAGS="${C_FLAGS:-}"
  -DCMAKE_CXX_FLAGS="${CXX_FLAGS:-}" -DZARN_UTIL_GTEST_FROM_SOURCE="${GTEST_FROM_SOURCE:-OFF}")
[[ -z ${GENERATOR:-} ]] || settings+=(-G "$GENERATOR")
[[ -z ${GTEST_SOURCE_DIR:-} ]] || settings+=(-DZARN_UTIL_GTEST_SOURCE_DIR="$GTEST_SOURCE_DIR")
snippets() {
  cmake -S "$tree" -B "$work/snippet-build" "${settings[@]}" \
    -DZARN_UTIL_BUILD_TESTS=ON -DZARN_UTIL_BUILD_BENCHMARKS=OFF -DZARN_UTIL_BUILD_EXAMPLES=OFF \
    >"$work/snippet-configure.log" 2>&1 || {
    cat "$work/snippet-configure.log"
    return 1
  }
  ctest --test-dir "$work/snippet-build" -R '^Docs\.CallerSnippetsCompile$' --no-tests=error --output-on-failure
}
expect "the docs' caller snippets" passes snippets
awk '/^```cpp$/ { block = 1 } /^```$/ { block = 0 }
  block && !done && sub(/TimeValue::monotonic\(\)/, "TimeValue::monotonik()") { done = 1 } { print }' \
  "$source_dir/README.md" >"$tree/README.md"
if grep -q 'TimeValue::monotonik()' "$tree/README.md"; then
  expect "a README snippet that calls TimeValue::monotonik()" "monotonik" snippets
else
  echo "no C++ snippet of the README calls TimeValue::monotonic(): the broken snippet is not made" >&2
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures faults not caught as they should be" >&2
  exit 1
fi
echo "every fault caught"
