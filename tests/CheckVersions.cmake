# SPDX-License-Identifier: MIT
# The installed package states one version everywhere: zarn/util/Version.h,
# the CMake package's version file and the pkg-config file all give VERSION
# (the project's).
#   cmake -DPREFIX=DIR -DVERSION=1.4.0 -P CheckVersions.cmake
cmake_policy(VERSION 3.25)
set(failures "")
file(GLOB_RECURSE header "${PREFIX}/*/zarn/util/Version.h")
file(GLOB_RECURSE pc "${PREFIX}/*/zarnUtil.pc")
file(GLOB_RECURSE config "${PREFIX}/*/zarnUtilConfigVersion.cmake")
foreach(file header pc config)
  list(LENGTH ${file} count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${PREFIX}: ${count} installed files for the ${file} version, not one")
  endif()
endforeach()

file(STRINGS "${header}" lines REGEX "^#define ZARN_UTIL_VERSION_(MAJOR|MINOR|PATCH) ")
set(parts "")
foreach(part MAJOR MINOR PATCH)
  string(REGEX MATCH "ZARN_UTIL_VERSION_${part} ([0-9]+)" _ "${lines}")
  list(APPEND parts "${CMAKE_MATCH_1}")
endforeach()
list(JOIN parts "." header_version)

file(STRINGS "${pc}" pc_version REGEX "^Version:")
string(REGEX REPLACE "^Version: *" "" pc_version "${pc_version}")

set(PACKAGE_FIND_VERSION 0)
include("${config}")

foreach(found "Version.h:${header_version}" "zarnUtil.pc:${pc_version}"
              "zarnUtilConfigVersion.cmake:${PACKAGE_VERSION}")
  string(REGEX REPLACE "^[^:]*:" "" value "${found}")
  # The same text: 1.4 is not 1.4.0, though VERSION_EQUAL takes it as that.
  if(NOT value STREQUAL VERSION)
    list(APPEND failures "${found}, not ${VERSION}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "; " failures)
  message(FATAL_ERROR "The installed versions disagree: ${failures}")
endif()
message(STATUS "Version.h, zarnUtil.pc and the CMake package all say ${VERSION}")
