/* SPDX-License-Identifier: MIT */
// The C record in tests: a short constructor, equality and printing for
// GoogleTest's assertions, and a text for messages.
#ifndef ZARN_TEST_TIME_VALUE_RECORDS_H
#define ZARN_TEST_TIME_VALUE_RECORDS_H

#include <zarn/util/TimeValueC.h>

#include <cstdint>
#include <ostream>
#include <string>

// Found by argument-dependent lookup from GoogleTest's assertions, as the
// record is in the global namespace.
inline bool operator==(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return a.seconds == b.seconds && a.microseconds == b.microseconds;
}
inline bool operator!=(const ZarnTimeValue& a, const ZarnTimeValue& b) { return !(a == b); }

namespace zarn_test {

inline ZarnTimeValue tv(std::int64_t seconds, std::int32_t micros) {
  return ZarnTimeValue{seconds, micros};
}

// {seconds, microseconds}, as the tests' messages print a record.
inline std::string show(const ZarnTimeValue& v) {
  return "{" + std::to_string(v.seconds) + ", " + std::to_string(v.microseconds) + "}";
}

}  // namespace zarn_test

inline void PrintTo(const ZarnTimeValue& v, std::ostream* os) { *os << zarn_test::show(v); }

#endif  // ZARN_TEST_TIME_VALUE_RECORDS_H
