# SPDX-License-Identifier: MIT
# The linker version script, cmake/zarnUtil.map.in configured for this
# build. The members of AnyMap that take or return a std::string have names
# that the C++ library spells its own way (libstdc++'s two string ABIs,
# libc++'s ABI namespace: std::__1 on Linux, std::__ndk1 in the Android
# NDK). They are not predicted: a probe (cmake/ZarnUtilSymbolProbe.cpp)
# compiled with this build's compiler, flags and C++ library defines them,
# and the script lists the names read back from its object's symbol table
# (the toolchain's nm, CMAKE_NM). A probe that
# cannot be read stops the configure. --no-undefined-version, where the
# linker takes it (lld's default since LLVM 16, and the NDK's), refuses any
# name that the library does not define. Included after the library target
# is made, which it links with the script.
#
# Sets ZARN_UTIL_CXX_LIBRARY to the probe's name for the C++ library (for
# example "libc++ 190107 std::__ndk1").

include(CheckLinkerFlag)
set(CMAKE_REQUIRED_QUIET ON)
check_linker_flag(CXX "LINKER:--no-undefined-version" ZARN_UTIL_HAS_NO_UNDEFINED_VERSION)
unset(CMAKE_REQUIRED_QUIET)

set(zarn_probe_dir ${PROJECT_BINARY_DIR}/CMakeFiles/zarnUtilSymbolProbe)
set(zarn_probe ${zarn_probe_dir}/libprobe.a)
file(REMOVE ${zarn_probe})
get_target_property(zarn_probe_includes Boost::headers INTERFACE_INCLUDE_DIRECTORIES)
if(NOT zarn_probe_includes)
  set(zarn_probe_includes "")
endif()
list(APPEND zarn_probe_includes ${PROJECT_SOURCE_DIR}/include)
set(zarn_saved_type "${CMAKE_TRY_COMPILE_TARGET_TYPE}")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
try_compile(
  zarn_probe_built ${zarn_probe_dir}/build
  SOURCES ${PROJECT_SOURCE_DIR}/cmake/ZarnUtilSymbolProbe.cpp
  CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${zarn_probe_includes}"
  # No debug information, whose strings name every member declared, and
  # machine code, not an optimiser's intermediate form.
  COMPILE_DEFINITIONS -g0 -fno-lto
  CXX_STANDARD 17
  CXX_STANDARD_REQUIRED ON
  CXX_EXTENSIONS OFF
  OUTPUT_VARIABLE zarn_probe_output
  COPY_FILE ${zarn_probe})
set(CMAKE_TRY_COMPILE_TARGET_TYPE "${zarn_saved_type}")
if(NOT zarn_probe_built OR NOT EXISTS ${zarn_probe})
  file(WRITE ${zarn_probe_dir}/output.log "${zarn_probe_output}")
  message(FATAL_ERROR " zarnUtil: the symbol probe (cmake/ZarnUtilSymbolProbe.cpp) did not compile with ${CMAKE_CXX_COMPILER}: see ${zarn_probe_dir}/output.log")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ZarnUtilReadProbe.cmake)
zarn_util_read_probe(${zarn_probe} "${CMAKE_NM}")
message(STATUS "zarnUtil: C++ library ${ZARN_UTIL_CXX_LIBRARY}; its AnyMap names from the symbol probe")

set(ZARN_UTIL_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/zarnUtil.map)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnUtil.map.in ${ZARN_UTIL_VERSION_SCRIPT} @ONLY)

set_property(TARGET zarnUtil APPEND PROPERTY LINK_DEPENDS ${ZARN_UTIL_VERSION_SCRIPT})
target_link_options(zarnUtil PRIVATE "LINKER:--version-script=${ZARN_UTIL_VERSION_SCRIPT}")
if(ZARN_UTIL_HAS_NO_UNDEFINED_VERSION)
  target_link_options(zarnUtil PRIVATE "LINKER:--no-undefined-version")
endif()
