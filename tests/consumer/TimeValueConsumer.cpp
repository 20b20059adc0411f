// SPDX-License-Identifier: MIT
// A consumer's shared object built against TimeValue.h at -O2, with the
// default visibility that most libraries have. What the compiler keeps out
// of line from zarn::util::internal (the out-of-line normalisation, chrono
// conversions) must stay inside it: CheckNoInternalExports.cmake reads its
// dynamic symbols.
#include <zarn/util/TimeValue.h>

#include <chrono>
#include <cstdint>

extern "C" {

// The consumer's own interface, which the check must find exported.
std::int64_t zarnTestConsumerAge(std::int64_t seconds, std::int32_t micros, double ms) {
  using zarn::util::TimeValue;
  const TimeValue start(seconds, micros);
  const TimeValue now = TimeValue::fromChrono(std::chrono::duration<double, std::milli>(ms));
  const TimeValue age = now - start;
  const TimeValue scaled = TimeValue::fromChrono(
      std::chrono::duration<std::int64_t, std::ratio<1, 26388279066624>>(seconds));
  return (age + scaled).toChrono().count() + (age < start ? 1 : 0);
}

}  // extern "C"
