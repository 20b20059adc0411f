// SPDX-License-Identifier: MIT
// The time functions against an oracle on native 128-bit integers: every
// value written must be in normal form and stand for the exact result
// modulo 2^64 s (the microseconds of a sum or difference wrapped modulo
// 2^32 first); both text forms read back as the normal form; TimeValue's
// inline operators on the normal forms give what the C functions give.
// Input: two values (8 + 4 bytes each).
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Int128 = __int128;

std::int32_t wrap32(Int128 v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

Int128 total(Int128 seconds, Int128 micros) { return seconds * 1000000 + micros; }

void expectWritten(const ZarnTimeValue& v, Int128 exact) {
  const bool normal = v.microseconds > -1000000 && v.microseconds < 1000000 &&
                      !(v.seconds > 0 && v.microseconds < 0) &&
                      !(v.seconds < 0 && v.microseconds > 0);
  const Int128 diff = total(v.seconds, v.microseconds) - exact;
  const bool congruent = diff % 1000000 == 0 && static_cast<std::uint64_t>(diff / 1000000) == 0;
  if (!normal || !congruent) std::abort();
}

ZarnTimeValue read(const std::uint8_t* p) {
  ZarnTimeValue v;
  std::memcpy(&v.seconds, p, 8);
  std::memcpy(&v.microseconds, p + 8, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  const ZarnTimeValue a = read(data);
  const ZarnTimeValue b = read(data + 12);

  ZarnTimeValue v = a;
  zarnTimeValueNormalize(&v);
  expectWritten(v, total(a.seconds, a.microseconds));

  v = a;
  zarnTimeValueSum(&v, &b);
  expectWritten(
      v, total(Int128{a.seconds} + b.seconds, wrap32(Int128{a.microseconds} + b.microseconds)));

  v = a;
  zarnTimeValueDifference(&v, &b);
  expectWritten(
      v, total(Int128{a.seconds} - b.seconds, wrap32(Int128{a.microseconds} - b.microseconds)));

  v = a;
  zarnTimeValueSum(&v, &v);
  expectWritten(v, total(Int128{a.seconds} * 2, wrap32(Int128{a.microseconds} * 2)));

  // Both text forms of any value read back as its normal form.
  ZarnTimeValue normal = a;
  zarnTimeValueNormalize(&normal);
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  if (zarnTimeValueFormat(text, sizeof text, &a) != 0 || zarnTimeValueParse(&v, text) != 0 ||
      v.seconds != normal.seconds || v.microseconds != normal.microseconds) {
    std::abort();
  }
  const bool inYears = normal.seconds >= -62167219200 && normal.seconds < 253402300800 &&
                       !(normal.seconds == -62167219200 && normal.microseconds < 0);
  if ((zarnTimeValueFormatUtc(text, sizeof text, &a) == 0) != inYears) std::abort();
  if (inYears && (zarnTimeValueParseUtc(&v, text) != 0 || v.seconds != normal.seconds ||
                  v.microseconds != normal.microseconds)) {
    std::abort();
  }

  const int expected = a.seconds != b.seconds ? (a.seconds < b.seconds ? -1 : 1)
                       : a.microseconds != b.microseconds
                           ? (a.microseconds < b.microseconds ? -1 : 1)
                           : 0;
  if (zarnTimeValueCmp(&a, &b) != expected) std::abort();

  // The operators, on normal operands, against the C functions.
  const zarn::util::TimeValue x(a), y(b);
  ZarnTimeValue nb = b;
  zarnTimeValueNormalize(&nb);
  ZarnTimeValue sum = normal, difference = normal;
  zarnTimeValueSum(&sum, &nb);
  zarnTimeValueDifference(&difference, &nb);
  const ZarnTimeValue plus = (x + y).toC(), minus = (x - y).toC();
  if (plus.seconds != sum.seconds || plus.microseconds != sum.microseconds ||
      minus.seconds != difference.seconds || minus.microseconds != difference.microseconds ||
      (x < y) != (zarnTimeValueCmp(&normal, &nb) < 0) ||
      (x == y) != (zarnTimeValueCmp(&normal, &nb) == 0)) {
    std::abort();
  }

  timeval tv{};
  zarnTimeValueToStructTimeval(&tv, &a);
  if (static_cast<std::int64_t>(tv.tv_sec) != static_cast<decltype(tv.tv_sec)>(a.seconds) ||
      tv.tv_usec != a.microseconds) {
    std::abort();
  }
  zarnStructTimevalToTimeValue(&v, &tv);
  expectWritten(v, total(static_cast<std::int64_t>(tv.tv_sec), a.microseconds));
  return 0;
}
