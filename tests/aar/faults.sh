#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes each fault that scripts/android-aar.sh and tests/CheckAar.cmake exist
# for, once, and checks that it is refused for that fault: the packing in one
# line that names the file and the fault, writing no archive; the check with
# a line that names both. Each faulty file breaks one rule alone, so that a
# refusal for another reason is not taken for this one. Runs after a good
# archive has been packed and checked.
#   tests/aar/faults.sh PREFIX AAR WORK
# PREFIX holds the four stand-ins' installs, AAR the archive packed from it
# (with android-aar.sh --standin, checked with CheckAar.cmake -DSTANDIN=ON);
# WORK is emptied and used. VERSION and BOOST_INCLUDE_DIR, as CheckAar.cmake
# takes them, come from the environment. Faulty libraries are small stand-ins
# of their own, linked with clang 19 and lld.
set -euo pipefail
: "${VERSION:?the library version, as CheckAar.cmake takes it}" "${BOOST_INCLUDE_DIR:=}"
prefix=$1 aar=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0

# A shared object for TRIPLE with the soname SONAME, then the extra link
# flags: by default as the packing and the check want it at API level 21
# (DT_HASH, the code and the read-only data in one segment) but for its page
# size, which 64-bit stubs give as they need.
stub() {
  local out=$1 triple=$2 soname=$3
  shift 3
  mkdir -p "$(dirname "$out")"
  echo 'int zarnStub(void) { return 0; }' >"$work/stub.c"
  clang-19 --target="$triple" -shared -fPIC -nostdlib -fuse-ld=lld -Wl,-soname,"$soname" -Wl,--hash-style=both \
    -Wl,--no-rosegment "$@" "$work/stub.c" -o "$out"
}
# Libraries that no NDK build may need, each a stub of its own name.
foreign_libraries=(libc++.so.1 libc++abi.so.1 libunwind.so.1 libstdc++.so.6 libgcc_s.so.1)
for name in "${foreign_libraries[@]}"; do
  stub "$work/stubs/$name" x86_64-linux-gnu "$name"
done

# The packing must refuse the prefix as changed by the commands given, in one
# line naming FILE and holding REASON, and write no archive. PACK_OPTIONS and
# OUT, when set, are the packing's options and archive (by default --standin,
# as for the stand-ins' prefix, and a -standin.aar).
refused_packing() {
  local what=$1 file=$2 reason=$3
  shift 3
  local copy=$work/prefix out=${OUT:-$work/out-standin.aar} err
  local -a options=(${PACK_OPTIONS---standin})
  rm -rf "$copy" "$out"
  cp -a "$prefix" "$copy"
  (cd "$copy" && eval "$*")
  file=${file//@OUT@/$out}
  if err=$(bash "$source_dir/scripts/android-aar.sh" --prefix "$copy" "${options[@]}" "$out" 2>&1 >/dev/null); then
    echo "FAULT NOT REFUSED by android-aar.sh: $what" >&2
    failures=$((failures + 1))
  elif [[ -e $out ]]; then
    echo "android-aar.sh refused $what but wrote $out" >&2
    failures=$((failures + 1))
  elif [[ $(printf '%s\n' "$err" | wc -l) != 1 || ($err != *"$copy/$file"* && $err != *"$file"*) ]]; then
    printf 'android-aar.sh refused %s, but not in one line naming %s:\n%s\n' "$what" "$file" "$err" >&2
    failures=$((failures + 1))
  elif [[ $err != *"$reason"* ]]; then
    printf 'android-aar.sh refused %s, but for another fault than "%s":\n%s\n' "$what" "$reason" "$err" >&2
    failures=$((failures + 1))
  else
    echo "refused, $what: $err"
  fi
}

x86=lib/i686-linux-android
arm=lib/arm-linux-androideabi
arm64=lib/aarch64-linux-android
x64=lib/x86_64-linux-android
stub "$work/stubs/versioned/libzarnUtil.so" i686-linux-gnu libzarnUtil.so.1
stub "$work/stubs/4k/libzarnUtil.so" aarch64-linux-gnu libzarnUtil.so -Wl,-z,max-page-size=4096

refused_packing "a library of the wrong machine" "$arm/libzarnUtil.so" "not of armeabi-v7a" \
  "cp -L $x86/libzarnUtil.so $arm/libzarnUtil.so"
refused_packing "a versioned soname" "$x86/libzarnUtil.so" "soname 'libzarnUtil.so.1'" \
  "cp $work/stubs/versioned/libzarnUtil.so $x86/libzarnUtil.so"
refused_packing "4 KB pages on a 64-bit ABI" "$arm64/libzarnUtil.so" "not to 16 KB pages" \
  "cp $work/stubs/4k/libzarnUtil.so $arm64/libzarnUtil.so"
refused_packing "ABIs of different API levels" "$x64/zarnUtil/abi.json" "API level 35, but" \
  "sed -i 's/\"api\": [0-9]*/\"api\": 35/' $x64/zarnUtil/abi.json"
refused_packing "a missing ABI" "$x86/libzarnUtil.so" "no x86 library to pack" "rm $x86/libzarnUtil.so*"
refused_packing "an install without abi.json" "$arm/zarnUtil/abi.json" "records no API level" \
  "rm $arm/zarnUtil/abi.json"
refused_packing "a library built against c++_static" "$arm/zarnUtil/abi.json" "stl is 'c++_static'" \
  "sed -i 's/c++_shared/c++_static/' $arm/zarnUtil/abi.json"
refused_packing "a library built against no STL" "$arm/zarnUtil/abi.json" "stl is 'none'" \
  "sed -i 's/c++_shared/none/' $arm/zarnUtil/abi.json"
refused_packing "ABIs built with different NDKs" "$x64/zarnUtil/abi.json" "NDK r27, but" \
  "sed -i 's/\"ndk\": [0-9]*/\"ndk\": 27/' $x64/zarnUtil/abi.json"
refused_packing "an abi.json that names another ABI" "$arm64/zarnUtil/abi.json" "abi is 'x86_64', not arm64-v8a" \
  "sed -i 's/\"abi\": \"arm64-v8a\"/\"abi\": \"x86_64\"/' $arm64/zarnUtil/abi.json"
stub "$work/stubs/4k-x64/libzarnUtil.so" x86_64-linux-gnu libzarnUtil.so -Wl,-z,max-page-size=4096
refused_packing "4 KB pages on x86_64" "$x64/libzarnUtil.so" "not to 16 KB pages" \
  "cp $work/stubs/4k-x64/libzarnUtil.so $x64/libzarnUtil.so"
# Every ABI at 19, so that no other rule (one level for all) refuses it first.
refused_packing "an API level below 21 in every ABI" "$arm/zarnUtil/abi.json" "API level 19 is below 21" \
  "sed -i 's/\"api\": [0-9]*/\"api\": 19/' $arm/zarnUtil/abi.json $arm64/zarnUtil/abi.json $x86/zarnUtil/abi.json $x64/zarnUtil/abi.json"
stub "$work/stubs/rosegment/libzarnUtil.so" i686-linux-gnu libzarnUtil.so -Wl,--rosegment
refused_packing "a read-only segment apart from the code below API level 30" "$x86/libzarnUtil.so" \
  "read-only, apart from the code" \
  "cp $work/stubs/rosegment/libzarnUtil.so $x86/libzarnUtil.so"
stub "$work/stubs/nohash/libzarnUtil.so" i686-linux-gnu libzarnUtil.so -Wl,--hash-style=gnu
refused_packing "no DT_HASH below API level 23" "$x86/libzarnUtil.so" "no DT_HASH" \
  "cp $work/stubs/nohash/libzarnUtil.so $x86/libzarnUtil.so"
for name in "${foreign_libraries[@]}"; do
  stub "$work/stubs/needs-$name/libzarnUtil.so" x86_64-linux-gnu libzarnUtil.so -Wl,-z,max-page-size=16384 \
    -Wl,--hash-style=both -Wl,--no-as-needed "$work/stubs/$name"
  refused_packing "a dependency on $name" "$x64/libzarnUtil.so" "needs $name," \
    "cp $work/stubs/needs-$name/libzarnUtil.so $x64/libzarnUtil.so"
done
refused_packing "an install without the licence" share/doc/zarnUtil/LICENSE "missing: the archive carries" \
  "rm share/doc/zarnUtil/LICENSE"
# A stand-in's libraries need glibc: packed as a release, or into an archive
# not named as a stand-in's, they are refused.
PACK_OPTIONS="" refused_packing "the stand-ins packed as a release" "$arm/libzarnUtil.so" ".so.6, which is none of" ":"
OUT=$work/zarnUtil.aar refused_packing "a stand-in's archive not named as one" "@OUT@" "name it *-standin.aar" ":"

# A prefix whose ABIs are all built for API level 24, not the stand-ins' 21,
# packs into an archive whose manifest says 24, which the check takes.
copy=$work/prefix-24 out=$work/api-24/zarnUtil-standin.aar
rm -rf "$copy" && cp -a "$prefix" "$copy"
sed -i 's/"api": [0-9]*/"api": 24/' "$copy"/lib/*/zarnUtil/abi.json
if ! err=$(bash "$source_dir/scripts/android-aar.sh" --prefix "$copy" --standin "$out" 2>&1); then
  printf 'android-aar.sh refused a prefix built for API level 24:\n%s\n' "$err" >&2
  failures=$((failures + 1))
elif ! err=$(cmake -DAAR="$out" -DABIS="armeabi-v7a;arm64-v8a;x86;x86_64" -DVERSION="$VERSION" -DSTANDIN=ON \
  -DHEADERS="$source_dir/include/zarn/util" -DBOOST_INCLUDE_DIR="$BOOST_INCLUDE_DIR" -DLICENSE="$source_dir/LICENSE" \
  -P "$source_dir/tests/CheckAar.cmake" 2>&1); then
  printf 'CheckAar.cmake failed on the archive packed at API level 24:\n%s\n' "$err" >&2
  failures=$((failures + 1))
else
  echo "packed and checked, all ABIs at API level 24: the manifest's minimum SDK is theirs"
fi

# The check must fail on the archive as changed by the commands given (run
# in its unpacked folder), in a line that names FILE and holds REASON.
module=prefab/modules/zarnUtil
failed_check() {
  local what=$1 file=$2 reason=$3
  shift 3
  local tree=$work/tree out=$work/check/zarnUtil.aar err
  rm -rf "$tree" "$work/check"
  mkdir -p "$tree" "$work/check"
  (cd "$tree" && cmake -E tar xf "$aar" && eval "$*" &&
    cmake -E tar cf "$out" --format=zip -- *)
  if err=$(cmake -DAAR="$out" -DABIS="armeabi-v7a;arm64-v8a;x86;x86_64" -DVERSION="$VERSION" -DSTANDIN="${STANDIN-ON}" \
    -DHEADERS="$source_dir/include/zarn/util" -DBOOST_INCLUDE_DIR="$BOOST_INCLUDE_DIR" -DLICENSE="$source_dir/LICENSE" \
    -P "$source_dir/tests/CheckAar.cmake" 2>&1); then
    echo "FAULT NOT CAUGHT by CheckAar.cmake: $what" >&2
    failures=$((failures + 1))
  elif ! grep -F "$file" <<<"$err" | grep -qF "$reason"; then
    printf 'CheckAar.cmake failed on %s, but without a line naming %s and "%s":\n%s\n' "$what" "$file" \
      "$reason" "$err" >&2
    failures=$((failures + 1))
  else
    echo "caught, $what: $(grep -F "$file" <<<"$err" | grep -F -m1 "$reason" | sed 's/^ *//')"
  fi
}

stub "$work/stubs/4k64/libzarnUtil.so" x86_64-linux-gnu libzarnUtil.so -Wl,-z,max-page-size=4096
lib=$module/libs/android
failed_check "a versioned soname" "$lib.x86/libzarnUtil.so" "soname 'libzarnUtil.so.1'" \
  "cp $work/stubs/versioned/libzarnUtil.so $lib.x86/libzarnUtil.so"
for name in "${foreign_libraries[@]}"; do
  failed_check "a dependency on $name" "$lib.x86_64/libzarnUtil.so" "needs $name," \
    "cp $work/stubs/needs-$name/libzarnUtil.so $lib.x86_64/libzarnUtil.so"
done
STANDIN=OFF failed_check "the stand-ins checked as a release" "$lib.armeabi-v7a/libzarnUtil.so" "needs libc.so.6," ":"
# Every ABI and the manifest at 19, so that only the rule of 21 is broken.
failed_check "an API level below 21 in every ABI and the manifest" "$lib.armeabi-v7a/abi.json" \
  "API level 19 is below 21" \
  "sed -i 's/\"api\": [0-9]*/\"api\": 19/' $lib.armeabi-v7a/abi.json $lib.arm64-v8a/abi.json $lib.x86/abi.json $lib.x86_64/abi.json &&
  sed -i 's/minSdkVersion=\"[0-9]*\"/minSdkVersion=\"19\"/' AndroidManifest.xml"
failed_check "a read-only segment apart from the code below API level 30" "$lib.x86/libzarnUtil.so" \
  "read-only, apart from the code" \
  "cp $work/stubs/rosegment/libzarnUtil.so $lib.x86/libzarnUtil.so"
failed_check "a static library's abi.json" "$lib.x86/abi.json" "static is 'ON', not 'OFF'" \
  "sed -i 's/\"static\": false/\"static\": true/' $lib.x86/abi.json"
failed_check "no DT_HASH below API level 23" "$lib.x86/libzarnUtil.so" "no DT_HASH" \
  "cp $work/stubs/nohash/libzarnUtil.so $lib.x86/libzarnUtil.so"
failed_check "a library of the wrong machine" "$lib.armeabi-v7a/libzarnUtil.so" "not a ELF32 ARM library" \
  "cp $lib.x86/libzarnUtil.so $lib.armeabi-v7a/libzarnUtil.so"
failed_check "4 KB pages on a 64-bit ABI" "$lib.x86_64/libzarnUtil.so" "not to 16 KB pages" \
  "cp $work/stubs/4k64/libzarnUtil.so $lib.x86_64/libzarnUtil.so"
failed_check "a minimum SDK other than the API level" AndroidManifest.xml "minSdkVersion '35', but" \
  "sed -i 's/minSdkVersion=\"[0-9]*\"/minSdkVersion=\"35\"/' AndroidManifest.xml"
failed_check "a header that does not compile alone" "$module/include/zarn/util/TimeValue.h" "NoSuchHeader.h" \
  "sed -i '0,/#include/s//#include <zarn\/util\/NoSuchHeader.h>\n#include/' $module/include/zarn/util/TimeValue.h"
failed_check "a library in the wrong folder" "$lib.x86/libzarnUtil.so" "libzarnUtil.so: missing" \
  "mkdir $lib.x86/lib && mv $lib.x86/libzarnUtil.so $lib.x86/lib/"
failed_check "a second copy in jni/" jni/x86/libzarnUtil.so "a second copy of a library outside prefab/" \
  "mkdir -p jni/x86 && cp $lib.x86/libzarnUtil.so jni/x86/"
failed_check "a library built against c++_static" "$lib.x86/abi.json" "stl is 'c++_static'" \
  "sed -i 's/c++_shared/c++_static/' $lib.x86/abi.json"
failed_check "ABIs of different API levels" "$lib.arm64-v8a/abi.json" "API level 24, other ABIs 21" \
  "sed -i 's/\"api\": [0-9]*/\"api\": 24/' $lib.arm64-v8a/abi.json"
failed_check "a header that warns" "$module/include/zarn/util/Deletable.h" "unused variable" \
  "sed -i '0,/^namespace zarn {/s//inline int zarnWarns(int x) { int unused; return x; }\nnamespace zarn {/' $module/include/zarn/util/Deletable.h"
failed_check "a C header that is C++ only" "$module/include/zarn/util/TimeValueC.h" "does not compile alone as C99" \
  "sed -i '0,/^#ifdef __cplusplus/s//namespace zarn_cxx_only {}\n#ifdef __cplusplus/' $module/include/zarn/util/TimeValueC.h"
failed_check "a folder for an ABI not asked for" "$module/libs" "ABIs not asked for: android.riscv64" \
  "cp -R $lib.x86 $lib.riscv64"
failed_check "an archive without the licence" LICENSE "LICENSE: missing" "rm LICENSE"
failed_check "another licence text" LICENSE "not the text of" "echo 'All rights reserved.' >LICENSE"

if ((failures)); then
  echo "$failures faults not refused as they should be" >&2
  exit 1
fi
echo "every fault refused"
