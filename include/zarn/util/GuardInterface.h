/* SPDX-License-Identifier: MIT */
/**
 * @file GuardInterface.h
 * @brief An abstract lock guard, and a guard that never waits.
 */
#ifndef ZARN_UTIL_GUARDINTERFACE_H
#define ZARN_UTIL_GUARDINTERFACE_H

#include <zarn/util/Export.h>

namespace zarn {
namespace util {

/**
 * An abstract guard with one operation, lock(). There is no release
 * operation: how and when a guard gives up its lock is the implementation's
 * affair. Guards are owned by their creator and may be deleted through a
 * `GuardInterface*`. Unrelated to Deletable.
 */
class ZARN_UTIL_API GuardInterface {
 public:
  /** Makes a guard base with no state. */
  GuardInterface() = default;

  /** Does nothing itself; derived destructors run before it. */
  virtual ~GuardInterface();

  /**
   * Asks the guard to take its lock. Returns true when the guard holds its
   * lock on return, false when it does not.
   */
  virtual bool lock() = 0;

 protected:
  /** Copy and move for derived classes only: through a base they would slice. */
  ///@{
  GuardInterface(const GuardInterface&) = default;
  GuardInterface(GuardInterface&&) = default;
  GuardInterface& operator=(const GuardInterface&) = default;
  GuardInterface& operator=(GuardInterface&&) = default;
  ///@}
};

/**
 * A guard that guards nothing: lock() returns true at once, every time. It
 * has no state, never waits and never fails, so any number of threads may
 * call it on one object at once.
 */
class ZARN_UTIL_API DummyGuard : public GuardInterface {
 public:
  /** Makes a guard; there is nothing to set up. */
  DummyGuard() = default;
  /** A stateless guard copies and moves freely. */
  ///@{
  DummyGuard(const DummyGuard&) = default;
  DummyGuard(DummyGuard&&) = default;
  DummyGuard& operator=(const DummyGuard&) = default;
  DummyGuard& operator=(DummyGuard&&) = default;
  ///@}

  /** Does nothing itself; GuardInterface's destructor runs after it. */
  ~DummyGuard() override;

  /** Returns true at once; reads and changes nothing. */
  bool lock() override { return true; }
};

}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_GUARDINTERFACE_H
