# SPDX-License-Identifier: MIT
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
# The template's licence line stays in the template.
file(READ "${ZARN_PC_TEMPLATE}" zarn_pc_text)
string(REGEX REPLACE "^# SPDX-License-Identifier: [^\n]*\n" "" zarn_pc_text "${zarn_pc_text}")
file(CONFIGURE OUTPUT "${ZARN_PC_WORK}/zarnUtil.pc" CONTENT "${zarn_pc_text}" @ONLY)
if(IS_ABSOLUTE "${ZARN_PC_LIBDIR}")
  set(zarn_pc_destination "${ZARN_PC_LIBDIR}/pkgconfig")
else()
  set(zarn_pc_destination "${CMAKE_INSTALL_PREFIX}/${ZARN_PC_LIBDIR}/pkgconfig")
endif()
file(INSTALL "${ZARN_PC_WORK}/zarnUtil.pc" DESTINATION "${zarn_pc_destination}")
