// SPDX-License-Identifier: MIT
// A C++ program that uses zarnUtil through a library of its own.
#include <zarn/util/MessageKeys.h>

#include <cstdio>

#include "reporting.h"

int main() {
  if (!reportingWorks()) return 1;
  std::printf("report: ok (%s)\n", zarn::util::messagekeys::routingData());
  return 0;
}
