// SPDX-License-Identifier: MIT
// The property map under allocation failure: the global operator new of
// this program fails the Nth allocation, for N = 0, 1, 2 ... until the call
// succeeds. After every failure the map must be as it was, and every block
// the call allocated must have been freed.
#include <zarn/util/AnyMap.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace {

bool gArmed = false;
long gCountdown = 0;     // allocations left before the one that fails
long gLive = 0;          // blocks allocated and not yet freed
long gAllocations = 0;   // blocks allocated in all
std::size_t gBytes = 0;  // bytes allocated in all

}  // namespace

// The replacements stay out of line, so that the compiler does not pair the
// malloc() inside one with the delete of another and warn of a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size) {
  if (gArmed && gCountdown-- == 0) throw std::bad_alloc();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++gLive;
  ++gAllocations;
  gBytes += size;
  return p;
}

__attribute__((noinline)) void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  --gLive;
  std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using zarn::util::AnyMap;

const std::string kLongKey = "a key long enough to leave the small-string buffer";
const std::string kOtherKey = "another key that is long enough to be allocated";
const std::string kLongText = "a value held in a string that allocates its characters";

// What the map holds before each attempt, checked after each failure.
void expectInitialState(const AnyMap& map, bool attemptedKeyPresent) {
  ASSERT_TRUE(map.contains(kOtherKey));
  EXPECT_EQ(boost::any_cast<std::string>(map.get(kOtherKey)), kLongText);
  EXPECT_EQ(map.contains(kLongKey), attemptedKeyPresent);
  if (attemptedKeyPresent) {
    EXPECT_EQ(boost::any_cast<int>(map.get(kLongKey)), 1);
  }
}

// Runs op with the Nth allocation failing, N = 0, 1, 2 ..., until it
// succeeds; returns the number of failures.
int sweep(AnyMap& map, bool keyPresent, const std::function<void(AnyMap&)>& op) {
  for (long n = 0;; ++n) {
    const long liveBefore = gLive;
    bool failed = false;
    gCountdown = n;
    gArmed = true;
    try {
      op(map);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    gArmed = false;
    if (!failed) return static_cast<int>(n);
    EXPECT_EQ(gLive, liveBefore) << "blocks leaked by the failure of allocation " << n;
    expectInitialState(map, keyPresent);
    if (testing::Test::HasFailure()) return static_cast<int>(n);
  }
}

// How the number of live blocks changes across the successful call.
enum class Blocks { kSame, kMore, kFewer };

struct SweepCase {
  const char* name;
  bool keyPresent;                                 // kLongKey present before the call
  std::function<void(AnyMap&)> op;                 // the call under test
  std::function<void(const AnyMap&)> expectAfter;  // its effect once it succeeds
  Blocks blocks;
};

TEST(AnyMapFaultInjection, EveryAllocationFailureLeavesTheMapUnchanged) {
  const boost::any longValue = kLongText;
  const auto added = [](const AnyMap& m) {
    EXPECT_EQ(boost::any_cast<std::string>(m.get(kLongKey)), kLongText);
  };
  const auto keptFirst = [](const AnyMap& m) {
    EXPECT_EQ(boost::any_cast<int>(m.get(kLongKey)), 1);
  };
  const auto unchanged = [](const AnyMap& m) { expectInitialState(m, true); };
  const auto removed = [](const AnyMap& m) { EXPECT_FALSE(m.contains(kLongKey)); };
  const SweepCase cases[] = {
      {"set, string key, absent", false, [&](AnyMap& m) { m.set(kLongKey, longValue); }, added,
       Blocks::kMore},
      {"set, text key, absent", false, [&](AnyMap& m) { m.set(kLongKey.c_str(), longValue); },
       added, Blocks::kMore},
      {"set, string key, present", true, [&](AnyMap& m) { m.set(kLongKey, longValue); }, keptFirst,
       Blocks::kSame},
      {"set, text key, present", true, [&](AnyMap& m) { m.set(kLongKey.c_str(), longValue); },
       keptFirst, Blocks::kSame},
      {"get, string key", true, [](AnyMap& m) { (void)m.get(kOtherKey); }, unchanged,
       Blocks::kSame},
      {"get, text key", true, [](AnyMap& m) { (void)m.get(kOtherKey.c_str()); }, unchanged,
       Blocks::kSame},
      {"contains, text key", true, [](AnyMap& m) { (void)m.contains(kOtherKey.c_str()); },
       unchanged, Blocks::kSame},
      {"erase, text key", true, [](AnyMap& m) { m.erase(kLongKey.c_str()); }, removed,
       Blocks::kFewer},
      {"keys", true, [](AnyMap& m) { (void)m.keys(); }, unchanged, Blocks::kSame},
      {"getAs, string key", true, [](AnyMap& m) { (void)m.getAs<std::string>(kOtherKey); },
       unchanged, Blocks::kSame},
      {"getAs, text key", true, [](AnyMap& m) { (void)m.getAs<std::string>(kOtherKey.c_str()); },
       unchanged, Blocks::kSame},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnyMap map;
    map.set(kOtherKey, longValue);
    if (c.keyPresent) map.set(kLongKey, 1);
    const long liveBefore = gLive;
    const int failures = sweep(map, c.keyPresent, c.op);
    EXPECT_GT(failures, 0) << "the call allocated nothing, so nothing was tested";
    c.expectAfter(map);
    switch (c.blocks) {
      case Blocks::kSame:
        EXPECT_EQ(gLive, liveBefore);
        break;
      case Blocks::kMore:
        EXPECT_GT(gLive, liveBefore);
        break;
      case Blocks::kFewer:
        EXPECT_LT(gLive, liveBefore);
        break;
    }
  }
}

TEST(AnyMapFaultInjection, StringOverloadsOfContainsAndEraseNeverAllocate) {
  AnyMap map;
  map.set(kOtherKey, kLongText);
  map.set(kLongKey, 1);
  gCountdown = 0;  // the first allocation would fail
  gArmed = true;
  const bool found = map.contains(kLongKey);
  map.erase(kLongKey);
  gArmed = false;
  EXPECT_TRUE(found);
  EXPECT_FALSE(map.contains(kLongKey));
}

// The allocations of one call: how many blocks, how many bytes.
struct Allocated {
  long blocks;
  std::size_t bytes;
};

Allocated allocatedBy(const std::function<void()>& call) {
  const long blocks = gAllocations;
  const std::size_t bytes = gBytes;
  call();
  return Allocated{gAllocations - blocks, gBytes - bytes};
}

// set() copies the key once: an absent key costs what the same insertion
// into a bare map costs (node, key, held value), through either overload.
TEST(AnyMapAllocations, SetAllocatesWhatABareMapAllocates) {
  const boost::any value = kLongText;
  std::map<std::string, boost::any> bare;
  const Allocated expected = allocatedBy([&] { bare.try_emplace(kLongKey, value); });
  ASSERT_EQ(expected.blocks, 4) << "node, key, held string and its characters";

  AnyMap byString;
  const Allocated viaString = allocatedBy([&] { byString.set(kLongKey, value); });
  EXPECT_EQ(viaString.blocks, expected.blocks);
  EXPECT_EQ(viaString.bytes, expected.bytes);

  AnyMap byText;
  const Allocated viaText = allocatedBy([&] { byText.set(kLongKey.c_str(), value); });
  EXPECT_EQ(viaText.blocks, expected.blocks);
  EXPECT_EQ(viaText.bytes, expected.bytes);

  // Present: the pending copies of key and value are made once and released.
  const long live = gLive;
  const Allocated again = allocatedBy([&] { byString.set(kLongKey, value); });
  EXPECT_EQ(again.blocks, 3) << "key, held string and its characters";
  EXPECT_EQ(gLive, live);
}

// keys() reserves its vector once: for keys short enough to live inside
// their strings, that block is the call's only allocation.
TEST(AnyMapAllocations, KeysAllocateTheVectorOnce) {
  AnyMap map;
  for (const char* key : {"a", "bb", "ccc", "dddd", "eeeee"}) map.set(key, 1);
  std::vector<std::string> keys;
  const Allocated allocated = allocatedBy([&] { keys = map.keys(); });
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_EQ(allocated.blocks, 1) << "one block for the vector, none for the short keys";
  EXPECT_EQ(allocated.bytes, 5 * sizeof(std::string));
}

}  // namespace
