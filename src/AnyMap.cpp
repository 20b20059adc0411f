// SPDX-License-Identifier: MIT
// The property map.
//
// set() builds its pending entry (a key copy, then a value copy) before it
// searches, and moves both into the new node when the key is absent. The
// moves of std::string and boost::any cannot throw, so after the node's
// allocation nothing can fail: each failure leaves the tree untouched, and
// the pending copies are released by unwinding. Nothing is written with
// operator[], which would leave a default entry behind when a copy fails.

#include <zarn/util/AnyMap.h>

#include <string>
#include <type_traits>
#include <utility>

namespace zarn {
namespace util {

// The lookups are inlined whole into each operation: a call adds to the
// work itself only the call into the shared library.
#if defined(__GNUC__)
#define ZARN_UTIL_FLATTEN __attribute__((flatten))
#else
#define ZARN_UTIL_FLATTEN
#endif

static_assert(std::is_nothrow_move_constructible<std::string>::value,
              "moving the pending key must not fail");
static_assert(std::is_nothrow_move_constructible<boost::any>::value,
              "moving the pending value must not fail");

namespace {

// Inserts the pending key, the one copy a set() makes of its key, with a
// copy of value. try_emplace searches for the unique insertion position, and
// only when the key is absent allocates a node and moves both copies into
// it; when present it touches neither, and both are destroyed on return,
// the value first.
template <typename Entries>
inline void insertPending(Entries& entries, std::string&& pendingKey, const boost::any& value) {
  boost::any pendingValue(value);
  entries.try_emplace(std::move(pendingKey), std::move(pendingValue));
}

}  // namespace

ZARN_UTIL_FLATTEN void AnyMap::set(const std::string& key, const boost::any& value) {
  insertPending(entries_, std::string(key), value);
}

// The temporary string is the key's one copy: it is moved, not copied again.
ZARN_UTIL_FLATTEN void AnyMap::set(const char* key, const boost::any& value) {
  if (key != nullptr) {
    insertPending(entries_, std::string(key), value);
  }
}

ZARN_UTIL_FLATTEN void AnyMap::erase(const std::string& key) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    entries_.erase(it);
  }
}

void AnyMap::erase(const char* key) {
  if (key != nullptr) {
    erase(std::string(key));
  }
}

ZARN_UTIL_FLATTEN bool AnyMap::contains(const std::string& key) const {
  return entries_.find(key) != entries_.end();
}

bool AnyMap::contains(const char* key) const {
  return key != nullptr && contains(std::string(key));
}

ZARN_UTIL_FLATTEN boost::any AnyMap::get(const std::string& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    return boost::any();
  }
  return it->second;
}

boost::any AnyMap::get(const char* key) const {
  if (key == nullptr) {
    return boost::any();
  }
  return get(std::string(key));
}

std::size_t AnyMap::size() const noexcept { return entries_.size(); }

bool AnyMap::empty() const noexcept { return entries_.empty(); }

// Reserved once, so that the only allocations are the vector's block and
// each key's characters; a failure unwinds the copies made so far.
ZARN_UTIL_FLATTEN std::vector<std::string> AnyMap::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& entry : entries_) {
    out.push_back(entry.first);
  }
  return out;
}

void AnyMap::clear() noexcept { entries_.clear(); }

}  // namespace util
}  // namespace zarn
