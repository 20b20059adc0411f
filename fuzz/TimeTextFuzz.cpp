// SPDX-License-Identifier: MIT
// The text parsers on arbitrary bytes: no crash and no undefined behaviour;
// every accepted text stores a normal value that formats to a text which
// parses back to the same value, and a refused text changes nothing. The
// UTC form is refused exactly outside the years 0000 to 9999, bounds read
// from the library itself; a leap second (second 60) reads as the second
// after second 59 of the same text. The duration text is read from a
// buffer of exactly the text and its NUL, so that AddressSanitizer sees a
// read past the NUL; and the first bytes, taken as a record of any fields,
// format to the model's duration text, which reads back to the record's
// exact quantity wherever that has a record.
#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "TimeModel.h"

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

// zarnTimeValueParseDuration() on a heap copy of exactly text and its NUL.
int parseDuration(ZarnTimeValue* v, const std::string& text) {
  const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
  std::memcpy(exact.get(), text.c_str(), text.size() + 1);
  return zarnTimeValueParseDuration(v, exact.get());
}

void durationRoundTrip(const std::string& text) {
  const ZarnTimeValue sentinel{0x5a5a5a5a5a5a5a5a, 0x5a5a5a5a};
  ZarnTimeValue v = sentinel;
  if (parseDuration(&v, text) != 0) {
    check(same(v, sentinel));
    return;
  }
  check(normal(v));
  char formatted[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
  check(zarnTimeValueFormatDuration(formatted, sizeof formatted, &v) == 0);
  ZarnTimeValue back = sentinel;
  check(parseDuration(&back, formatted) == 0 && same(back, v));
}

// A record of any fields from the input's first bytes.
void durationOfRecord(const std::uint8_t* data, std::size_t size) {
  ZarnTimeValue v{};
  if (size < sizeof v.seconds + sizeof v.microseconds) return;
  std::memcpy(&v.seconds, data, sizeof v.seconds);
  std::memcpy(&v.microseconds, data + sizeof v.seconds, sizeof v.microseconds);
  char formatted[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
  check(zarnTimeValueFormatDuration(formatted, sizeof formatted, &v) == 0);
  check(zarn_test::modelDurationText(v) == formatted);
  ZarnTimeValue exact{};
  const bool fits =
      zarn_test::normalFormOfBig(zarn_test::Big::micros(v.seconds, v.microseconds), &exact);
  ZarnTimeValue back{};
  check(parseDuration(&back, formatted) == (fits ? 0 : 1));
  if (fits) check(same(back, exact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durationOfRecord(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  durationRoundTrip(text);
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
