/*
 * Samples the static function that turns elapsed time, duration and amplitude into a window
 * offset, both at its edges and across a whole shake.
 */
#include "engine/app/sdl/WindowShaker.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using engine::WindowShaker;

TEST(WindowShakerTest, TheWindowRestsAtTheStartAndOnceTheShakeIsOver) {
  EXPECT_EQ(WindowShaker::OffsetAt(0.0, 0.2, 6), glm::ivec2(0, 0));
  EXPECT_EQ(WindowShaker::OffsetAt(0.2, 0.2, 6), glm::ivec2(0, 0));
  EXPECT_EQ(WindowShaker::OffsetAt(5.0, 0.2, 6), glm::ivec2(0, 0));
  // With a duration of zero, 0.1 s already lies past the end.
  EXPECT_EQ(WindowShaker::OffsetAt(0.1, 0.0, 6), glm::ivec2(0, 0));
}

TEST(WindowShakerTest, TheWindowMovesWithinTheAmplitudeAndCalmsDown) {
  int earlyReach = 0;
  int lateReach = 0;
  bool moved = false;
  for (int ms = 1; ms < 200; ++ms) {
    const glm::ivec2 offset = WindowShaker::OffsetAt(ms / 1000.0, 0.2, 6);
    EXPECT_LE(std::abs(offset.x), 6);
    EXPECT_LE(std::abs(offset.y), 6);
    moved = moved || offset != glm::ivec2(0, 0);
    const int reach = std::max(std::abs(offset.x), std::abs(offset.y));
    // The peak of the first 49 samples must exceed that of the last 49, from 151 to 199 ms.
    if (ms < 50) earlyReach = std::max(earlyReach, reach);
    if (ms > 150) lateReach = std::max(lateReach, reach);
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(earlyReach, lateReach);
}

}  // namespace
