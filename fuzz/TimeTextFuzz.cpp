// Both text parsers on arbitrary bytes: no crash and no undefined behaviour;
// every accepted text stores a normal value that formats to a text which
// parses back to the same value, and a refused text changes nothing.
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

using Parse = int (*)(ZarnTimeValue*, const char*);
using Format = int (*)(char*, size_t, const ZarnTimeValue*);

void roundTrip(const std::string& text, Parse parse, Format format, bool formatMayRefuse) {
  const ZarnTimeValue sentinel{0x5a5a5a5a5a5a5a5a, 0x5a5a5a5a};
  ZarnTimeValue v = sentinel;
  if (parse(&v, text.c_str()) != 0) {
    check(same(v, sentinel));
    return;
  }
  check(normal(v));
  char out[ZARN_TIME_VALUE_TEXT_SIZE];
  if (format(out, sizeof out, &v) != 0) {
    // Only a UTC stamp whose offset took it outside the years 0000 to 9999.
    check(formatMayRefuse && (v.seconds < -62167219200 || v.seconds >= 253402300800));
    return;
  }
  ZarnTimeValue back = sentinel;
  check(parse(&back, out) == 0 && same(back, v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  roundTrip(text, zarnTimeValueParse, zarnTimeValueFormat, false);
  roundTrip(text, zarnTimeValueParseUtc, zarnTimeValueFormatUtc, true);
  return 0;
}
