# Checks the built library's ELF file for the hardening options the build
# applied, and that none of them reaches a consumer through the exported
# package.
#   cmake -DREADELF=readelf -DOBJDUMP=objdump -DLIBRARY=libzarnUtil.so -DAPPLIED="<options>"
#         -DFORTIFY=ON|OFF -DCONFIG=<config> -DPROCESSOR=<processor>
#         -DEXPORTS=<build>/CMakeFiles/Export -P CheckHardening.cmake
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
if("-Wl,-z,noexecstack" IN_LIST APPLIED)
  string(REGEX MATCH "GNU_STACK[^\n]* RW  " stack "${segments}")
  expect("a stack that is not executable (GNU_STACK RW)" stack)
endif()
if("-fstack-protector-strong" IN_LIST APPLIED)
  string(REGEX MATCH "UND[^\n]* __stack_chk_fail" canary "${symbols}")
  expect("stack canaries (__stack_chk_fail)" canary)
endif()
# The linker keeps the IBT and SHSTK marks only when every input has them, and
# the C runtime's start files of some distributions (Debian 12's) have none:
# the landing pads at the functions' entries are what the option adds.
if("-fcf-protection" IN_LIST APPLIED)
  execute_process(COMMAND ${OBJDUMP} -d ${LIBRARY}
                  OUTPUT_VARIABLE code RESULT_VARIABLE rc)
  # The bytes of the function's first lines. A sanitizer may put a jump over
  # data of its own before the landing pad, and the disassembly of that data
  # can run into the landing pad's bytes, so the bytes are searched, not the
  # instructions' names: endbr64 is f3 0f 1e fa, endbr32 f3 0f 1e fb.
  string(FIND "${code}" "<zarnTimeValueSum>:" at)
  set(entry "")
  if(at GREATER -1)
    string(SUBSTRING "${code}" ${at} 1000 entry)
    string(REPLACE "\n" ";" entry "${entry}")
    list(SUBLIST entry 1 8 entry)
  endif()
  set(bytes "")
  foreach(line IN LISTS entry)
    if(line MATCHES "^[ \t]*[0-9a-f]+:[ \t]+(([0-9a-f][0-9a-f] )*[0-9a-f][0-9a-f])")
      string(APPEND bytes " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  string(REGEX REPLACE "[ ]+" " " bytes "${bytes}")
  string(REGEX MATCH "f3 0f 1e f[ab]" cet "${bytes}")
  expect("control-flow protection (endbr at the entry of zarnTimeValueSum)" cet)
endif()
if(FORTIFY AND CONFIG MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  # A checked call such as __memcpy_chk, not the stack protector's
  # __stack_chk_fail, which the canaries bring without _FORTIFY_SOURCE.
  string(REGEX MATCH "UND[^\n]* __[a-z0-9]+_chk([@ \n]|$)" fortify "${symbols}")
  expect("checked C library calls (__*_chk)" fortify)
endif()
# Every supported target takes these.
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
