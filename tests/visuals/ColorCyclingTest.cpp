/*
 * Checks how two colour components behave over frames, and one conversion from hue, saturation and
 * value to RGB. The fixture puts both components on one object and fills a palette whose numbers
 * reveal which entry was picked. The level tests set the score, run frames and read the eased
 * colours back, while the hue test counts frames until the value returns to zero.
 */
#include <gtest/gtest.h>
#include <ostream>

#include "core/GameManager.h"
#include "support/GameFixture.h"
#include "visuals/ColorChanger.h"
#include "visuals/HSVColorChanger.h"

namespace {

using brikora::ColorChanger;
using brikora::GameManager;
using brikora::HSVColorChanger;

class ColorCyclingTest : public testing_support::GameFixture {
 protected:
  ColorCyclingTest() {
    auto& object = scene->CreateObject("colors");
    changer = &object.AddComponent<ColorChanger>(*context);
    // Entry n, counted from 1, holds n / 10: red in the top palette, green in the bottom one.
    // Entry 7 reads as 0.7.
    for (int k = 0; k < 10; ++k) {
      changer->paletteTop[k] = glm::vec4(static_cast<float>(k + 1) / 10.0F, 0, 0, 1);
      changer->paletteBottom[k] = glm::vec4(0, static_cast<float>(k + 1) / 10.0F, 0, 1);
    }
    hsv = &object.AddComponent<HSVColorChanger>(*context);
    manager = game;
    Wake();
  }

  ColorChanger* changer = nullptr;
  HSVColorChanger* hsv = nullptr;
  GameManager* manager = nullptr;
};

struct LevelCase {
  int level;
  // Counted from 1, so entry 1 is index 0. Levels 10 and 20 expect entry 1, while 12 expects 2.
  int entry;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class PaletteByLevel : public ColorCyclingTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PaletteByLevel, EasesTowardsTheLevelsEntry) {
  manager->SetScore(GetParam().level);
  // Easing only approaches its target: closing a sixtieth of the gap per frame leaves about
  // 0.00004 of it after 600 frames, hence the tolerance.
  Advance(10.0);
  const float expected = static_cast<float>(GetParam().entry) / 10.0F;
  EXPECT_NEAR(changer->currentColorT.r, expected, 1e-3F);
  EXPECT_NEAR(changer->currentColorB.g, expected, 1e-3F);
}

INSTANTIATE_TEST_SUITE_P(Levels, PaletteByLevel,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{9, 9}, LevelCase{10, 1},
                                           LevelCase{11, 1}, LevelCase{12, 2}, LevelCase{20, 1}));

TEST_F(ColorCyclingTest, EachFrameMovesASixtiethOfTheRemainingWay) {
  manager->SetScore(1);
  Frames(1);
  manager->SetScore(5);
  const float before = changer->currentColorT.r;
  Frames(1);
  // Level 5 aims at 0.5, so a red of 0.2 would move by 0.3 / 60 to 0.205.
  EXPECT_NEAR(changer->currentColorT.r, before + (0.5F - before) / 60.0F, 1e-5F);
}

TEST_F(ColorCyclingTest, OutOfRangeIdGivesEntryOne) {
  for (int id : {0, 11, -3}) {
    // A starting value other than 1 proves that the call itself resets the ID.
    changer->currentColorID = 7;
    EXPECT_EQ(changer->GetColorByID(id, true), changer->paletteTop[0]);
    EXPECT_EQ(changer->currentColorID, 1);
  }
}

TEST_F(ColorCyclingTest, HueCyclesIn1350FramesAndWrapsToZero) {
  // One frame runs before the loop, since a hue still at zero would end it at once. The 5000 cap
  // stops a hue that never wraps.
  Frames(1);
  int frames = 1;
  float highest = hsv->hueValue;
  while (hsv->hueValue != 0.0F && frames < 5000) {
    Frames(1);
    ++frames;
    highest = std::max(highest, hsv->hueValue);
  }
  EXPECT_EQ(frames, 1350);
  EXPECT_LT(highest, 1.0F);
  EXPECT_FLOAT_EQ(hsv->currentColor.a, 0.5F);
  EXPECT_FLOAT_EQ(hsv->currentColorEmission.a, 1.0F);
}

TEST(HsvToRgb, HexconeConversion) {
  const struct {
    float h, s, v;
    glm::vec3 rgb;
  } cases[] = {
      {0.0F, 1.0F, 1.0F, {1, 0, 0}},          {1.0F / 3, 1.0F, 1.0F, {0, 1, 0}},
      {2.0F / 3, 1.0F, 1.0F, {0, 0, 1}},      {0.5F, 0.5F, 1.0F, {0.5F, 1, 1}},
      {0.0F, 0.0F, 0.5F, {0.5F, 0.5F, 0.5F}}, {5.5F / 6, 1.0F, 1.0F, {1, 0, 0.5F}},
  };
  for (const auto& c : cases) {
    const glm::vec4 out = HSVColorChanger::HsvToRgb(c.h, c.s, c.v);
    EXPECT_NEAR(out.r, c.rgb.r, 1e-5F) << c.h;
    EXPECT_NEAR(out.g, c.rgb.g, 1e-5F) << c.h;
    EXPECT_NEAR(out.b, c.rgb.b, 1e-5F) << c.h;
  }
}

}  // namespace
