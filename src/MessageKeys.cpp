// SPDX-License-Identifier: MIT
// The message keys: constant texts in read-only storage, reached only
// through the two functions, so no data object is exported.

#include <zarn/util/MessageKeys.h>

namespace zarn {
namespace util {
namespace messagekeys {

namespace {
constexpr const char* kSystemSender = "ZARN";
constexpr const char* kRoutingData = "org.zarn.system.routingdata";
}  // namespace

const char* systemSender() noexcept { return kSystemSender; }

const char* routingData() noexcept { return kRoutingData; }

}  // namespace messagekeys
}  // namespace util
}  // namespace zarn
