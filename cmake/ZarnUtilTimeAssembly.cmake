# SPDX-License-Identifier: MIT
# The exported time functions written out in assembly for the target, where
# it has them (src/TimeValueCX86_64.S, src/TimeValueCAarch64.S,
# src/TimeValueCArm32.S). The one file of the C compiler's target is
# compiled by the C compiler, with its target and its flags, whichever way
# the build gives them (CMAKE_C_FLAGS, CMAKE_C_COMPILER_TARGET, a toolchain
# file, a cross compiler, -m32); the other two are not part of the build.
#
# The configure first assembles the file with this build's settings and
# links it with a C++ object of the build. Where that fails (the assembly
# does not build, or its object is not of the C++ objects' machine), it says
# so in one line, and the C functions take the portable path.
#
# Sets ZARN_UTIL_TIME_ASSEMBLY to the file used (relative to the project),
# or to "" for the portable path.

# Names the target's file from the C compiler's own predefined macros: the
# conditions under which the file holds its code, and for x86-64 and AArch64
# the LP64 ABI, which the files assume.
function(zarn_util_time_assembly_file out)
  set(dir ${PROJECT_BINARY_DIR}/CMakeFiles/zarnUtilTimeAssembly)
  file(WRITE ${dir}/target.c
       [=[
#if defined(__x86_64__) && defined(__LP64__)
#define ZARN_TARGET "TimeValueCX86_64.S"
#elif defined(__aarch64__) && defined(__LP64__)
#define ZARN_TARGET "TimeValueCAarch64.S"
#elif defined(__arm__) && defined(__thumb2__)
#define ZARN_TARGET "TimeValueCArm32.S"
#else
#define ZARN_TARGET "none"
#endif
__attribute__((used)) const char zarnUtilAssemblyTarget[] = "zarnUtil-assembly:" ZARN_TARGET;
]=])
  set(saved "${CMAKE_TRY_COMPILE_TARGET_TYPE}")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(built ${dir}/target SOURCES ${dir}/target.c COMPILE_DEFINITIONS -fno-lto
              COPY_FILE ${dir}/libtarget.a)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE "${saved}")
  set(file "")
  if(built)
    file(STRINGS ${dir}/libtarget.a text REGEX "^zarnUtil-assembly:")
    if(text MATCHES "^zarnUtil-assembly:(TimeValueC[A-Za-z0-9_]+\\.S)")
      set(file src/${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

# Assembles FILE as the library does, and links it with a C++ object of this
# build into a program (or, where the toolchain builds only static libraries
# in its checks, into one). Sets RESULT to "" on success, else to why not.
function(zarn_util_check_time_assembly file result)
  set(dir ${PROJECT_BINARY_DIR}/CMakeFiles/zarnUtilTimeAssembly)
  # Copies the file to a C source for try_compile, which takes the language
  # from the name; -x makes the compiler read it as assembly for the
  # preprocessor, as the library's build does.
  configure_file(${PROJECT_SOURCE_DIR}/${file} ${dir}/assembly.c COPYONLY)
  file(WRITE ${dir}/caller.cpp
       [=[
extern "C" {
struct ZarnTimeValue { long long seconds; int microseconds; };
void zarnTimeValueSum(ZarnTimeValue*, const ZarnTimeValue*);
void zarnUtilNormalizeAny(ZarnTimeValue* out, int micros, long long seconds) {
  out->seconds = seconds;
  out->microseconds = micros;
}
}
int main() {
  ZarnTimeValue a = {1, 0}, b = {2, 0};
  zarnTimeValueSum(&a, &b);
  return a.seconds == 3 ? 0 : 1;
}
]=])
  set(saved "${CMAKE_TRY_COMPILE_TARGET_TYPE}")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(assembled ${dir}/assembly SOURCES ${dir}/assembly.c
              COMPILE_DEFINITIONS -x assembler-with-cpp -g0 OUTPUT_VARIABLE log
              COPY_FILE ${dir}/libassembly.a)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE "${saved}")
  if(NOT assembled)
    file(WRITE ${dir}/assembly.log "${log}")
    set(${result} "${file} does not assemble with this build's C compiler and flags (CMakeFiles/zarnUtilTimeAssembly/assembly.log)" PARENT_SCOPE)
    return()
  endif()
  try_compile(linked ${dir}/link SOURCES ${dir}/caller.cpp
              LINK_LIBRARIES ${dir}/libassembly.a OUTPUT_VARIABLE log)
  if(NOT linked)
    file(WRITE ${dir}/link.log "${log}")
    set(${result} "${file}'s object does not link with this build's C++ objects, as one of another machine would not (CMakeFiles/zarnUtilTimeAssembly/link.log)" PARENT_SCOPE)
    return()
  endif()
  set(${result} "" PARENT_SCOPE)
endfunction()

set(ZARN_UTIL_TIME_ASSEMBLY "")
if(NOT ZARN_UTIL_PORTABLE)
  zarn_util_time_assembly_file(zarn_file)
  if(zarn_file)
    zarn_util_check_time_assembly(${zarn_file} zarn_why_not)
    if(zarn_why_not)
      message(STATUS "zarnUtil: the C time functions take the portable path: ${zarn_why_not}")
    else()
      set(ZARN_UTIL_TIME_ASSEMBLY ${zarn_file})
    endif()
  endif()
endif()

if(ZARN_UTIL_TIME_ASSEMBLY)
  target_sources(zarnUtil PRIVATE ${ZARN_UTIL_TIME_ASSEMBLY})
  # Compiled by the C compiler as assembly for the preprocessor, without
  # debug information: GNU as describes each of its functions as taking no
  # parameters, which the ABI check reads as a change of the function's
  # interface.
  set_source_files_properties(${ZARN_UTIL_TIME_ASSEMBLY} PROPERTIES LANGUAGE C COMPILE_OPTIONS
                                                                     "-x;assembler-with-cpp;-g0")
  set_property(SOURCE src/TimeValueC.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                                                         ZARN_UTIL_TIME_ASSEMBLY=1)
  message(STATUS "zarnUtil: the C time functions' fast paths in ${ZARN_UTIL_TIME_ASSEMBLY}")
endif()
