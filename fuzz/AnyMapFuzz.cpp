// SPDX-License-Identifier: MIT
// Sequences of property-map operations against a std::map<std::string, int>
// model, through both key overloads. Each operation is a byte of opcode, a
// byte of key length, the key's bytes and a byte of value.
#include <zarn/util/AnyMap.h>

#include <boost/any.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarn::util::AnyMap map;
  std::map<std::string, int> model;
  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const std::uint8_t op = data[pos];
    const std::size_t len = std::min<std::size_t>(data[pos + 1] % 24, size - pos - 2);
    const std::string key(reinterpret_cast<const char*>(data + pos + 2), len);
    pos += 2 + len;
    const int value = pos < size ? data[pos++] : 0;
    // The text overloads see the key up to its first NUL.
    const bool viaText = (op & 0x80u) != 0;
    const std::string modelKey = viaText ? std::string(key.c_str()) : key;

    switch (op % 5) {
      case 0:  // set keeps the first value
        if (viaText) {
          map.set(key.c_str(), value);
        } else {
          map.set(key, value);
        }
        model.emplace(modelKey, value);
        break;
      case 1:  // set of an empty value, stored as -1 in the model
        if (viaText) {
          map.set(key.c_str(), boost::any());
        } else {
          map.set(key, boost::any());
        }
        model.emplace(modelKey, -1);
        break;
      case 2:
        if (viaText) {
          map.erase(key.c_str());
        } else {
          map.erase(key);
        }
        model.erase(modelKey);
        break;
      case 3:
        check((viaText ? map.contains(key.c_str()) : map.contains(key)) ==
              (model.count(modelKey) != 0));
        break;
      default: {
        const boost::any got = viaText ? map.get(key.c_str()) : map.get(key);
        const auto it = model.find(modelKey);
        if (it == model.end() || it->second == -1) {
          check(got.empty());
        } else {
          check(!got.empty() && boost::any_cast<int>(got) == it->second);
        }
      }
    }
  }
  // Every key the model holds is present with its value.
  for (const auto& [k, v] : model) {
    check(map.contains(k));
    const boost::any got = map.get(k);
    check(v == -1 ? got.empty() : boost::any_cast<int>(got) == v);
  }
  return 0;
}
