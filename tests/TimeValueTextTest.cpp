// SPDX-License-Identifier: MIT
// Time values as text, the monotonic clock and the timespec conversions.
#include <zarn/util/TimeValueC.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <string>

#include "support/TimeValueRecords.h"

namespace {

using zarn_test::show;
using zarn_test::tv;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

std::string format(const ZarnTimeValue& v) {
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  EXPECT_EQ(zarnTimeValueFormat(text, sizeof text, &v), 0) << show(v);
  // The return copies the characters into a std::string before the local array goes out of scope.
  return text;
}
// Turns a refusal into a marker text, so that a table can list refused stamps as ordinary rows and
// the buffer is not read after a failed call.
std::string formatUtc(const ZarnTimeValue& v) {
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  if (zarnTimeValueFormatUtc(text, sizeof text, &v) != 0) return "<refused>";
  return text;
}

TEST(TimeValueFormat, Table) {
  // In the last row the micros fill 32 signed bits: 2147483647 us prints as 2147 s and 483647 us,
  // so normalising must not overflow on the way.
  const struct {
    ZarnTimeValue value;
    const char* text;
  } cases[] = {
      {tv(-1, -500000), "-1.500000"},
      {tv(0, -500000), "-0.500000"},
      {tv(0, 0), "0.000000"},
      {tv(0, 1), "0.000001"},
      {tv(12, 345678), "12.345678"},
      {tv(kMin64, 0), "-9223372036854775808.000000"},
      {tv(kMin64, -999999), "-9223372036854775808.999999"},
      {tv(kMax64, 999999), "9223372036854775807.999999"},
      // Not normalised: the normal form is printed, the record not changed.
      {tv(0, 1500000), "1.500000"},
      {tv(-2, 500000), "-1.500000"},
      {tv(0, kMax32), "2147.483647"},
  };
  for (const auto& c : cases) {
    // The copy is taken before formatting, so the comparison shows that normalising happened on
    // the function's own copy and not in the caller's record.
    const ZarnTimeValue before = c.value;
    EXPECT_EQ(format(c.value), c.text);
    EXPECT_EQ(c.value, before);
  }
}

TEST(TimeValueFormat, RefusesNullAndShortBuffersWithoutWriting) {
  const ZarnTimeValue v = tv(-1, -500000);  // "-1.500000": 9 characters and a NUL
  char text[16];
  // The fill pattern makes a stray write visible: after the four refusals all 16 bytes must still
  // be 'x', so the length has to be checked before the first character is stored.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(zarnTimeValueFormat(text, 9, &v), 1);
  EXPECT_EQ(zarnTimeValueFormat(text, 0, &v), 1);
  EXPECT_EQ(zarnTimeValueFormat(nullptr, sizeof text, &v), 1);
  EXPECT_EQ(zarnTimeValueFormat(text, sizeof text, nullptr), 1);
  EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x'));
  // Ten bytes are an exact fit, one more than the size refused above.
  EXPECT_EQ(zarnTimeValueFormat(text, 10, &v), 0);
  EXPECT_STREQ(text, "-1.500000");
}

TEST(TimeValueParse, AcceptedTexts) {
  // A short fraction is padded on the right, so ".5" means 500000 us. In "-0.000001" the sign has
  // to survive seconds of zero. Leading zeros do not count toward overflow, however many there
  // are.
  const struct {
    const char* text;
    ZarnTimeValue value;
  } cases[] = {
      {"0", tv(0, 0)},
      {"-0", tv(0, 0)},
      {"+7", tv(7, 0)},
      {"1.5", tv(1, 500000)},
      {"-1.5", tv(-1, -500000)},
      {"-0.000001", tv(0, -1)},
      {"007.250000", tv(7, 250000)},
      {"9223372036854775807.999999", tv(kMax64, 999999)},
      {"-9223372036854775808", tv(kMin64, 0)},
      {"-9223372036854775808.999999", tv(kMin64, -999999)},
      {"00000000000000000000000000001", tv(1, 0)},
  };
  for (const auto& c : cases) {
    // The record starts with a value that no row expects, so a call that reports success without
    // writing is caught.
    ZarnTimeValue v = tv(99, 99);
    EXPECT_EQ(zarnTimeValueParse(&v, c.text), 0) << c.text;
    EXPECT_EQ(v, c.value) << c.text << " gave " << show(v);
  }
}

TEST(TimeValueParse, RefusedTextsLeaveTheRecordUnchanged) {
  // This parser refuses a seventh fraction digit, while the UTC parser below drops it.
  // 9223372036854775808 is one too many although its negative is accepted, and
  // 18446744073709551616 is 2^64, which would wrap to 0 in an unsigned 64-bit sum.
  const char* cases[] = {"",
                         "-",
                         "+",
                         ".5",
                         "1.",
                         "1.1234567",
                         " 1",
                         "1 ",
                         "1e3",
                         "1s",
                         "0x10",
                         "--1",
                         "+-1",
                         "1.-5",
                         "1.+5",
                         "1..5",
                         "1,5",
                         "9223372036854775808",
                         "9223372036854775808.5",
                         "-9223372036854775809",
                         "18446744073709551616",
                         "99999999999999999999999"};
  for (const char* text : cases) {
    ZarnTimeValue v = tv(99, 99);
    EXPECT_EQ(zarnTimeValueParse(&v, text), 1) << '"' << text << '"';
    EXPECT_EQ(v, tv(99, 99)) << '"' << text << '"';
  }
  ZarnTimeValue v = tv(99, 99);
  EXPECT_EQ(zarnTimeValueParse(&v, nullptr), 1);
  EXPECT_EQ(zarnTimeValueParse(nullptr, "1"), 1);
  EXPECT_EQ(v, tv(99, 99));
}

// Random normal values, biased toward the edges, through both text forms.
TEST(TimeValueText, RoundTripsOfRandomValues) {
  std::mt19937_64 rng(11);
  // The first second of year 0 and the second just after year 9999; the end itself is excluded,
  // which matches the range that formatting accepts.
  const std::int64_t firstUtc = -62167219200, endUtc = 253402300800;
  for (int i = 0; i < 100000; ++i) {
    std::int64_t s = static_cast<std::int64_t>(rng());
    // One turn in three keeps the seconds within -9999 to 9999. One in seven is then moved to
    // within four seconds of either end of the range.
    if (i % 3 == 0) s %= 10000;
    if (i % 7 == 0) s = i % 2 ? kMax64 - (i % 5) : kMin64 + (i % 5);
    auto us = static_cast<std::int32_t>(rng() % 1000000);
    // Gives the micros the sign of the seconds, or a random one when the seconds are zero.
    // Formatting prints the normal form, so only a normal value can come back with the same
    // fields.
    if (s < 0 || (s == 0 && rng() % 2)) us = -us;
    const ZarnTimeValue v = tv(s, us);
    ZarnTimeValue back = tv(99, 99);
    ASSERT_EQ(zarnTimeValueParse(&back, format(v).c_str()), 0) << show(v);
    ASSERT_EQ(back, v) << show(v) << " came back as " << show(back);

    const ZarnTimeValue stamp =
        tv(firstUtc + static_cast<std::int64_t>(rng() % (endUtc - firstUtc)),
           static_cast<std::int32_t>(rng() % 1000000));
    // Stamps before 1970 are drawn with positive micros and are not normal: (-1, 500000) reads
    // back as (0, -500000). The comparison therefore needs the normalised copy.
    ZarnTimeValue normal = stamp;
    zarnTimeValueNormalize(&normal);
    back = tv(99, 99);
    const std::string text = formatUtc(stamp);
    ASSERT_EQ(zarnTimeValueParseUtc(&back, text.c_str()), 0) << text;
    ASSERT_EQ(back, normal) << text << " came back as " << show(back);
  }
}

TEST(TimeValueFormatUtc, Table) {
  // Both ends of the range are tested to the microsecond: year 0 starts at -62167219200, and one
  // microsecond earlier is refused, so the micros take part in the range check as well as the
  // seconds.
  const struct {
    ZarnTimeValue stamp;
    const char* text;
  } cases[] = {
      {tv(0, 0), "1970-01-01T00:00:00.000000Z"},
      {tv(-1, -500000), "1969-12-31T23:59:58.500000Z"},
      {tv(0, -1), "1969-12-31T23:59:59.999999Z"},
      {tv(951782400, 0), "2000-02-29T00:00:00.000000Z"},
      {tv(1700000000, 123456), "2023-11-14T22:13:20.123456Z"},
      {tv(-62167219200, 0), "0000-01-01T00:00:00.000000Z"},
      {tv(253402300799, 999999), "9999-12-31T23:59:59.999999Z"},
      {tv(0, 1500000), "1970-01-01T00:00:01.500000Z"},  // taken as its normal form
      {tv(-62167219201, 0), "<refused>"},
      {tv(-62167219200, -1), "<refused>"},
      {tv(253402300800, 0), "<refused>"},
      {tv(kMax64, 0), "<refused>"},
      {tv(kMin64, 0), "<refused>"},
      {tv(kMin64, -1), "<refused>"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatUtc(c.stamp), c.text) << show(c.stamp);

  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  std::memset(text, 'x', sizeof text);
  const ZarnTimeValue epoch = tv(0, 0);
  EXPECT_EQ(zarnTimeValueFormatUtc(text, 27, &epoch), 1);  // 27 characters need 28 bytes
  EXPECT_EQ(zarnTimeValueFormatUtc(nullptr, sizeof text, &epoch), 1);
  EXPECT_EQ(zarnTimeValueFormatUtc(text, sizeof text, nullptr), 1);
  EXPECT_EQ(text[0], 'x');
  // The smallest size that works: 27 characters and the NUL.
  EXPECT_EQ(zarnTimeValueFormatUtc(text, 28, &epoch), 0);
}

// The calendar against the C library's, over the years that its time_t
// holds: 0000 to 9999 where it is 64 bits wide, 1901 to 2038 where 32.
TEST(TimeValueFormatUtc, AgreesWithGmtime) {
  const bool wide = sizeof(std::time_t) == 8;
  const std::int64_t first = wide ? -62167219200 : std::numeric_limits<std::int32_t>::min();
  // The end is exclusive, so the narrow case needs 2^31, which is formed in 64 bits because it
  // does not fit in 32.
  const std::int64_t end = wide ? 253402300800 : std::int64_t{kMax32} + 1;
  std::mt19937_64 rng(3);
  for (int i = 0; i < 200000; ++i) {
    // Every day boundary region gets visited: random days, random times.
    const std::int64_t s =
        first + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(end - first));
    const ZarnTimeValue stamp = tv(s, 0);
    const auto t = static_cast<std::time_t>(s);
    std::tm parts{};
    // gmtime_r writes into the caller's struct and returns null on failure, so the parts are used
    // only after this check.
    ASSERT_NE(gmtime_r(&t, &parts), nullptr) << s;
    char expected[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The fraction is fixed
    // because the stamps have no micros.
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02dT%02d:%02d:%02d.000000Z",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    ASSERT_EQ(formatUtc(stamp), expected) << s;
  }
}

TEST(TimeValueParseUtc, AcceptedTexts) {
  // The offset is subtracted to reach UTC: 01:00 at +01:00 is midnight, and +23:59 takes off 86340
  // s. The limit on years applies to the written date, so year 0 at +01:00 is accepted although it
  // falls 3600 s before the range that can be formatted.
  const struct {
    const char* text;
    ZarnTimeValue stamp;
  } cases[] = {
      {"1970-01-01T00:00:00Z", tv(0, 0)},
      {"1970-01-01t00:00:00z", tv(0, 0)},
      {"1970-01-01T01:00:00+01:00", tv(0, 0)},
      {"1969-12-31T19:00:00-05:00", tv(0, 0)},
      {"1969-12-31T23:59:58.5Z", tv(-1, -500000)},
      {"1969-12-31T23:59:59.9999999Z", tv(0, -1)},  // the seventh digit is dropped
      {"2000-02-29T12:34:56.123456789Z", tv(951827696, 123456)},
      {"0000-01-01T00:00:00Z", tv(-62167219200, 0)},
      {"9999-12-31T23:59:59.999999Z", tv(253402300799, 999999)},
      {"2023-11-14T22:13:20.123456+23:59", tv(1700000000 - 86340, 123456)},
      {"0000-01-01T00:00:00+01:00", tv(-62167222800, 0)},
      // Any number of fraction digits; those past the sixth are dropped.
      {"1985-04-12T00:59:59.999999999999999Z", tv(482115599, 999999)},
      {"2023-04-01T00:00:00.1234567890Z", tv(1680307200, 123456)},
      // A leap second at 23:59:60 UTC on the last day of a month is the first
      // second of the next day, with its fraction; the offset applies first.
      {"1998-12-31T23:59:60Z", tv(915148800, 0)},
      {"1998-12-31T23:59:60.5Z", tv(915148800, 500000)},
      {"1998-12-31T15:59:60.123-08:00", tv(915148800, 123000)},
      {"1999-01-01T00:59:60+01:00", tv(915148800, 0)},
      {"2015-06-30T23:59:60Z", tv(1435708800, 0)},
      {"2016-02-29T23:59:60Z", tv(1456790400, 0)},
      {"1969-12-31T23:59:60.25Z", tv(0, 250000)},
      // The leap second before year 0, read through an offset.
      {"0000-01-01T00:59:60+01:00", tv(-62167219200, 0)},
  };
  for (const auto& c : cases) {
    ZarnTimeValue v = tv(99, 99);
    EXPECT_EQ(zarnTimeValueParseUtc(&v, c.text), 0) << c.text;
    EXPECT_EQ(v, c.stamp) << c.text << " gave " << show(v);
  }
}

// A fraction of any length is read once, digit by digit: no digit past the
// sixth changes the value, however many there are.
TEST(TimeValueParseUtc, LongFractionsAreReadAndDropped) {
  // Seven digits is the first length with one to drop, and a million shows that length alone is no
  // ground for refusal. The offset of +00:30 behind the digits takes off 1800 s, so it must still
  // be found and applied.
  for (const std::size_t digits : {7u, 64u, 1000000u}) {
    const std::string text = "2000-01-01T00:00:00." + std::string(digits, '9') + "+00:30";
    ZarnTimeValue v = tv(99, 99);
    ASSERT_EQ(zarnTimeValueParseUtc(&v, text.c_str()), 0) << digits << " digits";
    EXPECT_EQ(v, tv(946684800 - 1800, 999999)) << show(v);
  }
  ZarnTimeValue v = tv(99, 99);
  // Dropping digits must not mean dropping the rest of the text: the character after a thousand
  // zeros is no zone and makes the whole text invalid.
  const std::string trailing = "2000-01-01T00:00:00." + std::string(1000, '0') + "x";
  EXPECT_EQ(zarnTimeValueParseUtc(&v, trailing.c_str()), 1);
  EXPECT_EQ(v, tv(99, 99));
}

TEST(TimeValueParseUtc, RefusedTextsLeaveTheRecordUnchanged) {
  // The second 60 is judged after the offset: 23:59:60+01:00 is 22:59:60 UTC and is refused, and
  // 23:59:60-01:00 on 28 February 2015 is already 00:59:60 on 1 March. 1900 is divisible by 100
  // but not by 400, so it has no 29 February.
  const char* cases[] = {
      "",
      "2001-02-29T00:00:00Z",  // not a leap year
      "1900-02-29T00:00:00Z",
      "2023-13-01T00:00:00Z",
      "2023-00-01T00:00:00Z",
      "2023-04-31T00:00:00Z",
      "2023-04-00T00:00:00Z",
      "2023-04-01T24:00:00Z",
      "2023-04-01T23:60:00Z",
      // Second 60 is valid only at 23:59 UTC on the last day of a month.
      "2023-04-01T23:59:60Z",
      "1998-12-30T23:59:60Z",
      "1998-12-31T23:58:60Z",
      "1998-12-31T22:59:60Z",
      "1998-12-31T23:59:60+01:00",
      "1999-01-01T00:59:60Z",
      "2015-02-28T23:59:60-01:00",
      "1998-12-31T23:59:61Z",
      "1998-12-31T23:59:60",
      "2023-04-01T00:00:00+24:00",
      "2023-04-01T00:00:00+00:60",
      "2023-04-01T00:00:00",  // no zone
      "2023-04-01T00:00:00.Z",
      "2023-04-01T00:00:00.5.5Z",
      "2023-04-01T00:00:00ZZ",
      "2023-04-01T00:00:00Z ",
      " 2023-04-01T00:00:00Z",
      "2023-04-01 00:00:00Z",
      "2023-04-01X00:00:00Z",
      "2023-4-01T00:00:00Z",
      "12023-04-01T00:00:00Z",
      "2023-04-01T00:00Z",
      "2023-04-01T00:00:00+0100",
      "2023-04-01T00:00:00+01",
      "2023-04-01T00:00:00UTC",
      "2023-04-01",
      "-001-01-01T00:00:00Z",
  };
  for (const char* text : cases) {
    ZarnTimeValue v = tv(99, 99);
    EXPECT_EQ(zarnTimeValueParseUtc(&v, text), 1) << '"' << text << '"';
    EXPECT_EQ(v, tv(99, 99)) << '"' << text << '"';
  }
  ZarnTimeValue v = tv(99, 99);
  EXPECT_EQ(zarnTimeValueParseUtc(&v, nullptr), 1);
  EXPECT_EQ(zarnTimeValueParseUtc(nullptr, "1970-01-01T00:00:00Z"), 1);
}

TEST(TimeValueGetMonotonic, IsNormalAndNeverGoesBack) {
  // Starts at the lowest whole second, so the first reading passes the comparison with its
  // predecessor.
  ZarnTimeValue previous = tv(kMin64, 0);
  for (int i = 0; i < 1000; ++i) {
    timespec before{};
    // Read directly before the call under test, this gives a lower bound from the same clock,
    // which also catches a function that reads a different clock running behind it.
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &before), 0);
    ZarnTimeValue now = tv(99, 99);
    zarnTimeValueGetMonotonic(&now);
    ASSERT_GE(now.microseconds, 0);
    ASSERT_LT(now.microseconds, 1000000);
    ASSERT_GE(zarnTimeValueCmp(&now, &previous), 0);
    ZarnTimeValue lower = tv(0, 0);
    // The conversion cuts nanoseconds off. If it rounded up, the bound could exceed a correct
    // reading taken within the same microsecond.
    zarnStructTimespecToTimeValue(&lower, &before);
    ASSERT_GE(zarnTimeValueCmp(&now, &lower), 0);
    // Carried into the next turn, so each reading is held against the one before it.
    previous = now;
  }
}

// Decided at compile time; it selects which seconds column the next test expects.
constexpr bool kTimeT32 = sizeof(timespec::tv_sec) == 4;

TEST(TimeValueTimespec, ToTimespecCopiesWithoutNormalising) {
  const struct {
    ZarnTimeValue value;
    // The seconds for a 64-bit and for a 32-bit tv_sec: of 2^32 + 7 only the low word, 7, is left
    // in the narrow one. The nanoseconds are the micros times 1000 with no carry, so 1500000 us
    // stays 1500000000 ns beside 0 s.
    std::int64_t secWide, secNarrow, nsec;
  } cases[] = {
      {tv(-1, -500000), -1, -1, -500000000},
      {tv(0, 1500000), 0, 0, 1500000000},
      {tv((std::int64_t{1} << 32) + 7, 999999), (std::int64_t{1} << 32) + 7, 7, 999999000},
  };
  for (const auto& c : cases) {
    timespec out{};
    zarnTimeValueToStructTimespec(&out, &c.value);
    EXPECT_EQ(static_cast<std::int64_t>(out.tv_sec), kTimeT32 ? c.secNarrow : c.secWide);
    EXPECT_EQ(static_cast<std::int64_t>(out.tv_nsec), c.nsec);
  }
}

TEST(TimeValueTimespec, FromTimespecTruncatesCarriesAndNormalises) {
  // Nanoseconds are cut toward zero first, so -1500 becomes -1 us and -999 becomes 0. Whole
  // seconds are carried next: 5 s with -1500000000 ns is 3.5 s.
  const struct {
    std::int64_t sec;
    long nsec;
    ZarnTimeValue expected;
  } cases[] = {
      {-2, 500000000, tv(-1, -500000)},
      {0, -1500, tv(0, -1)},
      {0, 1999, tv(0, 1)},
      {0, -999, tv(0, 0)},
      {1, 999999999, tv(1, 999999)},
      {0, 1500000000, tv(1, 500000)},
      {5, -1500000000, tv(3, 500000)},
      {std::numeric_limits<std::int32_t>::min(), 0,
       tv(std::numeric_limits<std::int32_t>::min(), 0)},
  };
  // Where tv_nsec is 64 bits wide, all of it counts: whole seconds past the
  // 32-bit range carry into the seconds.
  const std::int64_t k2p31 = std::int64_t{1} << 31;
  // 2^40 ns is 1099.511627776 s, which with the one second gives 1100 and 511627. The last row
  // shows the order of steps: 4999999999 ns is cut to 4999999 us before it is added to -5 s, which
  // leaves -1 us, whereas cutting the exact sum of -1 ns would leave 0.
  const struct {
    std::int64_t sec;
    std::int64_t nsec;
    ZarnTimeValue expected;
  } wide[] = {
      {0, 3000000000, tv(3, 0)},
      {0, -3000000000, tv(-3, 0)},
      {0, k2p31, tv(2, 147483)},
      {0, -k2p31 - 1, tv(-2, -147483)},
      {1, std::int64_t{1} << 40, tv(1100, 511627)},
      {-5, 4999999999, tv(0, -1)},
  };
  const auto check = [](std::int64_t sec, std::int64_t nsec, const ZarnTimeValue& expected) {
    timespec in{};
    // The field types differ between platforms, so the casts follow whatever timespec declares.
    in.tv_sec = static_cast<decltype(in.tv_sec)>(sec);
    in.tv_nsec = static_cast<decltype(in.tv_nsec)>(nsec);
    ZarnTimeValue v = tv(99, 99);
    zarnStructTimespecToTimeValue(&v, &in);
    EXPECT_EQ(v, expected) << sec << " s, " << nsec << " ns gave " << show(v);
  };
  for (const auto& c : cases) check(c.sec, c.nsec, c.expected);
  // With a 32-bit tv_nsec the cast in check would cut these counts short, so the rows run only
  // where the field can hold them.
  if (sizeof(timespec::tv_nsec) == 8) {
    for (const auto& c : wide) check(c.sec, c.nsec, c.expected);
  }
}

}  // namespace
