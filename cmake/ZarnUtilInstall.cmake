# SPDX-License-Identifier: MIT
# Install rules: the library, its headers, a CMake package (zarnUtil::zarnUtil)
# and a pkg-config file. The library goes to CMAKE_INSTALL_LIBDIR, which a
# cross build makes lib/<architecture> (see the top-level CMakeLists.txt).
# Two components: Runtime, the shared object that programs load; Development,
# what a build against it needs (the headers, the link name, the CMake
# package and the pkg-config file). Each holds the licence,
# share/doc/zarnUtil/LICENSE.

set(ZARN_UTIL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zarnUtil)
# Named after this project, not CMAKE_INSTALL_DOCDIR, which a parent
# project's GNUInstallDirs would have named after that one.
foreach(component Runtime Development)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zarnUtil
          COMPONENT ${component})
endforeach()
install(DIRECTORY include/zarn ${ZARN_UTIL_GENERATED_INCLUDE_DIR}/zarn TYPE INCLUDE
        COMPONENT Development)
install(
  TARGETS zarnUtil
  EXPORT zarnUtilTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(
  EXPORT zarnUtilTargets
  NAMESPACE zarnUtil::
  DESTINATION ${ZARN_UTIL_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(cmake/zarnUtilConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zarnUtilConfig.cmake
                              INSTALL_DESTINATION ${ZARN_UTIL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zarnUtilConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zarnUtilConfig.cmake
              ${PROJECT_BINARY_DIR}/zarnUtilConfigVersion.cmake
        DESTINATION ${ZARN_UTIL_CMAKE_DIR}
        COMPONENT Development)

# The pkg-config file is written when it is installed. Its prefix is found
# from where the file itself lies (${pcfiledir}), so that an install moved
# or copied elsewhere still works; install dirs given as absolute paths are
# kept as they are.
install(
  CODE "set(ZARN_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/zarnUtil.pc.in\")
set(ZARN_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
set(ZARN_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
set(ZARN_PC_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
set(ZARN_PC_VERSION \"${PROJECT_VERSION}\")
set(ZARN_PC_WORK \"${PROJECT_BINARY_DIR}\")"
  COMPONENT Development)
install(SCRIPT cmake/ZarnUtilWritePkgConfig.cmake COMPONENT Development)

# For Android, the build's Prefab abi.json beside its library.
if(ZARN_UTIL_ANDROID_ABI_JSON)
  install(FILES ${ZARN_UTIL_ANDROID_ABI_JSON} DESTINATION ${CMAKE_INSTALL_LIBDIR}/zarnUtil
          COMPONENT Development)
endif()
