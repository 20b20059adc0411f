// SPDX-License-Identifier: MIT
// reporting.cpp: the library's code.
#include "reporting.h"

#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValue.h>

#include <boost/optional.hpp>
#include <sstream>

std::string rateLine(const zarn::util::AnyMap& properties, zarn::util::GuardInterface& guard) {
  if (!guard.lock()) return std::string();
  std::ostringstream line;
  line << zarn::util::messagekeys::systemSender() << ' '
       << zarn::util::TimeValue::now().toUtcString();  // "2026-12-21T09:30:00.250000Z"
  // Empty where there is no rate, or one of another type: an int is not converted.
  const boost::optional<double> rate = properties.getAs<double>("rate_hz");
  if (rate) {
    line << " rate " << *rate << " Hz";
  } else {
    line << " no rate";
  }
  return line.str();
}
