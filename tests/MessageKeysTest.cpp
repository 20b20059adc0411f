// SPDX-License-Identifier: MIT
// The message keys: fixed pointers and the exact texts.
#include <zarn/util/MessageKeys.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace keys = zarn::util::messagekeys;

TEST(MessageKeys, EveryCallReturnsTheSamePointer) {
  // EXPECT_EQ on two char pointers compares addresses, so equal text returned at another address
  // would still fail here.
  EXPECT_EQ(keys::systemSender(), keys::systemSender());
  EXPECT_EQ(keys::routingData(), keys::routingData());
  EXPECT_NE(static_cast<const void*>(keys::systemSender()),
            static_cast<const void*>(keys::routingData()));
}

TEST(MessageKeys, SystemSenderIsZarn) {
  // ASSERT rather than EXPECT: a null pointer must end the test before strlen reads through it on
  // the next line.
  ASSERT_NE(keys::systemSender(), nullptr);
  EXPECT_EQ(std::strlen(keys::systemSender()), 4u);
  EXPECT_STREQ(keys::systemSender(), "ZARN");
}

TEST(MessageKeys, RoutingDataIsTheFrameworksKey) {
  ASSERT_NE(keys::routingData(), nullptr);
  EXPECT_STREQ(keys::routingData(), "org.zarn.system.routingdata");
}

}  // namespace
