# Reads the symbol probe's object (cmake/ZarnUtilSymbolProbe.cpp, compiled
# into a static library) for the version script: zarn_util_read_probe(FILE)
# sets ZARN_UTIL_CXX_LIBRARY to the C++ library that the probe names, and
# ZARN_UTIL_SYMBOL_SET, _ERASE, _GET, _CONTAINS and _KEYS each to the one
# mangled name of that AnyMap member which the probe defines. Anything else,
# no name or two for a member, stops with one line.
#   In script mode, for tests:  cmake -DPROBE=FILE -P ZarnUtilReadProbe.cmake
# prints each name as VARIABLE=NAME.

function(zarn_util_read_probe file)
  # The assembler may keep a name only as the tail of a longer one that ends
  # with it (the static constructor _GLOBAL__sub_I_<first function's name>,
  # with gcc -O2), which the strings give whole: the prefix comes off.
  file(STRINGS "${file}" strings REGEX "^(_ZN|_GLOBAL__sub_I__ZN|zarnUtil-probe-stdlib:)")
  list(TRANSFORM strings REPLACE "^_GLOBAL__sub_I_" "")
  list(REMOVE_DUPLICATES strings)
  set(ZARN_UTIL_CXX_LIBRARY "")
  foreach(text IN LISTS strings)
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
  zarn_util_read_probe("${PROBE}")
  foreach(variable CXX_LIBRARY SYMBOL_SET SYMBOL_ERASE SYMBOL_GET SYMBOL_CONTAINS SYMBOL_KEYS)
    message("${variable}=${ZARN_UTIL_${variable}}")
  endforeach()
endif()
