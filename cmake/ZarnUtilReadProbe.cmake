# SPDX-License-Identifier: MIT
# Reads the symbol probe's object (cmake/ZarnUtilSymbolProbe.cpp, compiled
# into a static library) for the version script: zarn_util_read_probe(FILE
# NM) sets ZARN_UTIL_CXX_LIBRARY to the C++ library that the probe names, and
# ZARN_UTIL_SYMBOL_SET, _ERASE, _GET, _CONTAINS and _KEYS each to the one
# mangled name of that AnyMap member which the probe defines. The names come
# from the object's symbol table, as the toolchain's nm lists it (a string
# table may hold a name only as the tail of a longer one). Anything else, no
# name or two for a member, stops with one line.
#   In script mode, for tests:  cmake -DPROBE=FILE -DNM=nm -P ZarnUtilReadProbe.cmake
# prints each name as VARIABLE=NAME; with -DSYMBOLS=TEXT it reads the
# symbols from TEXT, a file of nm -P's output, instead of running NM.

function(zarn_util_read_probe file nm)
  if(DEFINED ZARN_UTIL_PROBE_SYMBOLS)
    file(READ "${ZARN_UTIL_PROBE_SYMBOLS}" listing)
  else()
    execute_process(COMMAND "${nm}" -P --defined-only "${file}" RESULT_VARIABLE rc
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
      string(REPLACE "\n" " " errors "${errors}")
      message(FATAL_ERROR " zarnUtil: cannot list the symbol probe's names with '${nm}': ${errors}")
    endif()
  endif()
  # nm -P lists one symbol a line: its name, its type, then its value and size.
  string(REGEX MATCHALL "\n_ZN[A-Za-z0-9_]+ [TW]" defined "\n${listing}")
  set(strings "")
  foreach(entry IN LISTS defined)
    string(REGEX REPLACE "^\n([A-Za-z0-9_]+) [TW]$" "\\1" name "${entry}")
    list(APPEND strings "${name}")
  endforeach()
  list(REMOVE_DUPLICATES strings)
  file(STRINGS "${file}" library REGEX "^zarnUtil-probe-stdlib:")
  set(ZARN_UTIL_CXX_LIBRARY "")
  foreach(text IN LISTS library)
    if(text MATCHES "^zarnUtil-probe-stdlib:(.+)$")
      set(ZARN_UTIL_CXX_LIBRARY "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT ZARN_UTIL_CXX_LIBRARY)
    set(ZARN_UTIL_CXX_LIBRARY "an unnamed C++ library")
  endif()
  # Each member's one name: its start in the Itanium mangling, which an ABI tag
  # (libstdc++'s B5cxx11) may follow, then the variable the script takes it
  # from.
  set(members
      "_ZN4zarn4util6AnyMap3set" SET
      "_ZN4zarn4util6AnyMap5erase" ERASE
      "_ZNK4zarn4util6AnyMap3get" GET
      "_ZNK4zarn4util6AnyMap8contains" CONTAINS
      "_ZNK4zarn4util6AnyMap4keys" KEYS)
  while(members)
    list(POP_FRONT members start variable)
    set(names "")
    foreach(text IN LISTS strings)
      if(text MATCHES "^${start}(B[0-9]+[A-Za-z0-9_]+)?E[A-Za-z0-9_]+$")
        list(APPEND names "${text}")
      endif()
    endforeach()
    list(LENGTH names count)
    if(NOT count EQUAL 1)
      list(FILTER strings INCLUDE REGEX "^_ZNK?4zarn")
      string(REPLACE ";" " " found "${strings}")
      if(NOT found)
        set(found "none")
      endif()
      message(FATAL_ERROR " zarnUtil: cannot read ${ZARN_UTIL_CXX_LIBRARY}'s names from the symbol probe: ${count} names for ${start}..., its names in zarn: ${found}")
    endif()
    set(ZARN_UTIL_SYMBOL_${variable} "${names}")
  endwhile()
  foreach(variable CXX_LIBRARY SYMBOL_SET SYMBOL_ERASE SYMBOL_GET SYMBOL_CONTAINS SYMBOL_KEYS)
    set(ZARN_UTIL_${variable} "${ZARN_UTIL_${variable}}" PARENT_SCOPE)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT EXISTS "${PROBE}")
    message(FATAL_ERROR " zarnUtil: no symbol probe '${PROBE}'")
  endif()
  if(DEFINED SYMBOLS)
    set(ZARN_UTIL_PROBE_SYMBOLS "${SYMBOLS}")
  endif()
  zarn_util_read_probe("${PROBE}" "${NM}")
  foreach(variable CXX_LIBRARY SYMBOL_SET SYMBOL_ERASE SYMBOL_GET SYMBOL_CONTAINS SYMBOL_KEYS)
    message("${variable}=${ZARN_UTIL_${variable}}")
  endforeach()
endif()
