// SPDX-License-Identifier: MIT
// The duration text ("1h2m3.5s"), written and read: tables of texts, the
// model's text of every value, and other spellings of random values, which
// must read back to the value. Every text is read from a buffer of exactly
// its length and NUL, so that AddressSanitizer sees any read past the NUL.
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "support/EdgeValues.h"
#include "support/TimeModel.h"
#include "support/TimeValueRecords.h"

namespace {

using zarn_test::show;
using zarn_test::tv;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// Placed in an output before a call. No table here expects this value, so finding it afterwards
// shows that a refused parse wrote nothing.
const ZarnTimeValue kSentinel = tv(0x5a5a5a5a5a5a, 0x5a5a5a);

// A refusal comes back as a text that no duration can have, so it shows up as a plain mismatch in
// the caller's comparison.
std::string format(const ZarnTimeValue& v) {
  char text[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
  if (zarnTimeValueFormatDuration(text, sizeof text, &v) != 0) return "<refused>";
  return text;
}

// Reads text from a heap buffer of exactly its size.
int parse(const std::string& text, ZarnTimeValue* v) {
  const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
  // c_str() has a NUL at index size(), so size() + 1 bytes bring the terminator along.
  std::memcpy(exact.get(), text.c_str(), text.size() + 1);
  return zarnTimeValueParseDuration(v, exact.get());
}

// From one second up the text has hours, minutes and seconds: leading zero units are dropped but
// inner and final ones stay, as in 1h0m1s. Below a second it takes ms, or us under a thousand
// microseconds. Zeros at the end of a fraction are cut, so 1010 us is 1.01ms.
TEST(TimeValueFormatDuration, Table) {
  const struct {
    ZarnTimeValue value;
    const char* text;
  } cases[] = {
      {tv(3723, 500000), "1h2m3.5s"},
      {tv(120, 0), "2m0s"},
      {tv(59, 999999), "59.999999s"},
      {tv(3600, 0), "1h0m0s"},
      {tv(0, 250000), "250ms"},
      {tv(0, 1500), "1.5ms"},
      {tv(0, 999999), "999.999ms"},
      {tv(0, 999), "999us"},
      {tv(0, 0), "0s"},
      {tv(0, 1), "1us"},
      {tv(0, -1), "-1us"},
      {tv(0, 1000), "1ms"},
      {tv(0, 1010), "1.01ms"},
      {tv(0, 1001), "1.001ms"},
      {tv(0, -500000), "-500ms"},
      {tv(1, 0), "1s"},
      {tv(1, 1), "1.000001s"},
      {tv(-1, -500000), "-1.5s"},
      {tv(60, 0), "1m0s"},
      {tv(61, 100000), "1m1.1s"},
      {tv(3601, 0), "1h0m1s"},
      {tv(86400, 0), "24h0m0s"},
      {tv(kMax64, 999999), "2562047788015215h30m7.999999s"},
      {tv(kMin64, 0), "-2562047788015215h30m8s"},
      {tv(kMin64, -999999), "-2562047788015215h30m8.999999s"},
      // Not normal: the exact quantity, beyond the range too.
      {tv(0, 1500000), "1.5s"},
      {tv(-2, 500000), "-1.5s"},
      {tv(kMax64, kMax32), "2562047788015216h5m54.483647s"},
      {tv(kMin64, kMin32), "-2562047788015216h5m55.483648s"},
  };
  // The model and the library are each held to the handwritten text, so an error that both share
  // still shows.
  for (const auto& c : cases) {
    EXPECT_EQ(zarn_test::modelDurationText(c.value), c.text) << show(c.value);
    EXPECT_EQ(format(c.value), c.text) << show(c.value);
  }
}

TEST(TimeValueFormatDuration, SizeAndNull) {
  // The longest text of any record, and the buffer it needs.
  const ZarnTimeValue longest = tv(kMin64 + 1, -999999);
  const std::string text = format(longest);
  ASSERT_EQ(text, "-2562047788015215h30m7.999999s");
  // One hour below the limit leaves room for 59m59, where the limit itself ends in 30m7 or 30m8.
  // This makes the text one digit longer than that of the largest value.
  const ZarnTimeValue widest = tv(2562047788015214 * 3600 + 3599, 999999);
  ASSERT_EQ(format(widest), "2562047788015214h59m59.999999s");
  const ZarnTimeValue widestNegative = tv(-(2562047788015214 * 3600 + 3599), -999999);
  const std::string longestText = format(widestNegative);
  // Sign, 16 digits of hours, h59m59, the point, six digits and s are 31 characters; with the NUL
  // the constant must be exactly 32.
  ASSERT_EQ(longestText.size() + 1, std::size_t{ZARN_TIME_VALUE_DURATION_TEXT_SIZE});

  char buffer[ZARN_TIME_VALUE_DURATION_TEXT_SIZE];
  std::memset(buffer, 'x', sizeof buffer);
  // The size passed has room for the characters but not for the NUL, so the call must refuse
  // before it touches the buffer.
  EXPECT_EQ(zarnTimeValueFormatDuration(buffer, longestText.size(), &widestNegative), 1);
  EXPECT_EQ(buffer[0], 'x') << "a refusal writes nothing";
  EXPECT_EQ(zarnTimeValueFormatDuration(buffer, longestText.size() + 1, &widestNegative), 0);
  EXPECT_EQ(std::string(buffer), longestText);
  const ZarnTimeValue zero = tv(0, 0);
  // "0s" and its NUL need 3 bytes, so a size of 2 is the nearest refusal.
  EXPECT_EQ(zarnTimeValueFormatDuration(buffer, 2, &zero), 1);
  EXPECT_EQ(zarnTimeValueFormatDuration(buffer, 3, &zero), 0);
  EXPECT_EQ(zarnTimeValueFormatDuration(nullptr, 32, &zero), 1);
  EXPECT_EQ(zarnTimeValueFormatDuration(buffer, sizeof buffer, nullptr), 1);
}

// One sign at the front holds for the whole text, so -1h2m3.5s is -3723.5 s. A zero may stand
// without a unit. The micro sign is read in its UTF-8 form C2 B5. Digits may run past 64 bits as
// long as the quantity fits: 9223372036854775807999999us is the upper limit. 0.0000000025h is
// 2.5e-9 x 3.6e9 us = 9 us.
TEST(TimeValueParseDuration, AcceptsTable) {
  const struct {
    const char* text;
    ZarnTimeValue value;
  } cases[] = {
      {"1.5h", tv(5400, 0)},
      {"90m", tv(5400, 0)},
      {"1h30m", tv(5400, 0)},
      {"+2s500ms", tv(2, 500000)},
      {"-1h2m3.5s", tv(-3723, -500000)},
      {"0", tv(0, 0)},
      {"+0", tv(0, 0)},
      {"-0", tv(0, 0)},
      {"0s", tv(0, 0)},
      {"-0us", tv(0, 0)},
      {"250ms", tv(0, 250000)},
      {"1.5ms", tv(0, 1500)},
      {"999us", tv(0, 999)},
      {"999\xc2\xb5s", tv(0, 999)},
      {"-1.5s", tv(-1, -500000)},
      {"2m0s", tv(120, 0)},
      {"1h0m0s", tv(3600, 0)},
      // Units in any order, and again.
      {"1s1h", tv(3601, 0)},
      {"1h1h", tv(7200, 0)},
      {"1ms1us", tv(0, 1001)},
      {"1m1ms", tv(60, 1000)},
      // Fractions that make whole microseconds with their unit, to the
      // tenth digit of an hour's; zeros past them.
      {"0.000001s", tv(0, 1)},
      {"1.000000000000s", tv(1, 0)},
      {"0.0000001h", tv(0, 360)},
      {"0.000000005h", tv(0, 18)},
      {"0.0000000025h", tv(0, 9)},
      {"0.00000005m", tv(0, 3)},
      {"0.001ms", tv(0, 1)},
      {"1.0us", tv(0, 1)},
      {"00000000000000000000001s", tv(1, 0)},
      // The limits, in every unit that reaches them.
      {"9223372036854775807s", tv(kMax64, 0)},
      {"9223372036854775807.999999s", tv(kMax64, 999999)},
      {"-9223372036854775808.999999s", tv(kMin64, -999999)},
      {"9223372036854775807999999us", tv(kMax64, 999999)},
      {"-9223372036854775808999999us", tv(kMin64, -999999)},
      {"9223372036854775807999.999ms", tv(kMax64, 999999)},
      {"2562047788015215h30m7.999999s", tv(kMax64, 999999)},
      {"-2562047788015215h30m8.999999s", tv(kMin64, -999999)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue v = kSentinel;
    EXPECT_EQ(parse(c.text, &v), 0) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Near misses of the grammar come first: a bare number other than a single 0, a second sign, a
// fraction without digits on both sides, a cut micro sign, and the Greek letter mu (CE BC) in its
// place. Then come quantities that are not whole microseconds, such as 0.0000000001h = 0.36 us,
// and those past the limits, including 9223372036854775807s1s, where each part fits but the sum
// does not.
TEST(TimeValueParseDuration, RefusesTable) {
  const char* const cases[] = {
      "", "-", "+", " 1s", "1s ", "1 s", "1", "1.5", "00", "0 ", "1d", "1S", "1H", "1sec", "1.s",
      ".5s", "1e3s", "--1s", "+-1s", "1h-1m", "1m1", "1u", "1\xc2", "1\xc2\xb5", "1\xc2s",
      "1\xce\xbcs", "0x1s", "1_000s", "s", "ms",
      // No whole number of microseconds.
      "0.5us", "-0.5us", "0.0000001s", "0.0001ms", "0.0000000001h", "0.00000000001h",
      "0.000000000000000000001s",
      // Beyond the range.
      "9223372036854775808s", "-9223372036854775809s", "9223372036854775808000000us",
      "2562047788015215h30m8s", "-2562047788015215h30m9s", "9223372036854775807s1s",
      "99999999999999999999999999999999999999999999999999999999999999999999h",
      "99999999999999999999999999999999999999999999999999999999999999999999us"};
  for (const char* text : cases) {
    ZarnTimeValue v = kSentinel;
    EXPECT_EQ(parse(text, &v), 1) << '"' << text << '"';
    // A parse that fails late, as at the last s of 1h-1m or on overflow, must not leave a partial
    // result behind.
    EXPECT_EQ(v, kSentinel) << '"' << text << '"';
  }
  ZarnTimeValue v = kSentinel;
  EXPECT_EQ(zarnTimeValueParseDuration(nullptr, "1s"), 1);
  EXPECT_EQ(zarnTimeValueParseDuration(&v, nullptr), 1);
  EXPECT_EQ(v, kSentinel);
}

// The digits of a count, at least `width` of them.
std::string digits(const zarn_test::Big& n, std::size_t width) {
  // Used for fraction digits, where leading zeros count: 5 us must become 000005, since .5s would
  // read back as 500000 us.
  std::string d = n.decimalMagnitude();
  if (d.size() < width) d.insert(0, width - d.size(), '0');
  return d;
}

// Every normal value: its text is the model's and reads back to it, and so
// do other spellings of it: all microseconds, seconds with six fraction
// digits, milliseconds with three, and hours, minutes and seconds in
// another order.
TEST(TimeValueDuration, EveryValueRoundTripsInEverySpelling) {
  zarn_test::EdgeValues gen(0xd07a);
  const zarn_test::Big million = zarn_test::Big::fromInt64(1000000);
  for (int i = 0; i < 50000; ++i) {
    ZarnTimeValue v = gen.normal();
    // Spreads the seconds over all magnitudes. An arithmetic shift keeps the sign, and a negative
    // count never gets past -1, so the value stays normal.
    if (i % 3 == 0) v.seconds >>= (gen.next() % 64);
    const std::string text = format(v);
    ASSERT_EQ(text, zarn_test::modelDurationText(v)) << show(v);
    ZarnTimeValue back = kSentinel;
    ASSERT_EQ(parse(text, &back), 0) << text;
    ASSERT_EQ(back, v) << text;

    const zarn_test::Big x = zarn_test::Big::micros(v.seconds, v.microseconds);
    // A value that is not negative may carry a plus or nothing, so both spellings are drawn at
    // random.
    const std::string sign = x.negative() ? "-" : (gen.next() % 2 == 0 ? "+" : "");
    zarn_test::Big seconds, micros, millis, rest, hours, minutes;
    x.magnitude().divMod(million, &seconds, &micros);
    // Only millis is kept from this division; the next one overwrites rest, which is why the three
    // digits of the ms spelling are worked out again below.
    x.magnitude().divMod(zarn_test::Big::fromInt64(1000), &millis, &rest);
    seconds.divMod(zarn_test::Big::fromInt64(3600), &hours, &rest);
    // rest is both the dividend and the remainder output, so divMod() must cope with that.
    // Afterwards it holds the seconds below 60.
    rest.divMod(zarn_test::Big::fromInt64(60), &minutes, &rest);
    // For 3723.5 s these are 3723500000us, 3723.500000s, 3723500.000ms, 3.500000s2m1h and
    // 01h2m3s500000 with the micro sign: one quantity by count, by fraction, in reverse order and
    // with a leading zero.
    const std::string spellings[] = {
        sign + x.decimalMagnitude() + "us",
        sign + seconds.decimalMagnitude() + "." + digits(micros, 6) + "s",
        sign + millis.decimalMagnitude() + "." +
            digits(x.magnitude() - millis * zarn_test::Big::fromInt64(1000), 3) + "ms",
        sign + rest.decimalMagnitude() + "." + digits(micros, 6) + "s" +
            minutes.decimalMagnitude() + "m" + hours.decimalMagnitude() + "h",
        sign + "0" + hours.decimalMagnitude() + "h" + minutes.decimalMagnitude() + "m" +
            rest.decimalMagnitude() + "s" + micros.decimalMagnitude() + "\xc2\xb5s",
    };
    for (const std::string& spelling : spellings) {
      back = kSentinel;
      ASSERT_EQ(parse(spelling, &back), 0) << spelling;
      ASSERT_EQ(back, v) << spelling;
    }
  }
}

// Records that are not normal are written by their exact quantity; the
// text reads back to it where it has a record.
TEST(TimeValueDuration, AnyRecordIsWrittenByItsQuantity) {
  zarn_test::EdgeValues gen(0xa11);
  for (int i = 0; i < 50000; ++i) {
    const ZarnTimeValue v = gen.any();
    const std::string text = format(v);
    ASSERT_EQ(text, zarn_test::modelDurationText(v)) << show(v);
    // Strictly less, because the NUL needs a byte too. The size must do for records that are not
    // normal as well.
    ASSERT_LT(text.size(), std::size_t{ZARN_TIME_VALUE_DURATION_TEXT_SIZE});
    ZarnTimeValue normal{};
    // The text of {INT64_MAX, 1000000} is that of 2^63 s. It can be written but not read back, so
    // the parse must then refuse and leave the sentinel.
    const bool fits =
        zarn_test::normalFormOfBig(zarn_test::Big::micros(v.seconds, v.microseconds), &normal);
    ZarnTimeValue back = kSentinel;
    ASSERT_EQ(parse(text, &back), fits ? 0 : 1) << text;
    ASSERT_EQ(back, fits ? normal : kSentinel) << text;
  }
}

TEST(TimeValueDuration, CxxTextAndParse) {
  using zarn::util::TimeValue;
  EXPECT_EQ(TimeValue(3723, 500000).toDurationString(), "1h2m3.5s");
  EXPECT_EQ(TimeValue(0, -999).toDurationString(), "-999us");
  EXPECT_EQ(TimeValue::min().toDurationString(), "-2562047788015215h30m8.999999s");
  EXPECT_EQ(TimeValue::parseDuration("1h30m"), TimeValue(5400, 0));
  EXPECT_EQ(TimeValue::parseDuration("+2s500ms"), TimeValue(2, 500000));
  // A number other than zero needs a unit, and the refusal shows as an empty optional.
  EXPECT_FALSE(TimeValue::parseDuration("250"));
  // Five characters with a NUL in the middle. Read as a C string this would be a valid 1s, so the
  // whole length has to be taken into account. The literal is split because \0 followed by 1 would
  // be read as one octal escape.
  EXPECT_FALSE(
      TimeValue::parseDuration(std::string("1s\0"
                                           "1s",
                                           5)));
  EXPECT_EQ(TimeValue::parseDuration(TimeValue::max().toDurationString()), TimeValue::max());
}

}  // namespace
