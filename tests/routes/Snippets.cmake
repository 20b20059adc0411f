# SPDX-License-Identifier: MIT
# The code blocks of the docs that show a caller (```c and ```cpp), each
# written as a file of its own, exactly as the page has it:
#   zarn_util_write_snippets(DIR OUT_VAR PAGE...)
# sets OUT_VAR to the sources among them. A block whose first line is a
# comment that names a file ("// reporting.h: ...") is that file, in a folder
# of its page's, beside the page's other named files (so "reporting.h" is
# found from reporting.cpp); any other is named after the page and the
# block's place in it. A header is written but is not a source. A file is
# rewritten only when its block changed.
function(zarn_util_write_snippets dir out)
  set(files "")
  foreach(page IN LISTS ARGN)
    file(STRINGS "${page}" lines)
    get_filename_component(stem "${page}" NAME_WE)
    set(kind "")
    set(block "")
    set(count 0)
    foreach(line IN LISTS lines)
      if(kind STREQUAL "" AND line MATCHES "^```(c|cpp)$")
        set(kind "${CMAKE_MATCH_1}")
        set(block "")
      elseif(NOT kind STREQUAL "" AND line MATCHES "^```")
        math(EXPR count "${count} + 1")
        if(block MATCHES "^(//|/\\*) ([A-Za-z0-9_]+\\.(c|cpp|h)):")
          set(file "${dir}/${stem}/${CMAKE_MATCH_2}")
        else()
          set(file "${dir}/${stem}-${count}.${kind}")
        endif()
        set(old "")
        if(EXISTS "${file}")
          file(READ "${file}" old)
        endif()
        if(NOT old STREQUAL block)
          file(WRITE "${file}" "${block}")
        endif()
        if(NOT file MATCHES "\\.h$")
          list(APPEND files "${file}")
        endif()
        set(kind "")
      elseif(NOT kind STREQUAL "")
        string(APPEND block "${line}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
