# Eigen 3, a private header-only dependency of the library's build: its CMake
# package if there is one, else its headers (Eigen/Geometry, also under an
# eigen3/ folder) wherever CMake searches, CMAKE_FIND_ROOT_PATH included.
# Provides the internal target zarnUtil_eigen; the installed package never
# asks for Eigen.

find_package(Eigen3 3.3 QUIET NO_MODULE)
add_library(zarnUtil_eigen INTERFACE)
if(TARGET Eigen3::Eigen)
  target_link_libraries(zarnUtil_eigen INTERFACE Eigen3::Eigen)
  message(STATUS "zarnUtil: Eigen ${Eigen3_VERSION} (CMake package in ${Eigen3_DIR})")
  return()
endif()

find_path(
  ZARN_UTIL_EIGEN_INCLUDE_DIR Eigen/Geometry
  PATH_SUFFIXES eigen3
  DOC "The folder that holds Eigen 3's Eigen/ headers")
if(NOT ZARN_UTIL_EIGEN_INCLUDE_DIR)
  message(FATAL_ERROR "zarnUtil needs Eigen 3.3 or later: neither its CMake package nor its "
                      "headers (Eigen/Geometry) were found. Install libeigen3-dev, or name the "
                      "folder that holds them in CMAKE_PREFIX_PATH (CMAKE_FIND_ROOT_PATH in a "
                      "cross build).")
endif()
file(STRINGS "${ZARN_UTIL_EIGEN_INCLUDE_DIR}/Eigen/src/Core/util/Macros.h" eigen_version_lines
     REGEX "^#define EIGEN_(WORLD|MAJOR|MINOR)_VERSION [0-9]+")
set(eigen_version "")
foreach(part WORLD MAJOR MINOR)
  string(REGEX MATCH "EIGEN_${part}_VERSION ([0-9]+)" _ "${eigen_version_lines}")
  list(APPEND eigen_version "${CMAKE_MATCH_1}")
endforeach()
list(JOIN eigen_version "." eigen_version)
if(eigen_version VERSION_LESS 3.3)
  message(FATAL_ERROR "zarnUtil needs Eigen 3.3 or later; "
                      "${ZARN_UTIL_EIGEN_INCLUDE_DIR} holds Eigen ${eigen_version}")
endif()
target_include_directories(zarnUtil_eigen SYSTEM INTERFACE "${ZARN_UTIL_EIGEN_INCLUDE_DIR}")
message(STATUS "zarnUtil: Eigen ${eigen_version} (headers in ${ZARN_UTIL_EIGEN_INCLUDE_DIR})")
