// SPDX-License-Identifier: MIT
// report.cpp: a program over the library, and over zarnUtil's C++ interface.
#include <zarn/util/AnyMap.h>
#include <zarn/util/GuardInterface.h>
#include <zarn/util/TimeValue.h>

#include <chrono>
#include <iostream>

#include "reporting.h"

using zarn::util::TimeValue;

int main() {
  const TimeValue start = TimeValue::monotonic();
  const TimeValue timeout = TimeValue::fromChrono(std::chrono::milliseconds(250));

  zarn::util::AnyMap properties;
  properties.set("rate_hz", 10.0);
  properties.set("rate_hz", 20.0);  // present: the first value stays

  zarn::util::DummyGuard guard;  // a guard that never waits
  std::cout << rateLine(properties, guard) << '\n';
  // "ZARN 2026-12-21T09:30:00.250000Z rate 10 Hz"

  const TimeValue age = TimeValue::monotonic() - start;
  if (age > timeout) std::cout << "slow: " << age << " s\n";  // "slow: 0.250001 s"
  return 0;
}
