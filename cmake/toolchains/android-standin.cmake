# SPDX-License-Identifier: MIT
# A stand-in for the Android NDK's build of one ABI, on Linux, as an app's
# build with the NDK's default toolchain file makes it: the NDK's LLVM (clang
# 19, lld 19), its C++ runtime built from LLVM 19's source as the NDK builds
# it (scripts/ndk-runtime.sh: libc++_shared.so with std::__ndk1, libunwind
# static and hidden in each binary), the variables and default flags of its
# legacy toolchain file (android-legacy.toolchain.cmake, which
# android.toolchain.cmake includes by default), and its search rules. What it
# lacks: bionic (the sysroot is Debian's glibc for the architecture,
# scripts/sysroot.sh), the NDK's own clang build, compiler-rt's builtins
# (static libgcc serves), Gradle and a device. Test programs run under qemu
# (ARM) or natively through the sysroot's loader (x86).
#
# ZARN_UTIL_ANDROID_ABI names the ABI: armeabi-v7a, arm64-v8a, x86 or x86_64.
# ANDROID_PLATFORM (android-21 by default) is the API level the build stands
# for, as in an NDK build; it is recorded in the install's abi.json.
# ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=OFF links 64-bit ABIs for 4 KB pages,
# as the NDK does then. ZARN_UTIL_STANDIN_RUNTIME=debian takes Debian's
# libc++ 19 from the sysroot instead of the NDK's runtime: a Linux user's
# libc++ (std::__1), which the libc++ ABI baseline was recorded from.
set(ZARN_UTIL_ANDROID_ABI "" CACHE STRING "The Android ABI this build stands in for")
set(ANDROID_PLATFORM android-21 CACHE STRING "The Android API level this build stands in for")
set(ZARN_UTIL_STANDIN_RUNTIME ndk CACHE STRING "The C++ runtime: ndk (the NDK's) or debian (Debian's libc++)")
option(ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES "Link 64-bit ABIs for 16 KB pages (the NDK's r28 default)" ON)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_UTIL_ANDROID_ABI ZARN_UTIL_SYSROOT ANDROID_PLATFORM
     ZARN_UTIL_STANDIN_RUNTIME ZARN_UTIL_NDK_RUNTIME)

include(${CMAKE_CURRENT_LIST_DIR}/android-standin-abi.cmake)
set(CMAKE_SYSTEM_NAME Linux)

set(ZARN_UTIL_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/sysroots/${zarn_arch}"
    CACHE PATH "The ${zarn_arch} sysroot (scripts/sysroot.sh ${zarn_arch} DIR)")
get_filename_component(ZARN_UTIL_SYSROOT "${ZARN_UTIL_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${ZARN_UTIL_SYSROOT}/.complete")
  message(FATAL_ERROR "No ${zarn_arch} sysroot in ${ZARN_UTIL_SYSROOT}: "
                      "run scripts/sysroot.sh ${zarn_arch} ${ZARN_UTIL_SYSROOT}")
endif()
set(CMAKE_SYSROOT "${ZARN_UTIL_SYSROOT}")

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${zarn_triple})
set(CMAKE_CXX_COMPILER_TARGET ${zarn_triple})
# The NDK's name for the architecture, which names the install's library
# folder (lib/<triple>) and where find_package() looks in a prefix. CMake
# would take Debian's from the compiler (the sysroot's folders, which only
# clang and the loader need), so it is set after each project().
set(ZARN_UTIL_NDK_TRIPLE ${zarn_ndk_triple})
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/android-standin-project.cmake)
# The binary tools of LLVM 19, as the NDK has them.
foreach(tool AR RANLIB NM OBJDUMP READELF STRIP)
  string(TOLOWER ${tool} name)
  set(CMAKE_${tool} /usr/lib/llvm-19/bin/llvm-${name})
endforeach()

# The API level, as the legacy toolchain file gives it: CMAKE_SYSTEM_VERSION
# is 1, and ANDROID_PLATFORM_LEVEL holds the level.
string(REGEX REPLACE "^android-" "" ANDROID_PLATFORM_LEVEL "${ANDROID_PLATFORM}")
set(CMAKE_SYSTEM_VERSION 1)
set(ZARN_UTIL_ANDROID_STANDIN ${zarn_abi})

# The C++ runtime: the NDK's, built for this ABI under build/deps (the newest
# LLVM version there), or Debian's from the sysroot.
set(zarn_runtime_libs "")
if(ZARN_UTIL_STANDIN_RUNTIME STREQUAL "ndk")
  if(NOT ZARN_UTIL_NDK_RUNTIME)
    file(GLOB zarn_runtimes "${CMAKE_CURRENT_LIST_DIR}/../../build/deps/ndk-runtime/*/${zarn_abi}/.complete")
    list(SORT zarn_runtimes COMPARE NATURAL ORDER DESCENDING)
    list(GET zarn_runtimes 0 zarn_runtime)
    if(zarn_runtime)
      get_filename_component(zarn_runtime "${zarn_runtime}" DIRECTORY)
      get_filename_component(zarn_runtime "${zarn_runtime}" ABSOLUTE)
    endif()
    set(ZARN_UTIL_NDK_RUNTIME "${zarn_runtime}" CACHE PATH "The NDK's C++ runtime for ${zarn_abi}")
  endif()
  if(NOT EXISTS "${ZARN_UTIL_NDK_RUNTIME}/.complete")
    message(FATAL_ERROR "No NDK C++ runtime for ${zarn_abi} in '${ZARN_UTIL_NDK_RUNTIME}': run "
                        "scripts/ndk-runtime.sh ${zarn_abi} build/sysroots/${zarn_arch} build/deps/ndk-runtime")
  endif()
  set(zarn_stl_include "${ZARN_UTIL_NDK_RUNTIME}/include/c++/v1")
  # The static unwinder that the NDK's clang links into every binary, C ones
  # too (lld takes an archive's members wherever it stands on the line), and
  # libc++_shared.so for C++.
  set(zarn_stl_link "-nostdlib++ -unwindlib=none -L${ZARN_UTIL_NDK_RUNTIME}/lib ${ZARN_UTIL_NDK_RUNTIME}/lib/libunwind.a")
  set(zarn_runtime_libs "${ZARN_UTIL_NDK_RUNTIME}/lib")
  set(zarn_cxx_libs "-lc++_shared")
elseif(ZARN_UTIL_STANDIN_RUNTIME STREQUAL "debian")
  set(zarn_stl_include "${ZARN_UTIL_SYSROOT}/usr/lib/llvm-19/include/c++/v1")
  set(zarn_stl_link "-stdlib=libc++ -Wl,--as-needed")
  set(zarn_cxx_libs "")
else()
  message(FATAL_ERROR "ZARN_UTIL_STANDIN_RUNTIME is '${ZARN_UTIL_STANDIN_RUNTIME}'; it takes ndk or debian")
endif()

# The legacy toolchain file's default compile flags, then the ABI's. The
# C++ headers are the runtime's, not the host's.
set(zarn_ndk_cflags
    "-g -DANDROID -fdata-sections -ffunction-sections -funwind-tables -fstack-protector-strong -no-canonical-prefixes -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security")
set(CMAKE_C_FLAGS_INIT "${zarn_ndk_cflags} ${zarn_flags}")
set(CMAKE_CXX_FLAGS_INIT "${zarn_ndk_cflags} ${zarn_flags} -nostdinc++ -isystem ${zarn_stl_include}")
# Its default link flags, with lld: --no-rosegment below API 30, DT_HASH
# beside DT_GNU_HASH below API 23 (as the NDK's clang links there: older
# loaders read only DT_HASH), --gc-sections outside Debug, and -latomic -lm
# on every link (the NDK's libatomic is static). The NDK's clang aligns
# 64-bit ABIs' segments to 16 KB pages by default (a Linux target's clang
# does not, so it is said here), and its toolchain file asks for 4 KB when
# flexible page sizes are off. The compiler's helpers come from the static
# libgcc (compiler-rt's builtins in the NDK): an NDK link never names
# libgcc_s.
set(zarn_ndk_ldflags
    "-fuse-ld=lld ${zarn_stl_link} -Wl,--build-id=sha1 -Wl,--no-undefined-version -Wl,--fatal-warnings -Qunused-arguments -static-libgcc")
if(ANDROID_PLATFORM_LEVEL LESS 30)
  string(APPEND zarn_ndk_ldflags " -Wl,--no-rosegment")
endif()
if(ANDROID_PLATFORM_LEVEL LESS 23)
  string(APPEND zarn_ndk_ldflags " -Wl,--hash-style=both")
endif()
if(zarn_abi MATCHES "64" AND ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES)
  string(APPEND zarn_ndk_ldflags " -Wl,-z,max-page-size=16384")
elseif(zarn_abi MATCHES "64")
  string(APPEND zarn_ndk_ldflags " -Wl,-z,max-page-size=4096")
endif()
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "${zarn_ndk_ldflags}")
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
    set(CMAKE_${kind}_LINKER_FLAGS_${config}_INIT "-Wl,--gc-sections")
  endforeach()
endforeach()
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,--no-undefined")
set(CMAKE_C_STANDARD_LIBRARIES_INIT "-l:libatomic.a -lm")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "-l:libatomic.a -lm ${zarn_cxx_libs}")

# The sysroot has no loader cache of its own, and the loader would read the
# host's: name its library folders by their host paths.
set(zarn_libpath "${ZARN_UTIL_SYSROOT}/lib/${zarn_multiarch}:${ZARN_UTIL_SYSROOT}/usr/lib/${zarn_multiarch}")
if(zarn_runtime_libs)
  string(PREPEND zarn_libpath "${zarn_runtime_libs}:")
endif()
if(zarn_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${zarn_qemu};-L;${ZARN_UTIL_SYSROOT};-E;LD_LIBRARY_PATH=${zarn_libpath})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARN_UTIL_SYSROOT}/${zarn_loader};--library-path;${zarn_libpath})
endif()

# The NDK's search rules: packages, headers and libraries only within
# CMAKE_FIND_ROOT_PATH, which the caller may extend (Boost's and Eigen's
# headers, an installed zarnUtil) and to which the sysroot is added.
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARN_UTIL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
