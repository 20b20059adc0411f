# SPDX-License-Identifier: MIT
# Checks the built library's ELF file for the hardening options the build
# applied, and that none of them reaches a consumer through the exported
# package. Whatever the hardening, the stack is not executable: the
# library's GNU_STACK segment is RW, and each of its objects (OBJECTS,
# '|'-separated) asks for that with a .note.GNU-stack section, so that even
# a link without -z noexecstack gives it.
#   cmake -DREADELF=readelf -DOBJDUMP=objdump -DLIBRARY=libzarnUtil.so -DHARDENING=ON|OFF
#         -DAPPLIED="<options>" -DFORTIFY=ON|OFF -DCONFIG=<config> -DPROCESSOR=<processor>
#         -DEXPORTS=<build>/CMakeFiles/Export [-DOBJECTS=<a.o|b.o>] -P CheckHardening.cmake
cmake_policy(VERSION 3.25)

function(readelf out)
  execute_process(COMMAND ${READELF} -W ${ARGN} ${LIBRARY} OUTPUT_VARIABLE text
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} ${ARGN} failed on ${LIBRARY}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(faults "")
macro(expect what condition)
  if(${condition})
    message(STATUS "ok: ${what}")
  else()
    list(APPEND faults "${what}")
  endif()
endmacro()

readelf(segments -l)
readelf(dynamic -d)
readelf(symbols --dyn-syms)

if("-Wl,-z,relro" IN_LIST APPLIED)
  string(REGEX MATCH "GNU_RELRO" relro "${segments}")
  expect("read-only relocations (GNU_RELRO)" relro)
endif()
if("-Wl,-z,now" IN_LIST APPLIED)
  string(REGEX MATCH "\\((FLAGS|FLAGS_1)\\)[^\n]*(BIND_NOW|NOW)" now "${dynamic}")
  expect("immediate binding (BIND_NOW)" now)
endif()
# The flags of GNU_STACK, the column before the alignment: "RW " or "RWE".
# The alignment may read 0x10, 0x0 or 0: GNU readelf prints an alignment of
# zero, which lld gives the segment, as a bare 0. A library without the
# segment gets an executable stack too.
string(REGEX MATCH "\n *GNU_STACK( +0x[0-9a-fA-F]+)+ ([R ][W ][E ]) +(0x[0-9a-fA-F]+|[0-9]+)\n" _
             "${segments}")
set(stack_flags "${CMAKE_MATCH_2}")
set(stack FALSE)
if(stack_flags STREQUAL "RW ")
  set(stack TRUE)
endif()
set(what "a stack that is not executable (GNU_STACK RW)")
if(NOT stack)
  string(APPEND what ": GNU_STACK is '${stack_flags}'")
endif()
expect("${what}" stack)
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${READELF} -SW ${object} OUTPUT_VARIABLE sections RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -S failed on ${object}")
  endif()
  # The section's flags, the column after its entry size: none, or X.
  string(REGEX MATCH
         "\\.note\\.GNU-stack +PROGBITS +[0-9a-f]+ [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ +([A-Z]*) +[0-9]+ +[0-9]+ +[0-9]+"
         note "${sections}")
  set(note_ok FALSE)
  if(note AND NOT CMAKE_MATCH_1 MATCHES "X")
    set(note_ok TRUE)
  endif()
  get_filename_component(name "${object}" NAME)
  expect("${name} asks for a stack that is not executable (.note.GNU-stack)" note_ok)
endforeach()
if("-fstack-protector-strong" IN_LIST APPLIED)
  string(REGEX MATCH "UND[^\n]* __stack_chk_fail" canary "${symbols}")
  expect("stack canaries (__stack_chk_fail)" canary)
endif()
# The landing pad at the entry of every exported function: the linker
# keeps the IBT and SHSTK marks only when every input has them, and the C
# runtime's start files of some distributions (Debian 12's) have none, so
# the marks cannot tell.
if("-fcf-protection" IN_LIST APPLIED)
  execute_process(COMMAND ${OBJDUMP} -d ${LIBRARY}
                  OUTPUT_VARIABLE code RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d failed on ${LIBRARY}")
  endif()
  # Each defined function of the dynamic symbol table, by its address; two
  # names of one address are one entry.
  string(REGEX MATCHALL "\n *[0-9]+: [0-9a-f]+ +[0-9]+ FUNC +[A-Z]+ +[A-Z]+ +[0-9]+ [^\n]+" entries
               "${symbols}")
  set(seen "")
  set(missing "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH ": 0*([0-9a-f]+) +[0-9]+ FUNC +[A-Z]+ +[A-Z]+ +[0-9]+ ([^\n@]+)" _ "${entry}")
    set(address "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(address IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${address}")
    # The bytes of the function's first lines. A sanitizer may put a jump
    # over data of its own before the landing pad, and the disassembly of
    # that data can run into the landing pad's bytes, so the bytes are
    # searched, not the instructions' names: endbr64 is f3 0f 1e fa,
    # endbr32 f3 0f 1e fb.
    string(FIND "${code}" " ${address}:" at)
    set(bytes "")
    if(at GREATER -1)
      string(SUBSTRING "${code}" ${at} 800 lines)
      string(REPLACE "\n" ";" lines "${lines}")
      list(SUBLIST lines 0 8 lines)
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*[0-9a-f]+:[ \t]+(([0-9a-f][0-9a-f] )*[0-9a-f][0-9a-f])")
          string(APPEND bytes " ${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
    string(REGEX REPLACE "[ ]+" " " bytes "${bytes}")
    if(NOT bytes MATCHES "f3 0f 1e f[ab]")
      list(APPEND missing "${name}")
    endif()
  endforeach()
  list(LENGTH seen count)
  set(cet FALSE)
  if(count GREATER 0 AND NOT missing)
    set(cet TRUE)
  endif()
  set(what "control-flow protection (endbr at the entry of each of the ${count} exported functions)")
  if(missing)
    list(JOIN missing ", " missing)
    string(APPEND what ": none at ${missing}")
  endif()
  expect("${what}" cet)
endif()
if(FORTIFY AND CONFIG MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  # A checked call such as __memcpy_chk, not the stack protector's
  # __stack_chk_fail, which the canaries bring without _FORTIFY_SOURCE.
  string(REGEX MATCH "UND[^\n]* __[a-z0-9]+_chk([@ \n]|$)" fortify "${symbols}")
  expect("checked C library calls (__*_chk)" fortify)
endif()
# Every supported target takes these, unless the build turned hardening off.
if(HARDENING)
  foreach(option -fstack-protector-strong -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
    set(applied FALSE)
    if("${option}" IN_LIST APPLIED)
      set(applied TRUE)
    endif()
    expect("${option} applied" applied)
  endforeach()
  if(PROCESSOR MATCHES "^(i[3-6]86|x86|x86_64|AMD64|amd64)$")
    set(applied FALSE)
    if("-fcf-protection" IN_LIST APPLIED)
      set(applied TRUE)
    endif()
    expect("-fcf-protection applied on x86" applied)
  endif()
endif()

file(GLOB_RECURSE exported "${EXPORTS}/*.cmake")
if(NOT exported)
  list(APPEND faults "no exported package files in ${EXPORTS}")
endif()
foreach(file IN LISTS exported)
  file(READ "${file}" text)
  if(text MATCHES "stack-protector|stack-clash|cf-protection|FORTIFY|relro|noexecstack")
    list(APPEND faults "${file} hands a consumer a hardening option")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "Hardening missing from ${LIBRARY}:\n  ${faults}")
endif()
if(NOT HARDENING)
  message(STATUS "hardening off: only the stack that is not executable checked")
endif()
