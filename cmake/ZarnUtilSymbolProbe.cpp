// SPDX-License-Identifier: MIT
// Compiled when the build is configured, with its compiler, flags and C++
// library, and never linked: its definitions carry the mangled names of the
// members whose names spell std::string the C++ library's own way, which the
// version script then lists as they are.
#include <zarn/util/AnyMap.h>

namespace zarn {
namespace util {
void AnyMap::set(const std::string&, const boost::any&) {}
void AnyMap::erase(const std::string&) {}
bool AnyMap::contains(const std::string&) const { return false; }
boost::any AnyMap::get(const std::string&) const { return boost::any(); }
std::vector<std::string> AnyMap::keys() const { return std::vector<std::string>(); }
}  // namespace util
}  // namespace zarn

// The C++ library, for the configure's messages and the choice of the
// committed symbol list: its name, version and ABI namespace or string ABI.
#define ZARN_PROBE_TEXT(x) #x
#define ZARN_PROBE_VALUE(x) ZARN_PROBE_TEXT(x)
#if defined(_LIBCPP_VERSION)
#define ZARN_PROBE_STDLIB \
  "libc++ " ZARN_PROBE_VALUE(_LIBCPP_VERSION) " std::" ZARN_PROBE_VALUE(_LIBCPP_ABI_NAMESPACE)
#elif defined(__GLIBCXX__)
#define ZARN_PROBE_STDLIB                                                                 \
  "libstdc++ " ZARN_PROBE_VALUE(__GLIBCXX__) " _GLIBCXX_USE_CXX11_ABI=" ZARN_PROBE_VALUE( \
      _GLIBCXX_USE_CXX11_ABI)
#else
#define ZARN_PROBE_STDLIB "an unknown C++ library"
#endif
extern "C" __attribute__((used)) const char zarnUtilProbeStdlib[] =
    "zarnUtil-probe-stdlib:" ZARN_PROBE_STDLIB;
