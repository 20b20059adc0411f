# The linker version script, cmake/zarnUtil.map.in configured for this
# build's C++ library: libstdc++'s default ABI tags std::string, and with it
# the name of a function that returns one (AnyMap::keys), which libc++ and
# libstdc++'s old ABI spell plainly; each mangles std::string its own way. The script names exactly the symbols
# that the build defines, and --no-undefined-version, where the linker takes
# it (lld's default since LLVM 16, and the NDK's), refuses any other.
# Included after the library target is made, which it links with the script.

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles(
  "#include <string>\n#if !defined(_GLIBCXX_USE_CXX11_ABI) || !_GLIBCXX_USE_CXX11_ABI\n#error\n#endif\nint main() {}"
  ZARN_UTIL_STRING_ABI_TAGGED)
check_cxx_source_compiles("#include <string>\n#if !defined(_LIBCPP_VERSION)\n#error\n#endif\nint main() {}"
                          ZARN_UTIL_STRING_LIBCXX)
check_linker_flag(CXX "LINKER:--no-undefined-version" ZARN_UTIL_HAS_NO_UNDEFINED_VERSION)
unset(CMAKE_REQUIRED_QUIET)

# A "std::string const&" parameter of an AnyMap member, mangled: after
# zarn, zarn::util and zarn::util::AnyMap, libc++'s std::__1 is the fourth
# substitution (S2_); libstdc++'s old ABI has its abbreviation Ss.
if(ZARN_UTIL_STRING_ABI_TAGGED)
  set(ZARN_UTIL_KEYS_SYMBOL "zarn::util::AnyMap::keys[abi:cxx11]() const")
  set(ZARN_UTIL_STRING_PARAMETER "RKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE")
elseif(ZARN_UTIL_STRING_LIBCXX)
  set(ZARN_UTIL_KEYS_SYMBOL "zarn::util::AnyMap::keys() const")
  set(ZARN_UTIL_STRING_PARAMETER "RKNSt3__112basic_stringIcNS2_11char_traitsIcEENS2_9allocatorIcEEEE")
else()
  set(ZARN_UTIL_KEYS_SYMBOL "zarn::util::AnyMap::keys() const")
  set(ZARN_UTIL_STRING_PARAMETER "RKSs")
endif()
set(ZARN_UTIL_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/zarnUtil.map)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnUtil.map.in ${ZARN_UTIL_VERSION_SCRIPT} @ONLY)

set_property(TARGET zarnUtil APPEND PROPERTY LINK_DEPENDS ${ZARN_UTIL_VERSION_SCRIPT})
target_link_options(zarnUtil PRIVATE "LINKER:--version-script=${ZARN_UTIL_VERSION_SCRIPT}")
if(ZARN_UTIL_HAS_NO_UNDEFINED_VERSION)
  target_link_options(zarnUtil PRIVATE "LINKER:--no-undefined-version")
endif()
