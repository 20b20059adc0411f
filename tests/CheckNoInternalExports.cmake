# SPDX-License-Identifier: MIT
# Checks that a consumer's shared object exports no name of zarnUtil's
# internal namespace, and that it does export its own function (so that the
# check is known to read the symbols).
#   cmake -DNM=nm -DLIBRARY=libconsumer.so -DOWN=name -P CheckNoInternalExports.cmake
cmake_policy(VERSION 3.22)
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
if(NOT symbols MATCHES "[ \t]${OWN}\n")
  message(FATAL_ERROR "${LIBRARY} does not export ${OWN}: the check reads nothing\n${symbols}")
endif()
string(REGEX MATCHALL "[^\n]*zarn::util::internal::[^\n]*" leaked "${symbols}")
if(leaked)
  list(JOIN leaked "\n" leaked)
  message(FATAL_ERROR "${LIBRARY} exports zarnUtil's internal code:\n${leaked}")
endif()
message(STATUS "${LIBRARY} exports ${OWN} and nothing of zarn::util::internal")
