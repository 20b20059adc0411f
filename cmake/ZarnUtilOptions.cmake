# SPDX-License-Identifier: MIT
# zarnUtil's build options. Building and installing the library needs only a
# compiler, CMake and Boost's headers; the tests and benchmarks are built when
# asked for (ON, which then requires their dependencies) or, with AUTO, when
# their dependencies are found.

option(ZARN_UTIL_INSTALL "Generate zarnUtil's install rules (also as a subproject)" ON)
option(ZARN_UTIL_BUILD_EXAMPLES "Build zarnUtil's examples" ${PROJECT_IS_TOP_LEVEL})
option(ZARN_UTIL_BUILD_FUZZERS "Build zarnUtil's libFuzzer targets (clang)" OFF)
option(ZARN_UTIL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(ZARN_UTIL_HARDENING
       "Build the library with the compiler's and linker's hardening options" ON)
option(ZARN_UTIL_PORTABLE
       "Build the pose matrices from their portable code on every target, instead of the \
target's own (SSE2, VFP, NEON): the same bits" OFF)
option(ZARN_UTIL_GTEST_FROM_SOURCE
       "Build GoogleTest from Debian's googletest sources (for cross builds)"
       ${CMAKE_CROSSCOMPILING})

if(PROJECT_IS_TOP_LEVEL)
  set(zarn_tests_default AUTO)
else()
  set(zarn_tests_default OFF)
endif()
set(ZARN_UTIL_BUILD_TESTS ${zarn_tests_default}
    CACHE STRING "Build zarnUtil's tests: ON, OFF, or AUTO (when GoogleTest and Eigen are found)")
set(ZARN_UTIL_BUILD_BENCHMARKS OFF
    CACHE STRING "Build zarnUtil's benchmarks: ON, OFF, or AUTO (when Google Benchmark is found)")
foreach(option ZARN_UTIL_BUILD_TESTS ZARN_UTIL_BUILD_BENCHMARKS)
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${option}}" value)
  if(value MATCHES "^(ON|YES|TRUE|1)$")
    set(${option} ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|0)$")
    set(${option} OFF)
  elseif(value STREQUAL "AUTO")
    set(${option} AUTO)
  else()
    message(FATAL_ERROR "${option} is '${${option}}'; it takes ON, OFF or AUTO")
  endif()
endforeach()

# Finds an optional dependency of the tests or benchmarks. With ON a missing
# one stops the configure; with AUTO it turns the part off, saying so in one
# line.
macro(zarn_util_find_optional option what package)
  if(${option} STREQUAL "ON")
    find_package(${package} ${ARGN} REQUIRED)
  else()
    find_package(${package} ${ARGN} QUIET)
    if(NOT ${package}_FOUND)
      message(STATUS "zarnUtil: ${what} not built: ${package} not found "
                     "(-D${option}=ON makes it required)")
    endif()
  endif()
endmacro()
