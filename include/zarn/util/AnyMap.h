/* SPDX-License-Identifier: MIT */
/**
 * @file AnyMap.h
 * @brief A property map from string keys to values of any type.
 */
#ifndef ZARN_UTIL_ANYMAP_H
#define ZARN_UTIL_ANYMAP_H

#include <zarn/util/Export.h>

#include <boost/any.hpp>
#include <boost/optional.hpp>
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace zarn {
namespace util {

/**
 * A map from string keys to `boost::any` values that stores a value only
 * under a key not yet present and hands out copies.
 *
 * Keys are ordered and compared as `std::string` does: byte by byte, case
 * sensitive, a NUL inside a string key counting like any other byte; the
 * empty key is a key like any other. Every operation exists for a
 * `std::string` key and for a NUL-terminated text, which names the key made
 * of its bytes up to the first NUL. A null text names no key: set() and
 * erase() then change nothing, contains() gives false and get() an empty
 * value.
 *
 * **Copies.** set() copies the key and the value, exactly once each, before
 * it looks; get() returns a copy of the stored value and getAs() a copy of
 * the held object, each copying the held object exactly once; keys()
 * returns copies of the keys. No reference or pointer to a stored key or
 * value ever leaves the map. contains() and erase() with a string key, and
 * size(), empty() and clear(), copy and allocate nothing.
 *
 * **Failures.** The map raises nothing of its own and catches nothing. An
 * allocation failure or an exception from the held type's copy reaches the
 * caller unchanged, and the operation that failed leaves the map exactly as
 * it was, having released every copy it made (the strong guarantee).
 *
 * **Copy and move.** The implicit ones: a copy is a deep copy holding
 * copies of every key and value; a move leaves the source empty but valid.
 *
 * **Threads.** The const members only read, so any number of threads may
 * call them on one map at once; set(), erase() and clear() must not run at
 * the same time as any other call on the same map.
 *
 * Lookup, insertion and removal take logarithmic time; size() and empty()
 * constant time; keys() and clear() linear time.
 *
 * The header needs C++11 or later.
 */
class ZARN_UTIL_API AnyMap {
 public:
  /**
   * Adds a copy of @p key with a copy of @p value, unless an entry with an
   * equal key is present; then the stored value stays. To replace a value,
   * erase() it first.
   * Example: after `set("a", 1)` and `set("a", 2)`, `get("a")` holds 1.
   */
  void set(const std::string& key, const boost::any& value);
  /** As set(const std::string&, const boost::any&); a null @p key does nothing. */
  void set(const char* key, const boost::any& value);

  /** Removes the entry with a key equal to @p key, if there is one. */
  void erase(const std::string& key);
  /** As erase(const std::string&); a null @p key does nothing. */
  void erase(const char* key);

  /** Returns whether an entry has a key equal to @p key. */
  bool contains(const std::string& key) const;
  /** As contains(const std::string&); false for a null @p key. */
  bool contains(const char* key) const;

  /**
   * Returns a copy of the value stored under @p key, or an empty
   * `boost::any` when no entry has an equal key. The map is not changed.
   */
  boost::any get(const std::string& key) const;
  /** As get(const std::string&); an empty value for a null @p key. */
  boost::any get(const char* key) const;

  /**
   * Returns a copy of the object held under @p key as a `T`, copying it
   * exactly once, or an empty optional when no entry has an equal key, the
   * stored value is empty, or it holds a type other than `T` (no
   * conversion: an `int` is not read as a `long`). A failing copy reaches
   * the caller unchanged. The map is not changed.
   * Example: after `set("rate", 20.0)`, `getAs<double>("rate")` holds 20.0
   * and `getAs<int>("rate")` is empty.
   */
  template <typename T>
  boost::optional<T> getAs(const std::string& key) const {
    static_assert(
        !std::is_reference<T>::value && !std::is_const<T>::value && !std::is_volatile<T>::value,
        "getAs<T> takes the held type itself, as boost::any_cast<T>(&any) does");
    const std::map<std::string, boost::any>::const_iterator it = entries_.find(key);
    if (it == entries_.end()) {
      return boost::none;
    }
    const T* held = boost::any_cast<T>(&it->second);
    if (held == nullptr) {
      return boost::none;
    }
    return boost::optional<T>(*held);
  }
  /** As getAs(const std::string&); empty for a null @p key. */
  template <typename T>
  boost::optional<T> getAs(const char* key) const {
    if (key == nullptr) {
      return boost::none;
    }
    return getAs<T>(std::string(key));
  }

  /** Returns the number of entries. */
  std::size_t size() const noexcept;
  /** Returns whether the map has no entry. */
  bool empty() const noexcept;

  /**
   * Returns copies of every key, in the map's order: the standard less-than
   * of strings, bytes compared as unsigned values, a NUL inside a key
   * counting like any other byte. Example: {"b", "a", ""} gives
   * {"", "a", "b"}. An allocation failure reaches the caller unchanged.
   */
  std::vector<std::string> keys() const;

  /** Removes every entry. */
  void clear() noexcept;

 private:
  std::map<std::string, boost::any> entries_;
};

}  // namespace util
}  // namespace zarn

#endif  // ZARN_UTIL_ANYMAP_H
