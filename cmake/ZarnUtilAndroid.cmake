# SPDX-License-Identifier: MIT
# What a build for Android adds: the NDK's toolchain (ANDROID) or a stand-in
# for it (cmake/toolchains/android-standin.cmake). Included after the library
# target is made. Sets ZARN_UTIL_ANDROID_TARGET_ABI to the ABI, empty for
# every other target, and with it:
#   - 64-bit ABIs' LOAD segments aligned to 16 KB, for devices with 16 KB
#     pages (the NDK's clang does so from r28 on; older ones and an
#     add_subdirectory() into an app's build get it here too);
#   - ZARN_UTIL_ANDROID_API, the API level, empty when it is unknown;
#   - ZARN_UTIL_ANDROID_ABI_JSON, the Prefab abi.json of this build (ABI, API
#     level, the NDK's major version, STL), which the install puts beside
#     the library for scripts/android-aar.sh; none when the API level is
#     unknown or below 21.
# (Below API level 23 the NDK's clang links DT_HASH beside DT_GNU_HASH, which
# loaders before Android 6.0 need; the archive's check reads it.)

# Stores the NDK's major version in OUT: from VERSION (CMAKE_ANDROID_NDK_VERSION,
# "28.0.13004108"), else from the Pkg.Revision of the first of the NDK
# folders given that has a source.properties; empty if neither gives one.
function(zarn_util_ndk_major out version)
  string(REGEX MATCH "^[0-9]+" major "${version}")
  if(NOT major)
    foreach(dir IN LISTS ARGN)
      if(dir AND EXISTS "${dir}/source.properties")
        file(STRINGS "${dir}/source.properties" revision REGEX "^Pkg\\.Revision *=")
        string(REGEX MATCH "= *([0-9]+)" _ "${revision}")
        set(major "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${major}" PARENT_SCOPE)
endfunction()
# Stores the API level in OUT, and in PROBLEM why there is none to record:
# ANDROID_PLATFORM_LEVEL (LEVEL), which both of the NDK's toolchain paths set
# (the legacy one, the default, leaves CMAKE_SYSTEM_VERSION at 1), else
# CMAKE_SYSTEM_VERSION (SYSTEM_VERSION) as CMake's own Android support sets
# it, else CMAKE_ANDROID_API (ANDROID_API), from which that support takes
# it. The NDK's oldest level is 21.
function(zarn_util_android_api out problem level system_version android_api)
  set(api "${level}")
  if(NOT api MATCHES "^[0-9]+$" AND system_version MATCHES "^[0-9]+$" AND NOT system_version EQUAL 1)
    set(api "${system_version}")
  endif()
  if(NOT api MATCHES "^[0-9]+$" AND android_api MATCHES "^[0-9]+$")
    set(api "${android_api}")
  endif()
  set(why "")
  if(NOT api MATCHES "^[0-9]+$")
    set(why "the API level is unknown (ANDROID_PLATFORM_LEVEL '${level}', \
CMAKE_SYSTEM_VERSION '${system_version}', CMAKE_ANDROID_API '${android_api}')")
  elseif(api LESS 21)
    set(why "API level ${api} is below 21, the NDK's oldest")
  endif()
  set(${out} "${api}" PARENT_SCOPE)
  set(${problem} "${why}" PARENT_SCOPE)
endfunction()

# Stores in OUT the Prefab abi.json of a build for ABI with the NDK's major
# version NDK and the STL, at the API level that ANDROID_PLATFORM_LEVEL,
# CMAKE_SYSTEM_VERSION and CMAKE_ANDROID_API give; stores nothing, and the
# reason in PROBLEM, when there is no level to record.
function(zarn_util_android_abi_json out problem abi ndk stl)
  zarn_util_android_api(api why "${ANDROID_PLATFORM_LEVEL}" "${CMAKE_SYSTEM_VERSION}" "${CMAKE_ANDROID_API}")
  set(json "")
  if(NOT why)
    set(json "{\n  \"abi\": \"${abi}\",\n  \"api\": ${api},\n  \"ndk\": ${ndk},\n  \"stl\": \"${stl}\",\n  \"static\": false\n}\n")
  endif()
  set(${out} "${json}" PARENT_SCOPE)
  set(${problem} "${why}" PARENT_SCOPE)
endfunction()

# In script mode, for tests: cmake -DNDK=DIR [-DVERSION=V] -P ZarnUtilAndroid.cmake
# prints the NDK's major version; -DLEVEL=L -DSYSTEM_VERSION=V
# [-DANDROID_API=A] prints the API level, or why there is none; -DABI=ABI
# -DNDK_MAJOR=N -DSTL=S with ANDROID_PLATFORM_LEVEL, CMAKE_SYSTEM_VERSION and
# CMAKE_ANDROID_API as a build sets them prints the abi.json it writes, or
# why it writes none.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(DEFINED ABI)
    zarn_util_android_abi_json(json why "${ABI}" "${NDK_MAJOR}" "${STL}")
    if(why)
      message("${why}")
    else()
      message("${json}")
    endif()
  elseif(DEFINED LEVEL OR DEFINED SYSTEM_VERSION)
    zarn_util_android_api(api why "${LEVEL}" "${SYSTEM_VERSION}" "${ANDROID_API}")
    if(why)
      message("${why}")
    else()
      message("${api}")
    endif()
  else()
    zarn_util_ndk_major(major "${VERSION}" "${NDK}")
    message("${major}")
  endif()
  return()
endif()

set(ZARN_UTIL_ANDROID_TARGET_ABI "")
set(ZARN_UTIL_ANDROID_ABI_JSON "")
set(ZARN_UTIL_ANDROID_API "")
if(ANDROID)
  set(ZARN_UTIL_ANDROID_TARGET_ABI "${CMAKE_ANDROID_ARCH_ABI}")
  if(NOT ZARN_UTIL_ANDROID_TARGET_ABI)
    set(ZARN_UTIL_ANDROID_TARGET_ABI "${ANDROID_ABI}")
  endif()
  zarn_util_ndk_major(zarn_ndk "${CMAKE_ANDROID_NDK_VERSION}" "${CMAKE_ANDROID_NDK}" "${ANDROID_NDK}")
  set(zarn_stl "${ANDROID_STL}")
  if(NOT zarn_stl)
    set(zarn_stl "${CMAKE_ANDROID_STL_TYPE}")
  endif()
elseif(ZARN_UTIL_ANDROID_STANDIN)
  # The stand-in's toolchain names its ABI; its C++ runtime is the one of
  # LLVM 19, which NDK r28 ships, shared.
  set(ZARN_UTIL_ANDROID_TARGET_ABI "${ZARN_UTIL_ANDROID_STANDIN}")
  set(zarn_ndk 28)
  set(zarn_stl c++_shared)
endif()
if(NOT ZARN_UTIL_ANDROID_TARGET_ABI)
  return()
endif()
zarn_util_android_abi_json(zarn_json zarn_api_problem "${ZARN_UTIL_ANDROID_TARGET_ABI}" "${zarn_ndk}"
                           "${zarn_stl}")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  target_link_options(zarnUtil PRIVATE "LINKER:-z,max-page-size=16384")
endif()

if(zarn_api_problem)
  file(REMOVE ${PROJECT_BINARY_DIR}/android/abi.json)
  message(WARNING "zarnUtil: building for Android ${ZARN_UTIL_ANDROID_TARGET_ABI}, but ${zarn_api_problem}: "
                  "the install has no abi.json, and scripts/android-aar.sh will refuse it.")
elseif(zarn_ndk MATCHES "^[0-9]+$" AND zarn_stl)
  set(ZARN_UTIL_ANDROID_ABI_JSON ${PROJECT_BINARY_DIR}/android/abi.json)
  file(CONFIGURE OUTPUT ${ZARN_UTIL_ANDROID_ABI_JSON} CONTENT "${zarn_json}" @ONLY)
  string(JSON ZARN_UTIL_ANDROID_API GET "${zarn_json}" api)
  message(STATUS "zarnUtil: Android ${ZARN_UTIL_ANDROID_TARGET_ABI}, API ${ZARN_UTIL_ANDROID_API}, "
                 "NDK r${zarn_ndk}, ${zarn_stl}")
else()
  file(REMOVE ${PROJECT_BINARY_DIR}/android/abi.json)
  message(WARNING "zarnUtil: building for Android ${ZARN_UTIL_ANDROID_TARGET_ABI}, but the NDK's "
                  "version ('${zarn_ndk}') or the STL ('${zarn_stl}') is unknown: the install has no "
                  "abi.json, and scripts/android-aar.sh will refuse it.")
endif()
