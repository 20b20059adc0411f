// SPDX-License-Identifier: MIT
// The property map's semantics, through the string and the text overloads.
#include <zarn/util/AnyMap.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/optional.hpp>
#include <boost/optional/optional_io.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/HeldTypes.h"

namespace {

using zarn::util::AnyMap;
using zarn_test::CopyFailure;
using zarn_test::Counted;
using zarn_test::FailingCopy;

// Passes keys as std::string.
struct StringKeys {
  static constexpr const char* kName = "StringKeys";
  static std::string key(const std::string& k) { return k; }
};
// Passes keys as NUL-terminated texts.
struct TextKeys {
  static constexpr const char* kName = "TextKeys";
  static const char* key(const std::string& k) { return k.c_str(); }
};
struct KeyKindName {
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

template <typename Keys>
class AnyMapOverloads : public testing::Test {
 protected:
  // The key as this overload takes it; the string stays alive in the caller.
  static auto asKey(const std::string& s) { return Keys::key(s); }
  AnyMap map_;
};

using KeyKinds = testing::Types<StringKeys, TextKeys>;
TYPED_TEST_SUITE(AnyMapOverloads, KeyKinds, KeyKindName);

int intOf(const boost::any& a) { return boost::any_cast<int>(a); }

TYPED_TEST(AnyMapOverloads, SetThenContainsAndGet) {
  const std::string a = "alpha", b = "beta";
  this->map_.set(this->asKey(a), 7);
  EXPECT_TRUE(this->map_.contains(this->asKey(a)));
  EXPECT_FALSE(this->map_.contains(this->asKey(b)));
  EXPECT_EQ(intOf(this->map_.get(this->asKey(a))), 7);
}

TYPED_TEST(AnyMapOverloads, SetKeepsTheFirstValue) {
  const std::string a = "alpha";
  this->map_.set(this->asKey(a), 1);
  this->map_.set(this->asKey(a), std::string("second"));
  EXPECT_EQ(intOf(this->map_.get(this->asKey(a))), 1);
  this->map_.erase(this->asKey(a));
  EXPECT_FALSE(this->map_.contains(this->asKey(a)));  // there was one entry only
}

TYPED_TEST(AnyMapOverloads, EraseThenSetReplaces) {
  const std::string a = "alpha";
  this->map_.set(this->asKey(a), 1);
  this->map_.erase(this->asKey(a));
  this->map_.set(this->asKey(a), 2);
  EXPECT_EQ(intOf(this->map_.get(this->asKey(a))), 2);
}

TYPED_TEST(AnyMapOverloads, GetOfAnAbsentKeyIsEmptyAndAddsNothing) {
  const std::string a = "alpha";
  EXPECT_TRUE(this->map_.get(this->asKey(a)).empty());
  EXPECT_FALSE(this->map_.contains(this->asKey(a)));
}

TYPED_TEST(AnyMapOverloads, AnEmptyValueIsStoredLikeAnyOther) {
  const std::string a = "alpha";
  this->map_.set(this->asKey(a), boost::any());
  EXPECT_TRUE(this->map_.contains(this->asKey(a)));
  EXPECT_TRUE(this->map_.get(this->asKey(a)).empty());
  this->map_.set(this->asKey(a), 5);
  EXPECT_TRUE(this->map_.get(this->asKey(a)).empty());
}

TYPED_TEST(AnyMapOverloads, EraseOfAnAbsentKeyChangesNothing) {
  const std::string a = "alpha", b = "beta";
  this->map_.erase(this->asKey(a));  // empty map
  this->map_.set(this->asKey(b), 2);
  this->map_.erase(this->asKey(a));
  EXPECT_EQ(intOf(this->map_.get(this->asKey(b))), 2);
}

TYPED_TEST(AnyMapOverloads, EraseLeavesEveryOtherKeyAlone) {
  const std::string keys[] = {"", "ab", "abc", "abcd", "abd", "b", "ABC"};
  for (int i = 0; i < 7; ++i) this->map_.set(this->asKey(keys[i]), i);
  this->map_.erase(this->asKey(keys[2]));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(this->map_.contains(this->asKey(keys[i])), i != 2) << "'" << keys[i] << "'";
    if (i != 2) {
      EXPECT_EQ(intOf(this->map_.get(this->asKey(keys[i]))), i) << "'" << keys[i] << "'";
    }
  }
}

TYPED_TEST(AnyMapOverloads, TheEmptyKeyAndLetterCaseAreDistinct) {
  const std::string empty, lower = "key", upper = "KEY";
  this->map_.set(this->asKey(empty), 0);
  this->map_.set(this->asKey(lower), 1);
  this->map_.set(this->asKey(upper), 2);
  EXPECT_EQ(intOf(this->map_.get(this->asKey(empty))), 0);
  EXPECT_EQ(intOf(this->map_.get(this->asKey(lower))), 1);
  EXPECT_EQ(intOf(this->map_.get(this->asKey(upper))), 2);
}

TYPED_TEST(AnyMapOverloads, CopiesInAndOutAreIndependent) {
  const std::string a = "alpha";
  boost::any original = std::string("stored");
  this->map_.set(this->asKey(a), original);
  original = 99;
  boost::any first = this->map_.get(this->asKey(a));
  boost::any second = this->map_.get(this->asKey(a));
  boost::any_cast<std::string&>(first) = "changed";
  EXPECT_EQ(boost::any_cast<std::string>(second), "stored");
  EXPECT_EQ(boost::any_cast<std::string>(this->map_.get(this->asKey(a))), "stored");
}

TYPED_TEST(AnyMapOverloads, EachCallCopiesTheHeldObjectExactlyOnce) {
  const std::string a = "alpha";
  const boost::any value = Counted(1);
  Counted::copies = 0;
  this->map_.set(this->asKey(a), value);  // absent
  EXPECT_EQ(Counted::copies, 1);
  Counted::copies = 0;
  this->map_.set(this->asKey(a), value);  // present: copied, then dropped
  EXPECT_EQ(Counted::copies, 1);
  Counted::copies = 0;
  const boost::any out = this->map_.get(this->asKey(a));
  EXPECT_EQ(Counted::copies, 1);
  EXPECT_EQ(boost::any_cast<const Counted&>(out).value, 1);
  Counted::copies = 0;
  EXPECT_TRUE(this->map_.contains(this->asKey(a)));
  this->map_.erase(this->asKey(a));
  EXPECT_EQ(Counted::copies, 0);
}

TYPED_TEST(AnyMapOverloads, AFailingCopyLeavesTheMapUnchanged) {
  const std::string present = "present", absent = "absent";
  this->map_.set(this->asKey(present), FailingCopy(1));
  const boost::any value = FailingCopy(2);
  FailingCopy::failCopies = true;
  EXPECT_THROW(this->map_.set(this->asKey(absent), value), CopyFailure);
  EXPECT_THROW(this->map_.set(this->asKey(present), value), CopyFailure);
  EXPECT_THROW(this->map_.get(this->asKey(present)), CopyFailure);
  FailingCopy::failCopies = false;
  EXPECT_FALSE(this->map_.contains(this->asKey(absent)));
  EXPECT_EQ(boost::any_cast<const FailingCopy&>(this->map_.get(this->asKey(present))).value, 1);
}

TYPED_TEST(AnyMapOverloads, GetAsReturnsTheHeldObjectOfThatTypeOnly) {
  const std::string i = "int", d = "double", e = "empty", absent = "absent";
  this->map_.set(this->asKey(i), 7);
  this->map_.set(this->asKey(d), 2.5);
  this->map_.set(this->asKey(e), boost::any());
  EXPECT_EQ(this->map_.template getAs<int>(this->asKey(i)), boost::optional<int>(7));
  EXPECT_EQ(this->map_.template getAs<double>(this->asKey(d)), boost::optional<double>(2.5));
  // No conversion between held types, and nothing for empty or absent.
  EXPECT_FALSE(this->map_.template getAs<long>(this->asKey(i)));
  EXPECT_FALSE(this->map_.template getAs<unsigned>(this->asKey(i)));
  EXPECT_FALSE(this->map_.template getAs<int>(this->asKey(d)));
  EXPECT_FALSE(this->map_.template getAs<int>(this->asKey(e)));
  EXPECT_FALSE(this->map_.template getAs<int>(this->asKey(absent)));
  EXPECT_EQ(this->map_.size(), 3u);
}

TYPED_TEST(AnyMapOverloads, GetAsCopiesOnceAndAFailingCopyChangesNothing) {
  const std::string a = "alpha", b = "beta";
  this->map_.set(this->asKey(a), Counted(4));
  Counted::copies = 0;
  const boost::optional<Counted> got = this->map_.template getAs<Counted>(this->asKey(a));
  EXPECT_EQ(Counted::copies, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value, 4);

  this->map_.set(this->asKey(b), FailingCopy(5));
  FailingCopy::failCopies = true;
  EXPECT_THROW(this->map_.template getAs<FailingCopy>(this->asKey(b)), CopyFailure);
  FailingCopy::failCopies = false;
  EXPECT_EQ(this->map_.size(), 2u);
  EXPECT_EQ(this->map_.template getAs<FailingCopy>(this->asKey(b))->value, 5);
}

TEST(AnyMap, SizeEmptyKeysAndClear) {
  AnyMap map;
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.size(), 0u);
  EXPECT_TRUE(map.keys().empty());
  // The map's order: bytes compared as unsigned, a NUL like any other byte.
  const std::string keys[] = {"b", "\xff", "a", std::string("a\0b", 3), "", "\x01", "B"};
  for (const auto& key : keys) map.set(key, 1);
  map.set("a", 2);  // present: no new entry
  EXPECT_FALSE(map.empty());
  EXPECT_EQ(map.size(), 7u);
  const std::vector<std::string> expected = {"",  "\x01", "B", "a", std::string("a\0b", 3),
                                             "b", "\xff"};
  EXPECT_EQ(map.keys(), expected);

  // The keys are copies: changing them changes nothing in the map.
  std::vector<std::string> got = map.keys();
  got[3] = "changed";
  EXPECT_TRUE(map.contains("a"));
  EXPECT_FALSE(map.contains("changed"));

  map.erase("b");
  EXPECT_EQ(map.size(), 6u);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.size(), 0u);
  EXPECT_FALSE(map.contains("a"));
  map.set("a", 3);  // usable after clear
  EXPECT_EQ(map.getAs<int>("a"), boost::optional<int>(3));
}

// One entry is the edge where size-based shortcuts go wrong.
TEST(AnyMap, OneEntry) {
  AnyMap map;
  map.set("only", 1);
  EXPECT_FALSE(map.empty());
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.keys(), std::vector<std::string>{"only"});
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.size(), 0u);
  EXPECT_FALSE(map.contains("only"));
  EXPECT_TRUE(map.keys().empty());
}

TEST(AnyMap, KeysWithAnEmbeddedNul) {
  AnyMap map;
  const std::string a("a", 1);
  const std::string aNulB("a\0b", 3);
  map.set(aNulB, 3);
  EXPECT_TRUE(map.contains(aNulB));
  EXPECT_FALSE(map.contains(a));
  map.set(a, 1);
  EXPECT_EQ(intOf(map.get(aNulB)), 3);
  EXPECT_EQ(intOf(map.get(a)), 1);
  // Through a text, a NUL ends the key: "a\0b" is the key "a".
  EXPECT_EQ(intOf(map.get(aNulB.c_str())), 1);
  map.erase(aNulB.c_str());
  EXPECT_FALSE(map.contains(a));
  EXPECT_TRUE(map.contains(aNulB));
}

TEST(AnyMap, TextAndStringOverloadsReachTheSameEntries) {
  AnyMap map;
  map.set("text", 1);
  EXPECT_TRUE(map.contains(std::string("text")));
  EXPECT_EQ(intOf(map.get(std::string("text"))), 1);
  map.erase(std::string("text"));
  EXPECT_FALSE(map.contains("text"));
  map.set(std::string("string"), 2);
  EXPECT_EQ(intOf(map.get("string")), 2);
  map.erase("string");
  EXPECT_FALSE(map.contains(std::string("string")));
}

TEST(AnyMap, ANullTextNamesNoKey) {
  AnyMap map;
  const char* none = nullptr;
  map.set("", 0);
  map.set(none, 1);
  EXPECT_FALSE(map.contains(none));
  EXPECT_TRUE(map.get(none).empty());
  EXPECT_FALSE(map.getAs<int>(none));
  map.erase(none);
  EXPECT_EQ(intOf(map.get("")), 0);  // the empty key is untouched
}

TEST(AnyMap, CopyIsDeepAndMoveEmptiesTheSource) {
  AnyMap map;
  map.set("a", Counted(1));
  Counted::copies = 0;
  AnyMap copy = map;
  EXPECT_EQ(Counted::copies, 1);
  copy.erase("a");
  EXPECT_TRUE(map.contains("a"));

  AnyMap moved = std::move(map);
  Counted::copies = 0;
  EXPECT_TRUE(moved.contains("a"));
  EXPECT_FALSE(map.contains("a"));  // NOLINT(bugprone-use-after-move): valid but empty
  map.set("b", 2);
  EXPECT_EQ(intOf(map.get("b")), 2);
  EXPECT_EQ(Counted::copies, 0);
}

}  // namespace
