// The time functions against a model on native 128-bit integers: the exact
// total in microseconds, one truncating division, the seconds reduced
// modulo 2^64. Input: two values (8 + 4 bytes each).
#include <zarn/util/TimeValueC.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Int128 = __int128;

ZarnTimeValue model(Int128 seconds, Int128 micros) {
  const Int128 total = seconds * 1000000 + micros;
  const Int128 q = total / 1000000;
  const Int128 r = total % 1000000;
  return ZarnTimeValue{static_cast<std::int64_t>(static_cast<std::uint64_t>(q)),
                       static_cast<std::int32_t>(r)};
}

std::int64_t wrap64(Int128 v) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(v)); }
std::int32_t wrap32(Int128 v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

void expectEqual(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  if (a.seconds != b.seconds || a.microseconds != b.microseconds) std::abort();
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
  expectEqual(v, model(a.seconds, a.microseconds));

  v = a;
  zarnTimeValueSum(&v, &b);
  expectEqual(v, model(wrap64(Int128{a.seconds} + b.seconds),
                       wrap32(Int128{a.microseconds} + b.microseconds)));

  v = a;
  zarnTimeValueDifference(&v, &b);
  expectEqual(v, model(wrap64(Int128{a.seconds} - b.seconds),
                       wrap32(Int128{a.microseconds} - b.microseconds)));

  v = a;
  zarnTimeValueSum(&v, &v);
  expectEqual(v, model(wrap64(Int128{a.seconds} * 2), wrap32(Int128{a.microseconds} * 2)));

  const int expected = a.seconds != b.seconds ? (a.seconds < b.seconds ? -1 : 1)
                       : a.microseconds != b.microseconds
                           ? (a.microseconds < b.microseconds ? -1 : 1)
                           : 0;
  if (zarnTimeValueCmp(&a, &b) != expected) std::abort();

  timeval tv{};
  zarnTimeValueToStructTimeval(&tv, &a);
  if (static_cast<std::int64_t>(tv.tv_sec) != static_cast<decltype(tv.tv_sec)>(a.seconds) ||
      tv.tv_usec != a.microseconds) {
    std::abort();
  }
  zarnStructTimevalToTimeValue(&v, &tv);
  expectEqual(v, model(static_cast<std::int64_t>(tv.tv_sec), a.microseconds));
  return 0;
}
