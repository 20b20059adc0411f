# SPDX-License-Identifier: MIT
# The hardening that distributions and the NDK apply, for the library only
# (PRIVATE: nothing reaches a consumer), each option where the compiler and
# target take it. ZARN_UTIL_HARDENING=OFF turns it all off.
#
#   -fstack-protector-strong   canaries in functions with local arrays
#   -fstack-clash-protection   stack probes for large frames (gcc: every
#                              target here, 32-bit ARM included; clang: x86
#                              and AArch64, not 32-bit ARM)
#   -fcf-protection            CET branch and return tracking (x86)
#   _FORTIFY_SOURCE=2          checked libc calls, in optimised builds that do
#                              not define it already (nor sanitizer builds)
#   -z relro -z now            relocations read-only after immediate binding
#   -z noexecstack             no executable stack
#
# ZARN_UTIL_HARDENING_APPLIED lists the options that took;
# ZARN_UTIL_HARDENING_FORTIFY says whether the build defines _FORTIFY_SOURCE,
# and ZARN_UTIL_HARDENING_FORTIFY_IN_EFFECT whether it or the caller's flags
# do, for the ELF check in tests/, which then reads the library for it. zarn_util_harden(TARGET) gives another target
# (a benchmark's baseline library) the same options.

set(ZARN_UTIL_HARDENING_APPLIED "")
set(ZARN_UTIL_HARDENING_FORTIFY OFF)
set(ZARN_UTIL_HARDENING_FORTIFY_IN_EFFECT OFF)
set(zarn_hardening_compile_applied "")
set(zarn_hardening_link_applied "")
function(zarn_util_harden target)
  target_compile_options(${target} PRIVATE ${zarn_hardening_compile_applied})
  target_link_options(${target} PRIVATE ${zarn_hardening_link_applied})
  if(ZARN_UTIL_HARDENING_FORTIFY)
    target_compile_definitions(
      ${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endfunction()
if(NOT ZARN_UTIL_HARDENING)
  message(STATUS "zarnUtil: hardening off (ZARN_UTIL_HARDENING=OFF)")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(zarn_hardening_compile -fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|x86_64|AMD64|amd64)$")
  list(APPEND zarn_hardening_compile -fcf-protection)
endif()
set(zarn_hardening_link -z,relro -z,now -z,noexecstack)

set(zarn_skipped "")
# A flag the compiler only warns about (an unsupported target) is skipped.
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(flag IN LISTS zarn_hardening_compile)
  string(MAKE_C_IDENTIFIER "ZARN_UTIL_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    list(APPEND zarn_hardening_compile_applied ${flag})
    list(APPEND ZARN_UTIL_HARDENING_APPLIED ${flag})
  else()
    list(APPEND zarn_skipped ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
foreach(flag IN LISTS zarn_hardening_link)
  string(MAKE_C_IDENTIFIER "ZARN_UTIL_HAS_LINK_${flag}" var)
  check_linker_flag(CXX "LINKER:${flag}" ${var})
  if(${var})
    list(APPEND zarn_hardening_link_applied "LINKER:${flag}")
    list(APPEND ZARN_UTIL_HARDENING_APPLIED -Wl,${flag})
  else()
    list(APPEND zarn_skipped -Wl,${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_QUIET)

# _FORTIFY_SOURCE needs the optimiser; a definition in the caller's flags (a
# distribution's, the NDK's) stands as it is.
if(CMAKE_C_FLAGS MATCHES "_FORTIFY_SOURCE" OR CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  set(zarn_fortify "from the caller's flags")
  # In effect unless the caller turns it off; the ELF check then expects it.
  if(NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "(-U *_FORTIFY_SOURCE|_FORTIFY_SOURCE=0)")
    set(ZARN_UTIL_HARDENING_FORTIFY_IN_EFFECT ON)
  endif()
elseif(ZARN_UTIL_SANITIZED)
  set(zarn_fortify "off in sanitizer builds")
else()
  set(zarn_fortify "in optimised configurations")
  set(ZARN_UTIL_HARDENING_FORTIFY ON)
  set(ZARN_UTIL_HARDENING_FORTIFY_IN_EFFECT ON)
endif()
zarn_util_harden(zarnUtil)

list(JOIN ZARN_UTIL_HARDENING_APPLIED " " zarn_applied)
if(zarn_skipped)
  list(JOIN zarn_skipped " " zarn_skipped)
  set(zarn_skipped "; not supported here: ${zarn_skipped}")
endif()
message(STATUS "zarnUtil: hardening: ${zarn_applied} (_FORTIFY_SOURCE ${zarn_fortify})"
               "${zarn_skipped}")
