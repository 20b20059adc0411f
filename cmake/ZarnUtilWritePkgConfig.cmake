# Run by `cmake --install`: writes zarnUtil.pc for the prefix being installed
# to, with libdir and includedir below ${prefix} (or absolute, where the
# install dirs were given so). The prefix is the file's own folder,
# ${pcfiledir} (which pkg-config sets), climbed back up through libdir and
# pkgconfig/: an install stays usable wherever it is moved.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${ZARN_PC_${kind}}")
    set(ZARN_PC_${kind}_VALUE "${ZARN_PC_${kind}}")
  else()
    set(ZARN_PC_${kind}_VALUE "\${prefix}/${ZARN_PC_${kind}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${ZARN_PC_LIBDIR}")
  set(ZARN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  set(ZARN_PC_PREFIX "\${pcfiledir}/..")
  string(REGEX MATCHALL "[^/]+" zarn_pc_parts "${ZARN_PC_LIBDIR}")
  foreach(part IN LISTS zarn_pc_parts)
    string(APPEND ZARN_PC_PREFIX "/..")
  endforeach()
endif()
configure_file("${ZARN_PC_TEMPLATE}" "${ZARN_PC_WORK}/zarnUtil.pc" @ONLY)
if(IS_ABSOLUTE "${ZARN_PC_LIBDIR}")
  set(zarn_pc_destination "${ZARN_PC_LIBDIR}/pkgconfig")
else()
  set(zarn_pc_destination "${CMAKE_INSTALL_PREFIX}/${ZARN_PC_LIBDIR}/pkgconfig")
endif()
file(INSTALL "${ZARN_PC_WORK}/zarnUtil.pc" DESTINATION "${zarn_pc_destination}")
