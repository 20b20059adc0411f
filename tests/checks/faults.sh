#!/usr/bin/env bash
# Makes each fault that the build's own checks exist for, once, and checks
# that it is caught: the page-alignment, no-call and no-export checks on
# small binaries built here, the pkg-config file's paths, the reading of the
# NDK's version, and the version script's place in the library's link.
#   tests/checks/faults.sh WORK
# The environment gives the tools and this build's facts: CC, CXX, READELF,
# OBJDUMP, NM, and LINK_FACTS, the file in which the build wrote the
# library's link options and dependencies.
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
if "$OBJDUMP" -d "$work/calls.o" | grep -q '<zarnColdCall.cold>:'; then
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

# The pkg-config file: its include path for relative and absolute install
# folders, read back by pkg-config.
pc() {  # LIBDIR INCLUDEDIR PREFIX
  local dest=$work/pc
  rm -rf "$dest" && mkdir -p "$dest"
  cmake -DZARN_PC_TEMPLATE="$source_dir/cmake/zarnUtil.pc.in" -DZARN_PC_LIBDIR="$1" \
    -DZARN_PC_INCLUDEDIR="$2" -DZARN_PC_DESCRIPTION=test -DZARN_PC_VERSION=1 -DZARN_PC_WORK="$dest" \
    -DCMAKE_INSTALL_PREFIX="$3" -P "$source_dir/cmake/ZarnUtilWritePkgConfig.cmake" >/dev/null
  local file
  file=$(find "$3" "$1" -name zarnUtil.pc 2>/dev/null | head -n1)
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
# CMAKE_SYSTEM_VERSION, and none, or one below 21, refused with the reason.
for case in "the legacy toolchain file|21|1|21" "CMake's own Android support||24|24" \
  "no level but CMAKE_SYSTEM_VERSION 1||1|the API level is unknown" "API level 19|19|1|19 is below 21"; do
  IFS='|' read -r what level system want <<<"$case"
  got=$(cmake -DLEVEL="$level" -DSYSTEM_VERSION="$system" -P "$source_dir/cmake/ZarnUtilAndroid.cmake" 2>&1)
  if [[ $got != "$want" && ( $want =~ ^[0-9]+$ || $got != *"$want"* ) ]]; then
    echo "FAULT: the API level for $what is '$got', not '$want'" >&2
    failures=$((failures + 1))
  else
    echo "right, the API level for $what: $got"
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

if ((failures)); then
  echo "$failures faults not caught as they should be" >&2
  exit 1
fi
echo "every fault caught"
