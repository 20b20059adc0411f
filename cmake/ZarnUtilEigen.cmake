# SPDX-License-Identifier: MIT
# Eigen 3, which the tests and the benchmarks compare the pose matrices with
# (the library itself does not use it): its CMake package if there is one,
# else its headers (Eigen/Geometry, also under an eigen3/ folder) wherever
# CMake searches, CMAKE_FIND_ROOT_PATH included.
#   zarn_util_find_eigen(OPTION WHAT [REASON VAR])
# sets ZARN_UTIL_EIGEN_FOUND and provides the internal target zarnUtil_eigen;
# when OPTION is ON, a missing Eigen stops the configure, else WHAT is said to
# be left out. With REASON, a missing Eigen does neither: VAR is set to why
# (and to nothing when Eigen is found), for the caller to say with the rest
# of what its part lacks.

include_guard(GLOBAL)

function(zarn_util_find_eigen option what)
  cmake_parse_arguments(ARG "" "REASON" "" ${ARGN})
  if(ARG_REASON)
    set(${ARG_REASON} "" PARENT_SCOPE)
  endif()
  if(TARGET zarnUtil_eigen)
    set(ZARN_UTIL_EIGEN_FOUND TRUE PARENT_SCOPE)
    return()
  endif()
  set(ZARN_UTIL_EIGEN_FOUND FALSE PARENT_SCOPE)
  set(include_dir "")
  set(version "")
  find_package(Eigen3 3.3 QUIET NO_MODULE)
  if(NOT TARGET Eigen3::Eigen)
    # A folder found before that no longer holds Eigen is looked for again.
    if(ZARN_UTIL_EIGEN_INCLUDE_DIR AND NOT EXISTS "${ZARN_UTIL_EIGEN_INCLUDE_DIR}/Eigen/Geometry")
      unset(ZARN_UTIL_EIGEN_INCLUDE_DIR CACHE)
    endif()
    find_path(
      ZARN_UTIL_EIGEN_INCLUDE_DIR Eigen/Geometry
      PATH_SUFFIXES eigen3
      DOC "The folder that holds Eigen 3's Eigen/ headers")
    if(ZARN_UTIL_EIGEN_INCLUDE_DIR)
      file(STRINGS "${ZARN_UTIL_EIGEN_INCLUDE_DIR}/Eigen/src/Core/util/Macros.h" lines
           REGEX "^#define EIGEN_(WORLD|MAJOR|MINOR)_VERSION [0-9]+")
      foreach(part WORLD MAJOR MINOR)
        string(REGEX MATCH "EIGEN_${part}_VERSION ([0-9]+)" _ "${lines}")
        list(APPEND version "${CMAKE_MATCH_1}")
      endforeach()
      list(JOIN version "." version)
      if(version VERSION_GREATER_EQUAL 3.3)
        set(include_dir "${ZARN_UTIL_EIGEN_INCLUDE_DIR}")
      endif()
    endif()
  endif()
  if(NOT TARGET Eigen3::Eigen AND include_dir STREQUAL "")
    set(found "")
    if(version)
      set(found " (${ZARN_UTIL_EIGEN_INCLUDE_DIR} holds Eigen ${version})")
    endif()
    if(ARG_REASON)
      set(${ARG_REASON} "Eigen 3.3 not found${found}" PARENT_SCOPE)
      return()
    endif()
    if(${option} STREQUAL "ON")
      message(FATAL_ERROR "zarnUtil's ${what} need Eigen 3.3 or later${found}: install "
                          "libeigen3-dev, or name the folder that holds Eigen/Geometry in "
                          "CMAKE_PREFIX_PATH (CMAKE_FIND_ROOT_PATH in a cross build).")
    endif()
    message(STATUS "zarnUtil: ${what} not built: Eigen 3.3 not found${found} "
                   "(-D${option}=ON makes it required)")
    return()
  endif()
  add_library(zarnUtil_eigen INTERFACE IMPORTED GLOBAL)
  if(TARGET Eigen3::Eigen)
    target_link_libraries(zarnUtil_eigen INTERFACE Eigen3::Eigen)
    message(STATUS "zarnUtil: Eigen ${Eigen3_VERSION} (CMake package in ${Eigen3_DIR})")
  else()
    target_include_directories(zarnUtil_eigen SYSTEM INTERFACE "${include_dir}")
    message(STATUS "zarnUtil: Eigen ${version} (headers in ${include_dir})")
  endif()
  set(ZARN_UTIL_EIGEN_FOUND TRUE PARENT_SCOPE)
endfunction()
