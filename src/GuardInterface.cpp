// SPDX-License-Identifier: MIT
// Key functions of the guard classes: their out-of-line destructors anchor
// the virtual tables and type information in the library.

#include <zarn/util/GuardInterface.h>

namespace zarn {
namespace util {

GuardInterface::~GuardInterface() = default;

DummyGuard::~DummyGuard() = default;

}  // namespace util
}  // namespace zarn
