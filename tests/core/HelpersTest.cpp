/*
 * Checks a byte-order swap and a colour conversion against values worked out by hand.
 */
#include "core/Helpers.h"

#include <gtest/gtest.h>

namespace {

using brikora::Helpers;

TEST(HelpersTest, SwapEndiannessReversesTheFourLowBytes) {
  EXPECT_EQ(Helpers::SwapEndianness(0x12345678u), 0x78563412u);
  // The upper half is dropped: only 0x11223344 is reversed.
  EXPECT_EQ(Helpers::SwapEndianness(0xAABBCCDD11223344ull), 0x44332211u);
  EXPECT_EQ(Helpers::SwapEndianness(0), 0u);
  EXPECT_EQ(Helpers::SwapEndianness(0xFFu), 0xFF000000u);
}

TEST(HelpersTest, RgbColorDividesBy255) {
  EXPECT_EQ(Helpers::rgbColor(0, 255, 0), glm::vec4(0, 1, 0, 1));
  // Alpha is divided as well, not only the colour channels.
  const glm::vec4 faded = Helpers::rgbColor(0, 255, 0, 50);
  EXPECT_FLOAT_EQ(faded.w, 50.0f / 255.0f);
  EXPECT_FLOAT_EQ(Helpers::rgbColor(51, 102, 204).x, 0.2f);
}

}  // namespace
