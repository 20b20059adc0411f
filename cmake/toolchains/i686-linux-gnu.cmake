# SPDX-License-Identifier: MIT
# 32-bit x86 with the host's gcc and -m32 (Debian's g++-12-multilib). The
# caller's flags keep gcc's default x87 math. Test programs run natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# The kernel headers for i386 (asm/) come from linux-libc-dev-i386-cross.
set(ZARN_UTIL_M32_FLAGS "-m32 -idirafter /usr/i686-linux-gnu/include")
set(CMAKE_C_FLAGS_INIT ${ZARN_UTIL_M32_FLAGS})
set(CMAKE_CXX_FLAGS_INIT ${ZARN_UTIL_M32_FLAGS})
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()
