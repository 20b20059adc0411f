# SPDX-License-Identifier: MIT
# Boost's headers, which the library's interface includes (boost::any,
# boost::optional). The Boost found must compile with this build's C++
# library in C++17: libc++ 19 no longer provides std::unary_function there,
# which Boost before 1.81 uses (boost/any.hpp reaches container_hash), and
# such a Boost stops the configure with one line rather than the build with
# a template error. (The messages start with a space, which keeps CMake from
# wrapping them.)

find_package(Boost 1.66 REQUIRED)

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_INCLUDES ${Boost_INCLUDE_DIRS})
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX17_STANDARD_COMPILE_OPTION}")
string(MAKE_C_IDENTIFIER "ZARN_UTIL_BOOST_${Boost_VERSION}_COMPILES" zarn_boost_check)
check_cxx_source_compiles(
  "#include <boost/any.hpp>
#include <boost/optional.hpp>
int main() {
  boost::any a = 1;
  boost::optional<int> o;
  return boost::any_cast<int>(a) - 1 + (o ? 1 : 0);
}"
  ${zarn_boost_check})
unset(CMAKE_REQUIRED_QUIET)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ${zarn_boost_check})
  if(Boost_VERSION VERSION_LESS 1.81)
    message(FATAL_ERROR " Boost ${Boost_VERSION} (${Boost_INCLUDE_DIRS}) does not compile with this C++ library in C++17; zarnUtil needs Boost 1.81 or later with it (libc++ 19 removed std::unary_function, which older Boost uses).")
  endif()
  message(FATAL_ERROR " Boost ${Boost_VERSION} (${Boost_INCLUDE_DIRS}) does not compile with this compiler in C++17: see CMakeFiles/CMakeError.log.")
endif()
