// A C++ program built against the installed package; it takes the run-time
// type information of the library's classes across the library boundary.
#include <zarn/util/AnyMap.h>
#include <zarn/util/Deletable.h>
#include <zarn/util/GuardInterface.h>
#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValueC.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main() {
  std::unique_ptr<zarn::util::GuardInterface> guard(new zarn::util::DummyGuard);
  if (dynamic_cast<zarn::util::DummyGuard*>(guard.get()) == nullptr || !guard->lock()) {
    std::fputs("DummyGuard is not usable through its interface\n", stderr);
    return 1;
  }
  if (std::strcmp(zarn::util::messagekeys::systemSender(), "ZARN") != 0) {
    std::fputs("unexpected system sender\n", stderr);
    return 1;
  }
  zarn::util::AnyMap map;
  map.set("answer", 42);
  if (boost::any_cast<int>(map.get(std::string("answer"))) != 42) {
    std::fputs("AnyMap lost its value\n", stderr);
    return 1;
  }
  ZarnTimeValue now{};
  zarnTimeValueGetNow(&now);
  std::printf("C++ consumer: ok (%s)\n", zarn::util::messagekeys::routingData());
  return 0;
}
