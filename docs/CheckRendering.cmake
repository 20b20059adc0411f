# SPDX-License-Identifier: MIT
# Fails when Markdown emphasis reached the HTML manual as literal asterisks,
# which Doxygen does not warn of (for instance **`code`.** next to code).
#   cmake -DHTML_DIR=<docs/html> -P CheckRendering.cmake
cmake_policy(VERSION 3.25)
file(GLOB pages "${HTML_DIR}/*.html")
if(NOT pages)
  message(FATAL_ERROR "No HTML pages in ${HTML_DIR}")
endif()
set(faults "")
foreach(page IN LISTS pages)
  file(STRINGS "${page}" lines REGEX "\\*\\*")
  foreach(line IN LISTS lines)
    # Only text outside tags counts: a literal ** inside code is fine.
    string(REGEX REPLACE "<code>[^<]*</code>" "" prose "${line}")
    string(REGEX REPLACE "<[^>]*>" "" prose "${prose}")
    if(prose MATCHES "\\*\\*")
      string(REGEX REPLACE "<[^>]*>" "" text "${line}")
      get_filename_component(name "${page}" NAME)
      list(APPEND faults "${name}: ${text}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "Unrendered Markdown in the manual:\n  ${faults}")
endif()
list(LENGTH pages count)
message(STATUS "Manual: ${count} pages, no unrendered Markdown")
