# The reading of the version script's symbol probe
# (cmake/ZarnUtilReadProbe.cmake): this build's probe gives each member's
# name as the library exports it, names of another libc++ ABI namespace are
# read as they are, and a probe without a member's name, or with two, stops
# the read in one line.
#   cmake -DPROBE=libprobe.a -DNM=nm -DLIBRARY=libzarnUtil.so -DWORK=DIR -P CheckSymbolProbe.cmake
cmake_policy(VERSION 3.25)
set(reader ${CMAKE_CURRENT_LIST_DIR}/../cmake/ZarnUtilReadProbe.cmake)
set(failures "")

# Runs the reader on FILE; sets rc and out (its output, errors included).
function(read_probe file)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROBE=${file} -P ${reader} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# This build's probe: each name it gives is one the library exports.
read_probe(${PROBE})
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE exported)
if(NOT rc EQUAL 0)
  list(APPEND failures "the build's probe was not read: ${out}")
endif()
foreach(member SET ERASE GET CONTAINS KEYS)
  if(NOT out MATCHES "SYMBOL_${member}=([A-Za-z0-9_]+)")
    list(APPEND failures "no ${member} name from the build's probe")
  elseif(NOT exported MATCHES " ${CMAKE_MATCH_1}(@|\n)")
    list(APPEND failures "${member}: ${CMAKE_MATCH_1} is not exported by ${LIBRARY}")
  endif()
endforeach()

# Probes written by hand, their strings separated by a control byte as an
# object's string table separates them by NUL (which CMake's strings cannot
# hold): CASE is the name, then the strings, then OK or the
# text that the one line of the refusal must hold.
set(ns "NSt6__zarn12basic_stringIcNS2_11char_traitsIcEENS2_9allocatorIcEEEE")
set(all_five "_ZN4zarn4util6AnyMap3setER${ns}RKN5boost3anyE" "_ZN4zarn4util6AnyMap5eraseER${ns}"
             "_ZNK4zarn4util6AnyMap3getER${ns}" "_ZNK4zarn4util6AnyMap8containsER${ns}"
             "_ZNK4zarn4util6AnyMap4keysEv")
string(ASCII 1 separator)
foreach(case other-namespace no-names two-names)
  if(case STREQUAL "other-namespace")
    set(strings "zarnUtil-probe-stdlib:libc++ 190107 std::__zarn" ${all_five})
    set(expected OK)
  elseif(case STREQUAL "no-names")
    set(strings "zarnUtil-probe-stdlib:libc++ 190107 std::__zarn" "_ZN5boost3anyC2Ev")
    set(expected "0 names for _ZN4zarn4util6AnyMap3set")
  else()
    set(strings ${all_five} "_ZNK4zarn4util6AnyMap8containsERKSs")
    set(expected "2 names for _ZNK4zarn4util6AnyMap8contains")
  endif()
  list(JOIN strings "${separator}" text)
  file(WRITE ${WORK}/${case}.probe "${separator}${text}${separator}")
  read_probe(${WORK}/${case}.probe)
  if(expected STREQUAL "OK")
    if(NOT rc EQUAL 0 OR NOT out MATCHES "SYMBOL_GET=_ZNK4zarn4util6AnyMap3getER${ns}\n")
      list(APPEND failures "${case}: not read as it is: ${out}")
    endif()
  else()
    string(REGEX MATCHALL "zarnUtil: [^\n]*" lines "${out}")
    list(LENGTH lines count)
    if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT lines MATCHES "cannot read .*${expected}")
      list(APPEND failures "${case}: not refused in one line saying '${expected}': ${out}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "The symbol probe is not read as it must be:\n  ${failures}")
endif()
message(STATUS "The symbol probe's names are the library's; other namespaces read, bad probes refused")
