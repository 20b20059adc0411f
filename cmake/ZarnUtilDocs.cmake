# SPDX-License-Identifier: MIT
# The reference manual: cmake --build <dir> --target docs. It needs Doxygen
# and nothing else; without it the target says so and fails.
find_package(Doxygen QUIET)
set(ZARN_UTIL_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
if(DOXYGEN_FOUND)
  configure_file(docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(
    docs
    COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
    # Markdown that Doxygen did not render (a literal ** in the text) is a
    # fault of the manual, like a warning.
    COMMAND ${CMAKE_COMMAND} -DHTML_DIR=${ZARN_UTIL_DOCS_DIR}/html -P
            ${PROJECT_SOURCE_DIR}/docs/CheckRendering.cmake
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Building the reference manual in ${ZARN_UTIL_DOCS_DIR}/html"
    VERBATIM)
else()
  add_custom_target(
    docs
    COMMAND ${CMAKE_COMMAND} -E echo
            "The reference manual needs Doxygen, which was not found: install doxygen and configure again."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
