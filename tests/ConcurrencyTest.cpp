// SPDX-License-Identifier: MIT
// What the library promises to concurrent callers: one AnyMap read from many
// threads at once; run under ThreadSanitizer in the sanitizer configuration.
// (The guard and the message keys touch no data that threads could share.)
#include <zarn/util/AnyMap.h>

#include <gtest/gtest.h>

#include <atomic>
#include <boost/any.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(AnyMapConcurrency, ManyThreadsReadOneMapAtOnce) {
  zarn::util::AnyMap map;
  constexpr int kKeys = 64;
  for (int i = 0; i < kKeys; ++i) {
    map.set("key " + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
  }
  const zarn::util::AnyMap& reader = map;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&reader, &mismatches, t] {
      for (int n = 0; n < 2000; ++n) {
        const int i = (n * 7 + t) % (kKeys + 8);  // some keys are absent
        const std::string key = "key " + std::to_string(i);
        const bool present = i < kKeys;
        if (reader.contains(key) != present || reader.contains(key.c_str()) != present) {
          ++mismatches;
        }
        const boost::any value = (n % 2 == 0) ? reader.get(key) : reader.get(key.c_str());
        if (present) {
          if (boost::any_cast<std::string>(value) !=
              std::string(40, static_cast<char>('a' + i % 26))) {
            ++mismatches;
          }
        } else if (!value.empty()) {
          ++mismatches;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
