#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the library's installs for Android's ABIs into an Android archive
# (AAR) holding a Prefab package, which the Android Gradle plugin consumes
# with `buildFeatures { prefab = true }`: find_package(zarnUtil CONFIG) then
# gives the target zarnUtil::zarnUtil, and the plugin packs each ABI's
# library into the app. Each library is in the archive once, in the Prefab
# package.
#
#   scripts/android-aar.sh --prefix PREFIX [--standin] [--layout-only] OUTPUT.aar [ABI[=LIBDIR]]...
#
# PREFIX is the one prefix that `cmake --install` filled for every ABI: each
# ABI's library in lib/<the NDK's triple>, beside it zarnUtil/abi.json, which
# the build wrote from its own settings (ABI, API level, the NDK's major
# version, STL), and the licence in share/doc/zarnUtil/LICENSE, which the
# archive holds at its root (LICENSE). Each ABI may name its library folder,
# relative to PREFIX; without any ABI the four of the NDK are packed from
# their default folders.
# The archive's minimum SDK is the builds' API level.
#
# Each library must be one an app can load: the ELF machine of its ABI, the
# soname libzarnUtil.so, 16 KB pages on 64-bit ABIs, DT_HASH below API level
# 23, below API level 30 the code and the read-only data in one LOAD
# segment, nothing needed but the NDK's libc.so, libm.so, libdl.so and
# libc++_shared.so, built against c++_shared, and every ABI for the same API
# level (21 or later) and NDK. Anything else is refused in one line that
# names the file, and no archive is written.
# --standin packs the stand-ins' builds (tests only): their libraries need
# glibc (libc.so.6, libm.so.6, libdl.so.2, its loader), so the archive can
# never load on a device, and its name must end in -standin.aar. A release
# archive comes only from builds with the NDK itself.
# --layout-only accepts a versioned soname (a Linux build's), for checking the
# archive's layout only: such an archive is not for an app.
set -euo pipefail

usage() {
  sed -n "s/^# *\(scripts\/android-aar.sh --prefix .*\)$/usage: \1/p" "$0" >&2
  exit 2
}

prefix="" layout_only=false standin=false
while (($#)); do
  case $1 in
    --prefix) (($# >= 2)) || usage; prefix=$2; shift 2 ;;
    --layout-only) layout_only=true; shift ;;
    --standin) standin=true; shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
(($# >= 1)) && [[ -n $prefix ]] || usage
output=$1
shift
specs=("$@")
((${#specs[@]})) || specs=(armeabi-v7a arm64-v8a x86 x86_64)

refuse() {
  echo "android-aar.sh: $*" >&2
  exit 1
}
if $standin && [[ $output != *-standin.aar ]]; then
  refuse "$output: a stand-in's archive cannot load on a device; name it *-standin.aar"
fi

# What a library may need: the NDK's libraries, and on the stand-ins glibc's
# names for them.
allowed_needed="libc.so libm.so libdl.so libc++_shared.so"
$standin && allowed_needed+=" libc.so.6 libm.so.6 libdl.so.2 ld-linux.so.2 ld-linux-armhf.so.3 ld-linux-aarch64.so.1 ld-linux-x86-64.so.2"

# The library folder of the NDK's toolchain for an ABI, and the ELF class and
# machine of its libraries, as readelf -h names them.
default_libdir() {
  case $1 in
    armeabi-v7a) echo lib/arm-linux-androideabi ;;
    arm64-v8a) echo lib/aarch64-linux-android ;;
    x86) echo lib/i686-linux-android ;;
    x86_64) echo lib/x86_64-linux-android ;;
    *) return 1 ;;
  esac
}
elf_kind() {
  case $1 in
    armeabi-v7a) echo "ELF32 ARM" ;;
    arm64-v8a) echo "ELF64 AArch64" ;;
    x86) echo "ELF32 Intel 80386" ;;
    x86_64) echo "ELF64 Advanced Micro Devices X86-64" ;;
  esac
}

# Prints a member of the abi.json that the install wrote (one member a line).
json_member() {
  sed -n "s/^ *\"$2\": *\"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\} *$/\1/p" "$1"
}

pc=$(find "$prefix" -name zarnUtil.pc -print -quit 2>/dev/null)
[[ -n $pc ]] || refuse "$prefix: no zarnUtil.pc: not an install prefix"
version=$(sed -n 's/^Version: *//p' "$pc")
[[ -n $version ]] || refuse "$pc: no Version"
[[ -d $prefix/include/zarn/util ]] || refuse "$prefix/include/zarn/util: missing (no headers installed)"
licence=$prefix/share/doc/zarnUtil/LICENSE
[[ -f $licence ]] || refuse "$licence: missing: the archive carries the licence that the install holds"

api="" ndk="" api_from="" abis=() libs=() jsons=()
for spec in "${specs[@]}"; do
  abi=${spec%%=*}
  default=$(default_libdir "$abi") || refuse "$abi: not an ABI of the NDK (armeabi-v7a, arm64-v8a, x86, x86_64)"
  if [[ $spec == *=* ]]; then libdir=${spec#*=}; else libdir=$default; fi
  lib=$prefix/$libdir/libzarnUtil.so
  json=$prefix/$libdir/zarnUtil/abi.json
  [[ -e $lib ]] || refuse "$lib: missing, so there is no $abi library to pack"
  [[ -e $json ]] || refuse "$json: missing: the $abi install records no API level or NDK (was it built for Android?)"

  read -r class machine < <(readelf -hW "$lib" 2>/dev/null |
    sed -n -e 's/^ *Class: *\(.*\)$/\1/p' -e 's/^ *Machine: *\(.*\)$/\1/p' | paste -sd' ') || true
  [[ "$class $machine" == "$(elf_kind "$abi")" ]] ||
    refuse "$lib: a library of ${class:-no ELF class} ${machine:-}, not of $abi ($(elf_kind "$abi"))"
  soname=$(readelf -dW "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  if [[ $soname != libzarnUtil.so ]] && ! $layout_only; then
    refuse "$lib: soname '${soname}', not libzarnUtil.so: Android loads a library by its file name"
  fi
  if [[ $abi == *64* ]]; then
    small=""
    while read -r align; do
      ((align >= 16384)) || { small=$align; break; }
    done < <(readelf -lW "$lib" | awk '$1 == "LOAD" { print $NF }')
    [[ -z $small ]] || refuse "$lib: a LOAD segment aligned to $small, not to 16 KB pages (0x4000), which 64-bit devices may have"
  fi

  [[ $(json_member "$json" abi) == "$abi" ]] || refuse "$json: abi is '$(json_member "$json" abi)', not $abi"
  [[ $(json_member "$json" stl) == c++_shared ]] ||
    refuse "$json: stl is '$(json_member "$json" stl)': the library's C++ interface needs c++_shared"
  this_api=$(json_member "$json" api) this_ndk=$(json_member "$json" ndk)
  [[ $this_api =~ ^[0-9]+$ && $this_ndk =~ ^[0-9]+$ ]] || refuse "$json: no numeric api and ndk"
  ((this_api >= 21)) || refuse "$json: API level $this_api is below 21, the NDK's oldest"
  while read -r needed; do
    [[ " $allowed_needed " == *" $needed "* ]] ||
      refuse "$lib: needs $needed, which is none of $allowed_needed"
  done < <(readelf -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # grep -q reads a variable, not a pipe: its early exit would end readelf
  # with SIGPIPE, which pipefail turns into a refusal of a sound library.
  dynamic=$(readelf -dW "$lib")
  if ((this_api < 23)) && ! grep -q '(HASH)' <<<"$dynamic"; then
    refuse "$lib: no DT_HASH, which loaders before API level 23 need, for API level $this_api"
  fi
  # The flags of each LOAD segment: "R" alone is read-only data apart from
  # the code.
  if ((this_api < 30)) && readelf -lW "$lib" | awk '$1 == "LOAD" && $7 == "R" && $8 ~ /^0x/ { found = 1 } END { exit !found }'; then
    refuse "$lib: a LOAD segment that is read-only, apart from the code, at API level $this_api: below 30 the NDK links the code and the read-only data into one (--no-rosegment)"
  fi
  if [[ -z $api ]]; then
    api=$this_api ndk=$this_ndk api_from=$json
  elif [[ $this_api != "$api" ]]; then
    refuse "$json: API level $this_api, but $api_from has $api: every ABI must be built for the same one"
  elif [[ $this_ndk != "$ndk" ]]; then
    refuse "$json: NDK r$this_ndk, but $api_from has r$ndk: every ABI must be built with the same one"
  fi
  abis+=("$abi") libs+=("$lib") jsons+=("$json")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module=$work/prefab/modules/zarnUtil
mkdir -p "$module/include" "$work/META-INF/com/android/build/gradle"
cp -R "$prefix/include/zarn" "$module/include/"
cp "$licence" "$work/LICENSE"
for i in "${!abis[@]}"; do
  dest=$module/libs/android.${abis[i]}
  mkdir -p "$dest"
  cp -L "${libs[i]}" "$dest/libzarnUtil.so"
  cp "${jsons[i]}" "$dest/abi.json"
done

cat >"$work/prefab/prefab.json" <<JSON
{
  "schema_version": 2,
  "name": "zarnUtil",
  "version": "$version",
  "dependencies": []
}
JSON
cat >"$module/module.json" <<JSON
{
  "export_libraries": [],
  "library_name": "libzarnUtil"
}
JSON
cat >"$work/AndroidManifest.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="org.zarn.util">
  <uses-sdk android:minSdkVersion="$api" />
</manifest>
XML
printf 'aarFormatVersion=1.0\naarMetadataVersion=1.0\n' \
  >"$work/META-INF/com/android/build/gradle/aar-metadata.properties"
# An AAR has a classes.jar, here without classes.
mkdir -p "$work/jar/META-INF"
printf 'Manifest-Version: 1.0\n' >"$work/jar/META-INF/MANIFEST.MF"
(cd "$work/jar" && cmake -E tar cf ../classes.jar --format=zip META-INF)
rm -rf "$work/jar"

mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
rm -f "$output"
(cd "$work" && cmake -E tar cf "$output" --format=zip AndroidManifest.xml LICENSE classes.jar META-INF prefab)
$layout_only && echo "$output: for checking the layout only (a library with a versioned soname is not for an app)"
$standin && echo "$output: packed from stand-ins, for tests only: its libraries need glibc and load on no device"
echo "$output: zarnUtil $version for ${abis[*]} (API $api, NDK r$ndk, c++_shared)"
