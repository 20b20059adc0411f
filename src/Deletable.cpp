// SPDX-License-Identifier: MIT
// The key function of Deletable: its out-of-line destructor anchors the
// virtual table and type information in the library.

#include <zarn/util/Deletable.h>

namespace zarn {
namespace util {

Deletable::~Deletable() = default;

}  // namespace util
}  // namespace zarn
