/* SPDX-License-Identifier: MIT */
/**
 * @file MessageKeys.h
 * @brief The fixed identifiers that the framework's messages share.
 */
#ifndef ZARN_UTIL_MESSAGEKEYS_H
#define ZARN_UTIL_MESSAGEKEYS_H

#include <zarn/util/Export.h>

namespace zarn {
namespace util {
namespace messagekeys {

/**
 * The sender name under which the system itself sends messages: the text
 * "ZARN". Every call returns the same pointer to constant text that lives
 * as long as the library is loaded; never write through it or free it.
 */
ZARN_UTIL_API const char* systemSender() noexcept;

/**
 * The type key of messages that carry routing data: the text
 * "org.zarn.system.routingdata". Every call returns the same pointer to
 * constant text that lives as long as the library is loaded; never write
 * through it or free it. Every component that exchanges routing data must
 * use this same key.
 */
ZARN_UTIL_API const char* routingData() noexcept;

}  // namespace messagekeys
}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_MESSAGEKEYS_H
