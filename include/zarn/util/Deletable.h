/* SPDX-License-Identifier: MIT */
/**
 * @file Deletable.h
 * @brief A polymorphic base for objects owned and deleted through a base
 *        pointer.
 */
#ifndef ZARN_UTIL_DELETABLE_H
#define ZARN_UTIL_DELETABLE_H

#include <zarn/util/Export.h>

namespace zarn {
namespace util {

/**
 * A base class whose only member is a virtual destructor, so that deleting
 * a derived object through a `Deletable*` runs the destructors from the
 * most-derived class down and frees the storage once, through the
 * deallocation function that the most-derived class's `new` pairs with (its
 * own `operator delete` if it declares one, else the global one). It has no
 * data and no operations of its own; its virtual table and type information
 * live in the library.
 */
class ZARN_UTIL_API Deletable {
 public:
  /** Makes an object with no state. */
  Deletable() = default;

  /** Does nothing itself; derived destructors run before it. */
  virtual ~Deletable();

 protected:
  /** Copy and move for derived classes only: through a base they would slice. */
  ///@{
  Deletable(const Deletable&) = default;
  Deletable(Deletable&&) = default;
  Deletable& operator=(const Deletable&) = default;
  Deletable& operator=(Deletable&&) = default;
  ///@}
};

}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_DELETABLE_H
