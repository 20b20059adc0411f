// The message keys: fixed pointers and the exact texts.
#include <zarn/util/MessageKeys.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace keys = zarn::util::messagekeys;

TEST(MessageKeys, EveryCallReturnsTheSamePointer) {
  EXPECT_EQ(keys::systemSender(), keys::systemSender());
  EXPECT_EQ(keys::routingData(), keys::routingData());
  EXPECT_NE(static_cast<const void*>(keys::systemSender()),
            static_cast<const void*>(keys::routingData()));
}

TEST(MessageKeys, SystemSenderIsZarn) {
  ASSERT_NE(keys::systemSender(), nullptr);
  EXPECT_EQ(std::strlen(keys::systemSender()), 4u);
  EXPECT_STREQ(keys::systemSender(), "ZARN");
}

TEST(MessageKeys, RoutingDataIsAFourLabelReverseDomainKey) {
  ASSERT_NE(keys::routingData(), nullptr);
  const std::string key = keys::routingData();
  EXPECT_EQ(key, "org.zarn.system.routingdata");

  const std::string suffix = ".system.routingdata";
  ASSERT_GT(key.size(), suffix.size());
  EXPECT_EQ(key.compare(key.size() - suffix.size(), suffix.size(), suffix), 0);
  int labels = 1;
  bool labelEmpty = true;
  for (char c : key) {
    if (c == '.') {
      EXPECT_FALSE(labelEmpty) << "empty label in " << key;
      ++labels;
      labelEmpty = true;
    } else {
      EXPECT_TRUE(c >= 'a' && c <= 'z') << "unexpected character in " << key;
      labelEmpty = false;
    }
  }
  EXPECT_FALSE(labelEmpty);
  EXPECT_EQ(labels, 4);
}

}  // namespace
