# SPDX-License-Identifier: MIT
# Checks the LOAD segments of a library for Android: each aligned to at
# least ALIGN bytes (16 KB unless given; 0 checks no alignment), so that it
# loads on devices with 16 KB pages, and, for an API level (API) below 30,
# the code and the read-only data in one segment, as the NDK links there
# (--no-rosegment): no LOAD segment that is readable only.
#   cmake -DREADELF=readelf -DLIBRARY=libzarnUtil.so [-DALIGN=16384] [-DAPI=21]
#         -P CheckPageAlignment.cmake
cmake_policy(VERSION 3.25)
if(NOT DEFINED ALIGN OR ALIGN STREQUAL "")
  set(ALIGN 16384)
endif()
execute_process(COMMAND ${READELF} -lW ${LIBRARY} OUTPUT_VARIABLE segments RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -l failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n *LOAD [^\n]*" loads "${segments}")
if(NOT loads)
  message(FATAL_ERROR "${LIBRARY}: no LOAD segment")
endif()
foreach(load IN LISTS loads)
  string(REGEX MATCH "0x[0-9a-fA-F]+$" align "${load}")
  math(EXPR bytes "${align}")
  if(bytes LESS ALIGN)
    message(FATAL_ERROR "${LIBRARY}: a LOAD segment aligned to ${align}, not to 16 KB pages:${load}")
  endif()
  # The flags, the column before the alignment: "R  " is read-only data
  # apart from the code.
  string(REGEX MATCH " ([R ][W ][E ]) +0x[0-9a-fA-F]+$" _ "${load}")
  set(flags "${CMAKE_MATCH_1}")
  if(API MATCHES "^[0-9]+$" AND API LESS 30 AND flags STREQUAL "R  ")
    message(FATAL_ERROR "${LIBRARY}: a LOAD segment that is read-only, apart from the code, at API level "
                        "${API}: below 30 the NDK links the code and the read-only data into one "
                        "(--no-rosegment):${load}")
  endif()
endforeach()
list(LENGTH loads count)
set(what "")
if(ALIGN GREATER 0)
  string(APPEND what ", each aligned to ${ALIGN} bytes or more")
endif()
if(API MATCHES "^[0-9]+$" AND API LESS 30)
  string(APPEND what ", none read-only apart from the code (API level ${API})")
endif()
message(STATUS "${LIBRARY}: ${count} LOAD segments${what}")
