# SPDX-License-Identifier: MIT
# Compares the library's defined dynamic symbols with the committed list.
#   cmake -DNM=nm -DLIBRARY=libzarnUtil.so -DEXPECTED=abi/libstdc++.symbols
#         [-DUPDATE=ON] -P CheckSymbols.cmake
cmake_policy(VERSION 3.25)
execute_process(
  COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE out
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(actual "")
foreach(line IN LISTS lines)
  # GNU ld defines an absolute symbol for each version node and lld does
  # not; the library defines no other absolute symbol, so those are skipped.
  if(line MATCHES "^([^ ]+) ([^ ]+)" AND NOT CMAKE_MATCH_2 STREQUAL "A")
    list(APPEND actual "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT actual)
list(JOIN actual "\n" actual_text)
string(APPEND actual_text "\n")

if(UPDATE)
  file(WRITE ${EXPECTED} "${actual_text}")
  message(STATUS "Wrote ${EXPECTED}")
  return()
endif()

file(READ ${EXPECTED} expected_text)
if(NOT actual_text STREQUAL expected_text)
  message(STATUS "Exported symbols now:\n${actual_text}")
  message(STATUS "Committed list:\n${expected_text}")
  message(FATAL_ERROR
          "The exported symbols differ from ${EXPECTED}. If the change of the "
          "interface is intended, rerun this script with -DUPDATE=ON and commit "
          "the list.")
endif()
message(STATUS "Exported symbols match the committed list")
