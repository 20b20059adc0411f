# SPDX-License-Identifier: MIT
# The docs' snippets for the routes into a user's build, and the README's
# callers, are the files the route tests build, word for word: each file must
# be the whole of one fenced code block of the pages given, neither more nor
# less, wherever it stands, less the file's licence line, which the pages
# leave out.
#   cmake -DPAGES="README.md;docs/building.md" -DROUTES=tests/routes -P CheckReadme.cmake
cmake_policy(VERSION 3.25)

# The characters that CMake's lists treat specially, as placeholders.
function(listable out text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every page's code blocks, each as its text with a newline after each line.
set(blocks "")
foreach(page IN LISTS PAGES)
  file(READ "${page}" text)
  listable(text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(block "")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^```")
      if(inside)
        list(APPEND blocks "${block}")
        set(block "")
        set(inside FALSE)
      else()
        set(inside TRUE)
      endif()
    elseif(inside)
      string(APPEND block "${line}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH blocks count)
if(count EQUAL 0)
  message(FATAL_ERROR "No code blocks in ${PAGES}: the check reads nothing")
endif()

set(missing "")
foreach(snippet find_package/CMakeLists.txt add_subdirectory/CMakeLists.txt
                fetchcontent/CMakeLists.txt pkg-config.sh src/report.c src/reporting.h
                src/reporting.cpp src/report.cpp)
  file(READ "${ROUTES}/${snippet}" text)
  string(REGEX REPLACE "^[^\n]*SPDX-License-Identifier: [^\n]*\n" "" text "${text}")
  listable(text "${text}")
  list(FIND blocks "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "${snippet}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "No code block of ${PAGES} is exactly one of these route files: "
                      "${missing}. Copy each file, and only it, into a code block of its own.")
endif()
message(STATUS "The docs show every route file as the tests build it, each as a block of its own")
