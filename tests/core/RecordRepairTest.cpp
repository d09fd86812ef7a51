/*
 * Checks how stored amounts are parsed and how RecordRepair gathers what it changed in a record.
 * ParseStoredAmount gives a value or a reason for refusing the text, and RecordRepair joins its
 * notes by field name.
 */
#include "core/RecordRepair.h"
#include "economy/StoredAmount.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using brikora::BigInteger;
using brikora::ParseStoredAmount;

TEST(ParseStoredAmountTest, TakesOnlyWhatTheGameWrites) {
  // Empty text counts as zero, yet a lone sign is refused. The last literal is split so that the 2
  // is not read as part of the octal escape, and its length of 3 keeps the zero byte inside the
  // string.
  const struct {
    std::string text;
    std::optional<BigInteger> expected;
  } cases[] = {
      {"", BigInteger(0)},
      {"0", BigInteger(0)},
      {"-0", BigInteger(0)},
      {"777", BigInteger(777)},
      {"-5", BigInteger(-5)},
      {"123456789012345678901234567890", BigInteger("123456789012345678901234567890")},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1,000", std::nullopt},
      {"12a", std::nullopt},
      {std::string("1\0"
                   "2",
                   3),
       std::nullopt},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(ParseStoredAmount(c.text, &why), c.expected) << c.text;
    EXPECT_EQ(why.empty(), c.expected.has_value()) << c.text << ": " << why;
  }
}

TEST(ParseStoredAmountTest, AMillionDigitsIsTheLimit) {
  EXPECT_TRUE(ParseStoredAmount(std::string(brikora::kAmountDigitLimit, '1')));
  // The sign is not counted as a digit.
  EXPECT_TRUE(ParseStoredAmount("-" + std::string(brikora::kAmountDigitLimit, '1')));
  std::string why;
  EXPECT_FALSE(ParseStoredAmount(std::string(brikora::kAmountDigitLimit + 1, '1'), &why));
  EXPECT_EQ(why, "holds 1000001 digits, more than 1000000");
}

TEST(RecordRepairTest, NotesOnOneFieldMakeOneEntry) {
  brikora::RecordRepair repair("LastSavedLevel");
  EXPECT_TRUE(repair.Empty());
  // Bounds are inclusive, and a value within them leaves no note. Only the 0, the explicit note
  // and the infinity are recorded, so two entries remain: Score, with its texts joined by "; ",
  // and x.
  EXPECT_EQ(repair.Clamp("Score", 0, 1, 10), 1);
  EXPECT_EQ(repair.Clamp("Score", 5, 1, 10), 5);
  repair.Note("Score", "again");
  EXPECT_FLOAT_EQ(repair.Finite("x", 1.0F, -1.0F, 1.0F, 0.0F, "moved"), 1.0F);
  EXPECT_FLOAT_EQ(repair.Finite("x", INFINITY, -1.0F, 1.0F, 0.5F, "moved"), 0.5F);
  ASSERT_EQ(repair.Notes().size(), 2U);
  EXPECT_EQ(repair.Notes()[0].second, "0 is outside 1 to 10; 1 taken; again");
  EXPECT_EQ(repair.Notes()[1].second, "inf is outside -1 to 1; moved");
  EXPECT_TRUE(repair.Mended("Score"));
  EXPECT_FALSE(repair.Mended("y"));
}

}  // namespace
