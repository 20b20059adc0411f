// SPDX-License-Identifier: MIT
// Both text parsers on arbitrary bytes: no crash and no undefined behaviour;
// every accepted text stores a normal value that formats to a text which
// parses back to the same value, and a refused text changes nothing. The
// UTC form is refused exactly outside the years 0000 to 9999, bounds read
// from the library itself; a leap second (second 60) reads as the second
// after second 59 of the same text.
#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool same(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  return a.seconds == b.seconds && a.microseconds == b.microseconds;
}

bool normal(const ZarnTimeValue& v) {
  return v.microseconds > -1000000 && v.microseconds < 1000000 &&
         !(v.seconds > 0 && v.microseconds < 0) && !(v.seconds < 0 && v.microseconds > 0);
}

void check(bool ok) {
  if (!ok) std::abort();
}

ZarnTimeValue parsed(const char* text) {
  ZarnTimeValue v{};
  check(zarnTimeValueParseUtc(&v, text) == 0);
  return v;
}

// The first and last stamps that have a UTC text.
const ZarnTimeValue kFirst = parsed("0000-01-01T00:00:00Z");
const ZarnTimeValue kLast = parsed("9999-12-31T23:59:59.999999Z");

bool hasUtcText(const ZarnTimeValue& v) {
  return zarnTimeValueCmp(&v, &kFirst) >= 0 && zarnTimeValueCmp(&v, &kLast) <= 0;
}

using Parse = int (*)(ZarnTimeValue*, const char*);
using Format = int (*)(char*, size_t, const ZarnTimeValue*);

// Returns whether the text was accepted, and its value in *out.
bool roundTrip(const std::string& text, Parse parse, Format format, bool utc, ZarnTimeValue* out) {
  const ZarnTimeValue sentinel{0x5a5a5a5a5a5a5a5a, 0x5a5a5a5a};
  ZarnTimeValue v = sentinel;
  if (parse(&v, text.c_str()) != 0) {
    check(same(v, sentinel));
    return false;
  }
  check(normal(v));
  *out = v;
  char formatted[ZARN_TIME_VALUE_TEXT_SIZE];
  const bool written = format(formatted, sizeof formatted, &v) == 0;
  // Only a UTC stamp that its offset took outside the years 0000 to 9999.
  check(written == (!utc || hasUtcText(v)));
  if (!written) return true;
  ZarnTimeValue back = sentinel;
  check(parse(&back, formatted) == 0 && same(back, v));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  ZarnTimeValue v{};
  roundTrip(text, zarnTimeValueParse, zarnTimeValueFormat, false, &v);
  if (roundTrip(text, zarnTimeValueParseUtc, zarnTimeValueFormatUtc, true, &v) &&
      text.compare(16, 3, ":60") == 0) {
    std::string before = text;
    before.replace(17, 2, "59");
    ZarnTimeValue earlier{};
    const ZarnTimeValue second{1, 0};
    check(zarnTimeValueParseUtc(&earlier, before.c_str()) == 0);
    zarnTimeValueSum(&earlier, &second);
    check(same(earlier, v));
  }
  return 0;
}
