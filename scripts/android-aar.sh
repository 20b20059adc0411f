#!/usr/bin/env bash
# Packs the library's installs for Android's ABIs into an Android archive
# (AAR) holding a Prefab package, which the Android Gradle plugin consumes
# with `buildFeatures { prefab true }`: find_package(zarnUtil CONFIG) then
# gives the target zarnUtil::zarnUtil. The libraries also go to jni/<abi>/,
# from where Gradle packs them into the APK.
#
#   scripts/android-aar.sh --prefix PREFIX [--ndk MAJOR] [--api LEVEL]
#                          [--stl c++_shared] [--layout-only] OUTPUT.aar [ABI[=LIBDIR]]...
#
# PREFIX is the one prefix that `cmake --install` filled for every ABI (the
# android-* presets install each ABI's library into lib/<NDK triple>). Each
# ABI may name its library folder, relative to PREFIX; without any ABI the
# four of the android-* presets are packed from their default folders.
# --ndk is the NDK's major version (default: read from $ANDROID_NDK), --api
# the minimum API level (default 21, as the presets build), --stl the STL the
# library was built against (default c++_shared, the presets' choice).
# --layout-only accepts libraries that are not Android's (a Linux stand-in's
# versioned soname), for checking the archive's layout only: such an archive
# is not for an app.
set -euo pipefail

usage() {
  sed -n "8,9p" "$0" | sed 's/^# *//' >&2
  exit 2
}

prefix="" ndk="" api=21 stl=c++_shared layout_only=false
while (($#)); do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --ndk) ndk=$2; shift 2 ;;
    --api) api=$2; shift 2 ;;
    --stl) stl=$2; shift 2 ;;
    --layout-only) layout_only=true; shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
(($# >= 1)) && [[ -n $prefix ]] || usage
output=$1
shift
specs=("$@")
((${#specs[@]})) || specs=(armeabi-v7a arm64-v8a x86 x86_64)

if [[ -z $ndk ]]; then
  [[ -n ${ANDROID_NDK:-} && -r $ANDROID_NDK/source.properties ]] || {
    echo "give the NDK's major version with --ndk, or set ANDROID_NDK" >&2
    exit 2
  }
  ndk=$(sed -n 's/^Pkg\.Revision *= *\([0-9]*\).*/\1/p' "$ANDROID_NDK/source.properties")
fi
for number in "$ndk" "$api"; do
  [[ $number =~ ^[0-9]+$ ]] || { echo "not a number: $number" >&2; exit 2; }
done
case $stl in
  c++_shared | c++_static | none | system) ;;
  *) echo "unknown STL $stl" >&2; exit 2 ;;
esac

# The library folder of the NDK's toolchain for an ABI.
default_libdir() {
  case $1 in
    armeabi-v7a) echo lib/arm-linux-androideabi ;;
    arm64-v8a) echo lib/aarch64-linux-android ;;
    x86) echo lib/i686-linux-android ;;
    x86_64) echo lib/x86_64-linux-android ;;
    riscv64) echo lib/riscv64-linux-android ;;
    *) echo "unknown Android ABI $1" >&2; return 1 ;;
  esac
}

version=$(sed -n 's/^Version: *//p' "$(find "$prefix" -name zarnUtil.pc | head -n1)")
[[ -n $version ]] || { echo "no zarnUtil.pc in $prefix: is it an install prefix?" >&2; exit 1; }
[[ -d $prefix/include/zarn/util ]] || { echo "no headers in $prefix/include/zarn/util" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module=$work/prefab/modules/zarnUtil
mkdir -p "$module/include" "$work/META-INF/com/android/build/gradle"
cp -R "$prefix/include/zarn" "$module/include/"

for spec in "${specs[@]}"; do
  abi=${spec%%=*}
  if [[ $spec == *=* ]]; then libdir=${spec#*=}; else libdir=$(default_libdir "$abi"); fi
  default_libdir "$abi" >/dev/null
  lib=$prefix/$libdir/libzarnUtil.so
  [[ -e $lib ]] || { echo "$abi: no $lib" >&2; exit 1; }
  soname=$(readelf -dW "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  if [[ $soname != libzarnUtil.so ]] && ! $layout_only; then
    echo "$abi: $lib has the soname '$soname', not libzarnUtil.so: it is not an Android build" >&2
    exit 1
  fi
  dest=$module/libs/android.$abi
  mkdir -p "$dest" "$work/jni/$abi"
  cp -L "$lib" "$dest/libzarnUtil.so"
  cp -L "$lib" "$work/jni/$abi/libzarnUtil.so"
  cat >"$dest/abi.json" <<JSON
{
  "abi": "$abi",
  "api": $api,
  "ndk": $ndk,
  "stl": "$stl",
  "static": false
}
JSON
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
(cd "$work" && cmake -E tar cf "$output" --format=zip AndroidManifest.xml classes.jar META-INF prefab jni)
$layout_only && echo "$output: for checking the layout only (libraries not built for Android)"
echo "$output: zarnUtil $version for ${specs[*]%%=*} (API $api, NDK r$ndk, $stl)"
