# SPDX-License-Identifier: MIT
# Checks that a C++ runtime built as the NDK builds it (libc++_shared.so)
# exports none of its unwinder's names (_Unwind_*, unw_*, __unw_*): the NDK
# links libunwind into each binary with its symbols hidden, so that no
# binary unwinds through another's unwinder. The runtime must export
# something, so that the check is known to read its symbol table.
#   cmake -DNM=nm -DLIBRARY=libc++_shared.so -P CheckRuntimeExports.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY}: ${NM} lists no exported symbol")
endif()
string(REGEX MATCHALL "[ \n](_Unwind_|(__)?unw_)[A-Za-z0-9_]*" unwinder "${symbols}")
if(unwinder)
  list(LENGTH unwinder found)
  string(REGEX REPLACE "[ \n]" "" unwinder "${unwinder}")
  list(JOIN unwinder ", " unwinder)
  message(FATAL_ERROR "${LIBRARY} exports ${found} names of its unwinder, which the NDK hides: ${unwinder}")
endif()
message(STATUS "${LIBRARY}: ${count} exports, none of the unwinder's")
