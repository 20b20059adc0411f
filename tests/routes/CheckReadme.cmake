# The README's snippets for the routes into a user's build are the files the
# route tests build, word for word: fails on any that the README lacks.
#   cmake -DREADME=README.md -DROUTES=tests/routes -P CheckReadme.cmake
cmake_policy(VERSION 3.25)
file(READ "${README}" readme)
set(missing "")
foreach(snippet find_package/CMakeLists.txt add_subdirectory/CMakeLists.txt
                fetchcontent/CMakeLists.txt pkg-config.sh)
  file(READ "${ROUTES}/${snippet}" text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "${snippet}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "README.md does not show these route files as they stand: ${missing}. "
                      "Copy them into the README's code blocks.")
endif()
message(STATUS "README.md shows every route file as the tests build it")
