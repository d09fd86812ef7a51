/*
 * Checks how a saved level record goes to XML text and back. Big amounts do not travel as
 * themselves: WriteMirrors copies them into decimal strings before serializing, and RebuildAmounts
 * parses those strings after reading and notes in a RecordRepair what it had to mend. Skipping
 * either call loses the amounts, since the amounts read straight from the text are zero.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "field/TargetBallLevel.h"

namespace {

using brikora::BigInteger;
using brikora::Helpers;
using brikora::TargetBallLevel;

TEST(TargetBallLevelTest, ANewRecordIsWrittenInFieldOrderWithEmptyAmounts) {
  const std::string text = Helpers::XmlSerializeObject(TargetBallLevel());
  const char* order[] = {"<xPositions>",
                         "<yPositions>",
                         "<points>",
                         "<pointsString>",
                         "<TargetHealth />",
                         "<Score>0</Score>",
                         "<isNull>true</isNull>",
                         "<isFirstTour>false</isFirstTour>",
                         "<liveWallCount>10</liveWallCount>"};
  std::size_t at = 0;
  for (const char* element : order) {
    const std::size_t found = text.find(element, at);
    ASSERT_NE(found, std::string::npos) << element << " in\n" << text;
    // The next search starts at this hit, so an element written before its predecessor is not
    // found. That checks the order along with the presence.
    at = found;
  }
  EXPECT_EQ(text.find("TargetHealthString"), std::string::npos) << "a null string is left out";
  EXPECT_NE(text.find("<BigInteger />"), std::string::npos);
  EXPECT_NE(text.find("<string>0</string>"), std::string::npos);
  EXPECT_NE(text.find("<float>0</float>"), std::string::npos);
}

TEST(TargetBallLevelTest, AmountsTravelThroughTheirDecimalMirrors) {
  TargetBallLevel level;
  level.isNull = false;
  level.Score = 41;
  // Twenty digits, more than an unsigned 64-bit integer can hold, so a mirror that passed through
  // a native integer type would fail here.
  level.TargetHealth = BigInteger("98765432109876543210");
  for (std::size_t i = 0; i < TargetBallLevel::kWallCount; ++i) {
    level.xPositions[i] = -8.25F + 1.5F * static_cast<float>(i);
    level.yPositions[i] = 10.5F - 0.3F * static_cast<float>(i);
    level.points[i] = BigInteger(static_cast<int>(i) * 1000);
  }
  level.liveWallCount = 9;
  level.WriteMirrors();
  TargetBallLevel read = Helpers::XmlDeSerializeObject<TargetBallLevel>(Helpers::XmlSerializeObject(level));
  EXPECT_TRUE(read.TargetHealth.IsZero()) << "amounts themselves are not stored";
  brikora::RecordRepair repair("LastSavedLevel");
  read.RebuildAmounts(repair);
  EXPECT_TRUE(repair.Empty());
  EXPECT_EQ(read.TargetHealth, level.TargetHealth);
  EXPECT_EQ(read.points, level.points);
  // Compared exactly, not within a tolerance: steps such as 0.3, which have no exact binary form,
  // must survive the trip through text unchanged.
  EXPECT_EQ(read.xPositions, level.xPositions);
  EXPECT_EQ(read.yPositions, level.yPositions);
  EXPECT_EQ(read.Score, 41);
  EXPECT_FALSE(read.isNull);
  EXPECT_EQ(read.liveWallCount, 9);
}

TEST(TargetBallLevelTest, MissingOrDamagedMirrorsReadAsZeroAndShortArraysAreFilled) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<TargetBallLevel>\n"
      "  <xPositions><float>1.5</float><float>2</float></xPositions>\n"
      "  "
      "<pointsString><string>5</string><string>abc</string><string></string><string>-4</string></"
      "pointsString>\n"
      "  <Score>3</Score>\n  <isNull>false</isNull>\n</TargetBallLevel>";
  TargetBallLevel read = Helpers::XmlDeSerializeObject<TargetBallLevel>(text);
  brikora::RecordRepair repair("LastSavedLevel");
  read.RebuildAmounts(repair);
  std::vector<std::string> fields;
  for (const auto& note : repair.Notes()) fields.push_back(note.first);
  // The two short arrays are noted by name, and the unreadable abc and the negative -4 by index as
  // well. yPositions is absent altogether and is filled to full size without a note.
  EXPECT_EQ(fields,
            (std::vector<std::string>{"xPositions", "pointsString", "pointsString[1]", "pointsString[3]"}));
  ASSERT_EQ(read.xPositions.size(), TargetBallLevel::kWallCount);
  // Values that were present keep their index. Padding is NaN for positions, where 0 would be a
  // possible coordinate, and zero for points.
  EXPECT_FLOAT_EQ(read.xPositions[0], 1.5F);
  EXPECT_TRUE(std::isnan(read.xPositions[9])) << "a missing brick is placed again by the field";
  EXPECT_EQ(read.yPositions.size(), TargetBallLevel::kWallCount);
  ASSERT_EQ(read.points.size(), TargetBallLevel::kWallCount);
  EXPECT_EQ(read.points[0], BigInteger(5));
  for (std::size_t i = 1; i < TargetBallLevel::kWallCount; ++i) EXPECT_TRUE(read.points[i].IsZero()) << i;
  EXPECT_TRUE(read.TargetHealth.IsZero());
  EXPECT_EQ(read.Score, 3);
}

}  // namespace
