# SPDX-License-Identifier: MIT
# Reads an Android archive made by scripts/android-aar.sh as an app's build
# would take it: Prefab's documented layout and metadata, each library once
# (in the Prefab package, not also in jni/), and for each ABI a library that
# Android can load: its soname, the machine of its ABI, 16 KB pages on 64-bit
# ABIs, DT_HASH below API level 23, below API level 30 the code and the
# read-only data in one LOAD segment, and nothing needed but the NDK's
# libc.so, libm.so, libdl.so and libc++_shared.so (with -DSTANDIN=ON, for an
# archive packed from the stand-ins, also glibc's names for the C library and
# its loader). The API level is 21 or later, the same for every ABI, and the
# manifest's minimum SDK; every public header
# compiles alone against the archive's include/ (the C headers as C99 and as
# C++, the C++ headers with Boost's headers given). Every fault names its file.
#   cmake -DAAR=zarnUtil.aar -DABIS="armeabi-v7a;arm64-v8a;x86;x86_64"
#         -DVERSION=1.2.0 -DHEADERS=include/zarn/util [-DBOOST_INCLUDE_DIR=DIR]
#         [-DSTANDIN=ON] [-DREADELF=readelf] [-DCC=cc] [-DCXX=c++] [-DLICENSE=LICENSE] -P CheckAar.cmake
# The archive holds the licence at its root (LICENSE): with -DLICENSE, the
# text of that file.
cmake_policy(VERSION 3.25)
get_filename_component(AAR "${AAR}" ABSOLUTE)
foreach(tool READELF:readelf CC:cc CXX:c++)
  string(REPLACE ":" ";" tool "${tool}")
  list(GET tool 0 var)
  list(GET tool 1 default)
  if(NOT ${var})
    set(${var} ${default})
  endif()
endforeach()

set(faults "")
macro(fault)
  string(JOIN "" text ${ARGN})
  list(APPEND faults "${text}")
endmacro()

get_filename_component(root "${AAR}" DIRECTORY)
set(root "${root}/aar-check")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${AAR}" WORKING_DIRECTORY "${root}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${AAR} is not a zip archive")
endif()

# Reads a JSON file and checks one member: EXPECTED is a value, or TYPE:NAME
# for a member that must have that JSON type.
function(check_json file member expected)
  if(NOT EXISTS "${root}/${file}")
    set(faults "${faults};${file}: missing" PARENT_SCOPE)
    return()
  endif()
  file(READ "${root}/${file}" json)
  string(JSON type ERROR_VARIABLE error TYPE "${json}" ${member})
  if(error)
    set(faults "${faults};${file}: ${error}" PARENT_SCOPE)
    return()
  endif()
  if(expected MATCHES "^TYPE:(.*)$")
    if(NOT type STREQUAL CMAKE_MATCH_1)
      set(faults "${faults};${file}: ${member} is ${type}, not ${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
    return()
  endif()
  string(JSON value GET "${json}" ${member})
  if(NOT value STREQUAL expected)
    set(faults "${faults};${file}: ${member} is '${value}', not '${expected}'" PARENT_SCOPE)
  endif()
endfunction()

function(readelf out option file)
  execute_process(COMMAND ${READELF} -W ${option} "${root}/${file}" OUTPUT_VARIABLE text
                  ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(faults "${faults};${file}: ${READELF} ${option} failed: ${error}" PARENT_SCOPE)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(file AndroidManifest.xml LICENSE classes.jar META-INF/com/android/build/gradle/aar-metadata.properties)
  if(NOT EXISTS "${root}/${file}")
    fault("${file}: missing")
  endif()
endforeach()
if(LICENSE AND EXISTS "${root}/LICENSE")
  file(READ "${LICENSE}" expected)
  file(READ "${root}/LICENSE" found)
  if(NOT found STREQUAL expected)
    fault("LICENSE: not the text of ${LICENSE}")
  endif()
endif()

# Each library once: the Android Gradle plugin packs Prefab's libraries into
# the app, and stops on a second copy in jni/ ("2 files found with path
# 'lib/<abi>/libzarnUtil.so'").
file(GLOB_RECURSE extra RELATIVE "${root}" "${root}/jni/*" "${root}/lib/*")
foreach(file IN LISTS extra)
  fault("${file}: a second copy of a library outside prefab/, which Gradle refuses")
endforeach()

set(module prefab/modules/zarnUtil)
check_json(prefab/prefab.json schema_version 2)
check_json(prefab/prefab.json name zarnUtil)
check_json(prefab/prefab.json version "${VERSION}")
check_json(prefab/prefab.json dependencies TYPE:ARRAY)
check_json(${module}/module.json library_name libzarnUtil)
check_json(${module}/module.json export_libraries TYPE:ARRAY)

file(GLOB_RECURSE headers RELATIVE "${HEADERS}" "${HEADERS}/*.h")
foreach(header IN LISTS headers)
  if(NOT EXISTS "${root}/${module}/include/zarn/util/${header}")
    fault("${module}/include/zarn/util/${header}: missing")
  endif()
endforeach()

# The ELF class and machine of each ABI's library, as readelf -h names them.
set(machine_armeabi-v7a "ARM;ELF32")
set(machine_arm64-v8a "AArch64;ELF64")
set(machine_x86 "Intel 80386;ELF32")
set(machine_x86_64 "Advanced Micro Devices X86-64;ELF64")
# What an Android library may need: the NDK's C library and C++ runtime; on
# the stand-ins also glibc's names for the C library and its loader.
set(allowed_needed libc.so libm.so libdl.so libc++_shared.so)
if(STANDIN)
  list(APPEND allowed_needed libc.so.6 libm.so.6 libdl.so.2 ld-linux.so.2 ld-linux-armhf.so.3
       ld-linux-aarch64.so.1 ld-linux-x86-64.so.2)
endif()
set(api "")
file(GLOB present RELATIVE "${root}/${module}/libs" "${root}/${module}/libs/*")
foreach(abi IN LISTS ABIS)
  set(dir ${module}/libs/android.${abi})
  set(this_api "")
  list(REMOVE_ITEM present android.${abi})
  check_json(${dir}/abi.json abi "${abi}")
  check_json(${dir}/abi.json api TYPE:NUMBER)
  check_json(${dir}/abi.json ndk TYPE:NUMBER)
  check_json(${dir}/abi.json stl c++_shared)
  check_json(${dir}/abi.json static OFF)
  if(EXISTS "${root}/${dir}/abi.json")
    file(READ "${root}/${dir}/abi.json" json)
    string(JSON this_api ERROR_VARIABLE error GET "${json}" api)
    if(NOT error)
      if(this_api LESS 21)
        fault("${dir}/abi.json: API level ${this_api} is below 21, the NDK's oldest")
      endif()
      if(api STREQUAL "")
        set(api ${this_api})
      elseif(NOT this_api STREQUAL api)
        fault("${dir}/abi.json: API level ${this_api}, other ABIs ${api}")
      endif()
    endif()
  endif()

  set(lib ${dir}/libzarnUtil.so)
  if(NOT EXISTS "${root}/${lib}")
    fault("${lib}: missing")
    continue()
  endif()
  readelf(header -h ${lib})
  list(GET machine_${abi} 0 machine)
  list(GET machine_${abi} 1 class)
  if(NOT header MATCHES "Machine: +${machine}\n" OR NOT header MATCHES "Class: +${class}\n")
    fault("${lib}: not a ${class} ${machine} library")
  endif()
  readelf(dynamic -d ${lib})
  if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[libzarnUtil\\.so\\]")
    string(REGEX MATCH "\\(SONAME\\)[^\n]*\\[([^]\n]*)\\]" _ "${dynamic}")
    fault("${lib}: soname '${CMAKE_MATCH_1}', not libzarnUtil.so")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[([^]]*)\\]$" "\\1" name "${entry}")
    if(NOT name IN_LIST allowed_needed)
      list(JOIN allowed_needed ", " allowed)
      fault("${lib}: needs ${name}, which is none of ${allowed}")
    endif()
  endforeach()
  if(this_api MATCHES "^[0-9]+$" AND this_api LESS 23 AND NOT dynamic MATCHES "\\(HASH\\)")
    fault("${lib}: no DT_HASH, which loaders before API level 23 need, for API level ${this_api}")
  endif()
  # 16 KB pages on 64-bit ABIs; below API level 30, the code and the
  # read-only data in one LOAD segment.
  set(align 0)
  if(class STREQUAL "ELF64")
    set(align 16384)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DLIBRARY=${root}/${lib} -DALIGN=${align}
                          -DAPI=${this_api} -P ${CMAKE_CURRENT_LIST_DIR}/CheckPageAlignment.cmake
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    string(REGEX MATCH "a LOAD segment[^\n:]*" error "${error}")
    fault("${lib}: ${error}")
  endif()
endforeach()
if(present)
  fault("${module}/libs: libraries for ABIs not asked for: ${present}")
endif()

if(EXISTS "${root}/AndroidManifest.xml")
  file(READ "${root}/AndroidManifest.xml" manifest)
  string(REGEX MATCH "android:minSdkVersion=\"([0-9]+)\"" _ "${manifest}")
  if(NOT CMAKE_MATCH_1 STREQUAL api)
    fault("AndroidManifest.xml: minSdkVersion '${CMAKE_MATCH_1}', but the ABIs' API level is '${api}'")
  endif()
endif()

# Each public header alone, as an app's source that includes only it.
set(include "${root}/${module}/include")
file(GLOB public RELATIVE "${include}/zarn/util" "${include}/zarn/util/*.h")
set(boost_flags "")
if(BOOST_INCLUDE_DIR)
  set(boost_flags "|-isystem|${BOOST_INCLUDE_DIR}")
endif()
foreach(header IN LISTS public)
  set(source "${root}/header-check.c")
  file(WRITE "${source}" "#include <zarn/util/${header}>\ntypedef int zarn_header_check;\n")
  file(READ "${include}/zarn/util/${header}" text)
  if(text MATCHES "extern \"C\"" OR header STREQUAL "Export.h")
    set(compiles "C99:${CC}|-x|c|-std=c99" "C++11:${CXX}|-x|c++|-std=c++11")
  else()
    set(compiles "C++11:${CXX}|-x|c++|-std=c++11${boost_flags}")
  endif()
  # Each entry is LANGUAGE:COMMAND, the command's words separated by '|'.
  foreach(compile IN LISTS compiles)
    string(REGEX REPLACE ":.*" "" language "${compile}")
    string(REGEX REPLACE "^[^:]*:" "" compile "${compile}")
    string(REPLACE "|" ";" compile "${compile}")
    execute_process(COMMAND ${compile} -fsyntax-only -Wall -Wextra -pedantic -Werror -I "${include}"
                            "${source}" RESULT_VARIABLE rc ERROR_VARIABLE error OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      string(REGEX MATCH "[^\n]*error[^\n]*" error "${error}")
      fault("${module}/include/zarn/util/${header}: does not compile alone as ${language}: ${error}")
    endif()
  endforeach()
endforeach()

list(REMOVE_ITEM faults "")
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "${AAR} is not an archive an app can take:\n  ${faults}")
endif()
list(LENGTH ABIS count)
message(STATUS "${AAR}: Prefab package zarnUtil ${VERSION}, ${count} ABIs, API ${api}: layout, "
               "libraries and headers as an app needs them")
