# SPDX-License-Identifier: MIT
# Checks that a function of an object file calls nothing: no call
# instruction and no relocation of a call or a jump to another symbol (a
# tail call). A second function, which does call, must be seen to, so that
# the check is known to read the listing.
# ALLOW, where given, is a regular expression of callees that the function
# may call all the same (a compiler's runtime routines), named in the call
# or its relocation.
#   cmake -DOBJDUMP=objdump -DOBJECT=file.o -DFUNCTION=name -DCONTROL=name [-DALLOW=regex] -P CheckNoCall.cmake
cmake_policy(VERSION 3.22)

execute_process(COMMAND ${OBJDUMP} -dr --no-show-raw-insn ${OBJECT} OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${OBJECT}")
endif()

# Collects the lines of one function, from its label to the next label.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" listing_lines "${listing}")
function(function_body name out)
  set(body "")
  set(inside FALSE)
  foreach(line IN LISTS listing_lines)
    if(line MATCHES "^[0-9a-f]+ <([^>]*)>:$")
      if(CMAKE_MATCH_1 STREQUAL name)
        set(inside TRUE)
      elseif(inside)
        break()
      endif()
    elseif(inside)
      string(APPEND body "${line}\n")
    endif()
  endforeach()
  if(NOT inside)
    message(FATAL_ERROR "${OBJECT}: no function ${name} in the listing")
  endif()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# Call instructions (x86, ARM, AArch64) and call or jump relocations.
set(call_pattern
    "[ \t](call[lq]?|bl|blx|blr)[ \t]|R_[A-Z0-9_]*(PLT32|CALL|JUMP24|JUMP26|JUMP11|THM_JUMP)")

function_body(${CONTROL} control)
string(REGEX MATCH "${call_pattern}" control_call "${control}")
if(control_call STREQUAL "")
  message(FATAL_ERROR "${OBJECT}: the check sees no call in ${CONTROL}, which calls:\n${control}")
endif()

function_body(${FUNCTION} body)
# A part that the compiler moved out as rarely run counts as the function.
if(listing MATCHES "<${FUNCTION}\\.cold>:")
  function_body("${FUNCTION}.cold" cold)
  string(APPEND body "${cold}")
endif()
string(REGEX MATCHALL "\n" lines "${body}")
list(LENGTH lines count)
# Each call, less those let through: a call whose relocation, on the next
# line, names an allowed callee (ALLOW), and, on 32-bit x86, a call of the
# very next instruction, which reads the code's own address (to reach its
# constants or a routines' table) and calls nothing.
string(REPLACE "\n" ";" body_lines "${body}")
set(calls "")
set(allowed_count 0)
set(previous "")
foreach(line IN LISTS body_lines)
  set(next_address "")
  if(previous MATCHES "call[lq]?[ \t]+(0x)?0*([0-9a-f]+) <")
    set(next_address "${CMAKE_MATCH_2}")
  endif()
  if(DEFINED ALLOW AND line MATCHES "R_[A-Z0-9_]*" AND line MATCHES "(${ALLOW})")
    math(EXPR allowed_count "${allowed_count} + 1")
    if(calls AND previous MATCHES "${call_pattern}")
      list(POP_BACK calls)
    endif()
  elseif(next_address AND line MATCHES "^[ \t]*0*${next_address}:")
    list(POP_BACK calls)
    if(line MATCHES "${call_pattern}")
      list(APPEND calls "${line}")
    endif()
  elseif(line MATCHES "${call_pattern}")
    list(APPEND calls "${line}")
  endif()
  set(previous "${line}")
endforeach()
if(DEFINED ALLOW)
  message(STATUS "${FUNCTION}: ${allowed_count} calls of ${ALLOW} allowed")
endif()
if(calls)
  list(JOIN calls "\n" shown)
  message(FATAL_ERROR "${FUNCTION} (${count} lines) calls:\n${shown}")
endif()
message(STATUS "${FUNCTION}: ${count} lines, no call")
