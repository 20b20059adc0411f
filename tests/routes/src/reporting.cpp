// SPDX-License-Identifier: MIT
#include "reporting.h"

#include <zarn/util/AnyMap.h>
#include <zarn/util/GuardInterface.h>
#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValue.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

bool reportingWorks() {
  std::unique_ptr<zarn::util::GuardInterface> guard(new zarn::util::DummyGuard);
  if (dynamic_cast<zarn::util::DummyGuard*>(guard.get()) == nullptr || !guard->lock()) {
    std::fputs("DummyGuard is not usable through its interface\n", stderr);
    return false;
  }
  if (std::strcmp(zarn::util::messagekeys::systemSender(), "ZARN") != 0) {
    std::fputs("unexpected system sender\n", stderr);
    return false;
  }
  zarn::util::AnyMap map;
  map.set("answer", 42);
  if (map.getAs<int>("answer") != 42) {
    std::fputs("AnyMap lost its value\n", stderr);
    return false;
  }
  const zarn::util::TimeValue age = zarn::util::TimeValue(1, 0) - zarn::util::TimeValue(0, 250000);
  if (age.toString() != "0.750000") {
    std::fputs("unexpected difference of time values\n", stderr);
    return false;
  }
  return true;
}
