/*
 * Checks two date texts in both directions. The general pattern holds whole seconds and no kind,
 * while the XML form carries a fraction and marks the kind by its ending. Both parsers are
 * expected to refuse near misses rather than guess. Tests that involve local time set a time zone
 * first, since the offset written or applied depends on it.
 */
#include "core/DateText.h"

#include <gtest/gtest.h>

#include "support/ScopedTimeZone.h"

namespace {

using brikora::FormatGeneralDate;
using brikora::FormatXmlDate;
using brikora::ParseGeneralDate;
using brikora::ParseXmlDate;
using platform::DateTime;
using platform::DateTimeKind;
using testing_support::ScopedTimeZone;

// The result of FromParts is dereferenced unchecked, so the parts must name a real date. The
// fraction counts ten-millionths of a second: 5'000'000 is half a second.
DateTime At(int y, int mo, int d, int h, int mi, int s, std::int64_t fraction = 0,
            DateTimeKind kind = DateTimeKind::Unspecified) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, fraction, kind);
}

TEST(DateTextTest, GeneralPatternRoundTrip) {
  // The largest possible fraction shows that formatting cuts it off: the seconds stay 03 and are
  // not rounded up to 04.
  const DateTime value = At(2024, 2, 9, 7, 5, 3, 9'999'999, DateTimeKind::Utc);
  EXPECT_EQ(FormatGeneralDate(value), "02/09/2024 07:05:03");
  EXPECT_EQ(FormatGeneralDate(DateTime::MinValue()), "01/01/0001 00:00:00");
  EXPECT_EQ(FormatGeneralDate(DateTime(DateTime::kMaxTicks, DateTimeKind::Local)), "12/31/9999 23:59:59");

  const auto back = ParseGeneralDate("02/09/2024 07:05:03");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, At(2024, 2, 9, 7, 5, 3));
  EXPECT_EQ(back->Kind(), DateTimeKind::Unspecified);
}

TEST(DateTextTest, GeneralPatternRefusesOtherTexts) {
  // Field widths, separators and ranges are all strict. "02/30/2020" has the right shape but names
  // no real day, and year 0000 lies before the earliest date, in year 1.
  const char* cases[] = {
      "",
      "31.12.2020 10:00:00",  // another culture's pattern
      "2020-12-31 10:00:00",
      "13/01/2020 10:00:00",  // day first
      "02/30/2020 10:00:00",
      "2/9/2024 07:05:03",
      "02/09/2024",
      "02/09/2024 7:05:03",
      "02/09/2024 07:05:03 PM",
      " 02/09/2024 07:05:03",
      "02/09/2024 24:00:00",
      "02/09/2024 07:05:60",
      "00/09/2024 07:05:03",
      "02/09/0000 07:05:03",
      "02/09/2024T07:05:03",
  };
  for (const char* text : cases) EXPECT_FALSE(ParseGeneralDate(text)) << text;
}

TEST(DateTextTest, XmlFormFractionAndKind) {
  ScopedTimeZone zone("BRT3");  // UTC-03:00
  // No ending means Unspecified, Z means Utc and an offset means Local. Trailing zeros of the
  // fraction are dropped, so 10 units print as .000001, and a zero fraction prints no point at
  // all.
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {DateTime::MinValue(), "0001-01-01T00:00:00"},
      {At(2024, 2, 29, 13, 45, 7, 5'000'000), "2024-02-29T13:45:07.5"},
      {At(2024, 2, 29, 13, 45, 7, 1'234'567), "2024-02-29T13:45:07.1234567"},
      {At(2024, 2, 29, 13, 45, 7, 10), "2024-02-29T13:45:07.000001"},
      {At(2024, 2, 29, 13, 45, 7, 0, DateTimeKind::Utc), "2024-02-29T13:45:07Z"},
      {At(2024, 2, 29, 13, 45, 7, 0, DateTimeKind::Local), "2024-02-29T13:45:07-03:00"},
      {At(1999, 12, 31, 23, 59, 59, 9'999'999, DateTimeKind::Local), "1999-12-31T23:59:59.9999999-03:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatXmlDate(c.value), c.text);
    const auto back = ParseXmlDate(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
    // The kind needs its own check because comparing two dates ignores it; the offset test below
    // compares a Local date with an Unspecified one.
    EXPECT_EQ(back->Kind(), c.value.Kind()) << c.text;
  }
}

TEST(DateTextTest, XmlFormPositiveOffsetWithMinutes) {
  // Zone texts of this form count hours west of UTC as positive, so the minus sign means east and
  // prints as +05:30.
  ScopedTimeZone zone("IST-5:30");
  EXPECT_EQ(FormatXmlDate(At(2024, 7, 1, 8, 0, 0, 0, DateTimeKind::Local)), "2024-07-01T08:00:00+05:30");
}

TEST(DateTextTest, OffsetReadsAsTheSameInstantInLocalTime) {
  ScopedTimeZone zone("IST-5:30");
  const auto fromUtc = ParseXmlDate("2024-07-01T00:00:00+00:00");
  ASSERT_TRUE(fromUtc);
  EXPECT_EQ(fromUtc->Kind(), DateTimeKind::Local);
  EXPECT_EQ(*fromUtc, At(2024, 7, 1, 5, 30, 0));
  // 20:00 at four hours west is midnight UTC on 1 July, which is 05:30 local time. The .25
  // survives as 2'500'000 units.
  const auto fromWest = ParseXmlDate("2024-06-30T20:00:00.25-04:00");
  ASSERT_TRUE(fromWest);
  EXPECT_EQ(*fromWest, At(2024, 7, 1, 5, 30, 0, 2'500'000));
  EXPECT_EQ(fromWest->ToUniversal(), At(2024, 7, 1, 0, 0, 0, 2'500'000, DateTimeKind::Utc));
}

TEST(DateTextTest, XmlFormRefusesBrokenTexts) {
  // Eight fraction digits are one more than the date can hold, and a bare point needs at least one
  // digit.
  const char* cases[] = {
      "",
      "2024-02-29",
      "2024-02-29 13:45:07",
      "2024-02-30T13:45:07",
      "2024-02-29T13:45:07.",
      "2024-02-29T13:45:07.12345678",
      "2024-02-29T13:45:07ZZ",
      "2024-02-29T13:45:07+5:00",
      "2024-02-29T13:45:07+05:60",
      "2024-02-29T13:45:07+15:00",
      "2024-02-29T13:45:07 Z",
      "24-02-29T13:45:07",
  };
  for (const char* text : cases) EXPECT_FALSE(ParseXmlDate(text)) << text;
}

}  // namespace
