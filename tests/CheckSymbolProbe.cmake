# SPDX-License-Identifier: MIT
# The reading of the version script's symbol probe
# (cmake/ZarnUtilReadProbe.cmake): this build's probe gives each member's
# name as the library exports it, names of another libc++ ABI namespace are
# read as they are, a static initialiser named after a member is not taken
# for it, and a probe without a member's name, or with two, or whose symbols
# cannot be listed, stops the read in one line.
#   cmake -DPROBE=libprobe.a -DNM=nm -DLIBRARY=libzarnUtil.so -DWORK=DIR -P CheckSymbolProbe.cmake
# READER names another reader in place of the build's (the fault table's).
cmake_policy(VERSION 3.25)
set(reader ${CMAKE_CURRENT_LIST_DIR}/../cmake/ZarnUtilReadProbe.cmake)
if(READER)
  set(reader ${READER})
endif()
set(failures "")

# Runs the reader on FILE, its symbols listed by NM or, with a third
# argument, read from that file of nm -P's output; sets rc and out (its
# output, errors included).
function(read_probe file nm)
  set(symbols "")
  if(ARGC GREATER 2)
    set(symbols -DSYMBOLS=${ARGV2})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROBE=${file} -DNM=${nm} ${symbols} -P ${reader}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# This build's probe: each name it gives is one the library exports.
read_probe(${PROBE} ${NM})
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE exported)
if(NOT rc EQUAL 0 OR out MATCHES "zarnUtil:")
  list(APPEND failures "the build's probe was not read cleanly: ${out}")
endif()
foreach(member SET ERASE GET CONTAINS KEYS)
  if(NOT out MATCHES "SYMBOL_${member}=([A-Za-z0-9_]+)")
    list(APPEND failures "no ${member} name from the build's probe")
  elseif(NOT exported MATCHES " ${CMAKE_MATCH_1}(@|\n)")
    list(APPEND failures "${member}: ${CMAKE_MATCH_1} is not exported by ${LIBRARY}")
  endif()
endforeach()

# Symbol tables written by hand, as nm -P lists them (name, type, value,
# size), beside a probe file that holds the C++ library's text: CASE is the
# name, then the symbols, then OK or the text that the one line of the
# refusal must hold.
set(ns "NSt6__zarn12basic_stringIcNS2_11char_traitsIcEENS2_9allocatorIcEEEE")
set(set_name "_ZN4zarn4util6AnyMap3setER${ns}RKN5boost3anyE")
set(all_five "${set_name} T 0 1" "_ZN4zarn4util6AnyMap5eraseER${ns} T 10 1"
             "_ZNK4zarn4util6AnyMap3getER${ns} T 20 1" "_ZNK4zarn4util6AnyMap8containsER${ns} T 30 1"
             "_ZNK4zarn4util6AnyMap4keysEv T 40 1")
file(WRITE ${WORK}/library.probe "zarnUtil-probe-stdlib:libc++ 190107 std::__zarn\n")
foreach(case other-namespace beside-initialiser no-names undefined-only two-names)
  if(case STREQUAL "other-namespace")
    set(symbols "libprobe.a[probe.o]:" ${all_five})
    set(expected OK)
  elseif(case STREQUAL "beside-initialiser")
    # A static initialiser named after the first function, which a string
    # table may share the name's bytes with.
    set(symbols "_GLOBAL__sub_I_${set_name} t 50 1" ${all_five})
    set(expected OK)
  elseif(case STREQUAL "no-names")
    set(symbols "_ZN5boost3anyC2Ev W 0 1")
    set(expected "0 names for _ZN4zarn4util6AnyMap3set")
  elseif(case STREQUAL "undefined-only")
    # Names the probe uses but does not define are not its names.
    set(symbols ${all_five})
    list(TRANSFORM symbols REPLACE " T [0-9]+ 1$" " U")
    set(expected "0 names for _ZN4zarn4util6AnyMap3set")
  else()
    set(symbols ${all_five} "_ZNK4zarn4util6AnyMap8containsERKSs T 60 1")
    set(expected "2 names for _ZNK4zarn4util6AnyMap8contains")
  endif()
  list(JOIN symbols "\n" text)
  file(WRITE ${WORK}/${case}.symbols "${text}\n")
  read_probe(${WORK}/library.probe ${NM} ${WORK}/${case}.symbols)
  string(REGEX MATCHALL "zarnUtil: [^\n]*" lines "${out}")
  list(LENGTH lines count)
  if(expected STREQUAL "OK")
    if(NOT rc EQUAL 0 OR NOT count EQUAL 0 OR NOT out MATCHES "SYMBOL_SET=${set_name}\n"
       OR NOT out MATCHES "SYMBOL_GET=_ZNK4zarn4util6AnyMap3getER${ns}\n"
       OR NOT out MATCHES "CXX_LIBRARY=libc\\+\\+ 190107 std::__zarn\n")
      list(APPEND failures "${case}: not read as it is: ${out}")
    endif()
  elseif(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT lines MATCHES "cannot read .*${expected}")
    list(APPEND failures "${case}: not refused in one line saying '${expected}': ${out}")
  endif()
endforeach()

# A reader that cannot list the probe's symbols says so, in one line.
read_probe(${PROBE} ${WORK}/no-such-nm)
string(REGEX MATCHALL "zarnUtil: [^\n]*" lines "${out}")
list(LENGTH lines count)
if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT lines MATCHES "cannot list the symbol probe's names")
  list(APPEND failures "an nm that does not run: not refused in one line: ${out}")
endif()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "The symbol probe is not read as it must be:\n  ${failures}")
endif()
message(STATUS "The symbol probe's names are the library's; other namespaces read, bad probes refused")
