/*
 * Runs the game controller inside a small scene and checks its effects on the start count, the
 * time scale, the play clock, two materials and the vibration. What the controller needs from the
 * start, such as materials or the haptics service, is put in place before Wake. Frames and Advance
 * then move the scene on, and the checks read public fields, the scene or the captured log.
 */
#include <algorithm>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/render/Material.h"
#include "platform/Haptics.h"
#include "support/GameFixture.h"
#include "visuals/ColorChanger.h"
#include "visuals/HSVColorChanger.h"

namespace {

using brikora::GameManager;

class GameManagerTest : public testing_support::GameFixture {
 protected:
  // Matches a whole line, not a part of one.
  bool Logged(const std::string& line) const {
    const auto& lines = log.Captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(GameManagerTest, EachCreationCountsOneStart) {
  Wake();
  EXPECT_EQ(game->GameStartCount(), 1) << "the first launch stores 1";
  EXPECT_EQ(GameManager::Current, game);
  EXPECT_FALSE(game->play);

  // A second controller in the same scene counts too, but does not take over.
  engine::GameObject& second = scene->CreateObject("second");
  // The object is off while the component is added and is then switched on. The count is already 2
  // before any frame runs, and the first controller reports it, so the count is shared between
  // controllers.
  second.SetActive(false);
  second.AddComponent<GameManager>(*context);
  second.SetActive(true);
  EXPECT_EQ(game->GameStartCount(), 2);
  EXPECT_EQ(GameManager::Current, game);
  Frames(1);
  EXPECT_EQ(scene->Find("second"), nullptr) << "the extra controller's object is destroyed";
}

TEST_F(GameManagerTest, PauseToggleFlipsBetweenZeroAndOne) {
  Wake();
  // Starting from 3 tells setting the scale to 1 apart from restoring the earlier value; starting
  // from 1 could not.
  scene->GetTime().SetTimeScale(3.0F);
  game->PauseToggle();
  EXPECT_EQ(scene->GetTime().TimeScale(), 0.0F);
  game->PauseToggle();
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F) << "not back to the fast-forward scale";
}

TEST_F(GameManagerTest, PlayTimeCountsPhysicsStepsWhilePlaying) {
  Wake();
  Advance(1.0);
  EXPECT_TRUE(game->play) << "the first-frame start has no delay";
  // The clock grows in whole physics steps, so one second of frames may end slightly off; the
  // tolerance allows for that.
  EXPECT_NEAR(game->gamePlayTime, 1.0F, 0.03F);
  game->play = false;
  Advance(1.0);
  EXPECT_NEAR(game->gamePlayTime, 1.0F, 0.03F);
  game->play = true;
  // Here play is on and only the time scale stops the clock; the step before had it the other way
  // round.
  scene->GetTime().SetTimeScale(0.0F);
  Advance(1.0);
  EXPECT_NEAR(game->gamePlayTime, 1.0F, 0.03F) << "no physics steps at time scale 0";
}

TEST_F(GameManagerTest, PushesTheCyclingColoursIntoTheMaterialsEveryFrame) {
  auto& colors = root->AddComponent<brikora::ColorChanger>(*context);
  // One channel changes with the index, so neighbouring palette entries differ and a cycling
  // colour can be seen to move.
  for (int k = 0; k < 10; ++k) {
    colors.paletteTop[k] = glm::vec4(0.1F * static_cast<float>(k), 0.2F, 0.3F, 1.0F);
    colors.paletteBottom[k] = glm::vec4(0.3F, 0.1F * static_cast<float>(k), 0.2F, 1.0F);
  }
  auto& hsv = root->AddComponent<brikora::HSVColorChanger>(*context);
  engine::Material background;
  engine::Material lava;
  game->bgMaterial = &background;
  game->lavaMaterial = &lava;
  Wake();
  game->SetScore(3);
  Frames(30);
  // The changers push their colours in their own frame step: one frame's lag at most.
  Frames(1);
  // Colours are noted before the last frame because a material may hold either the previous colour
  // or the current one, depending on which component ran first.
  const glm::vec4 top = colors.currentColorT;
  const glm::vec4 hue = hsv.currentColor;
  Frames(1);
  EXPECT_TRUE(background.GetColor("_TopColor") == top ||
              background.GetColor("_TopColor") == colors.currentColorT);
  EXPECT_TRUE(lava.Color() == hue || lava.Color() == hsv.currentColor);
  EXPECT_NE(background.GetColor("_TopColor"), glm::vec4(1.0F)) << "a colour arrived";
  EXPECT_FLOAT_EQ(lava.Color().a, 0.5F);
}

struct VibrateCase {
  bool stored;
  int buzzes;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const VibrateCase& c, std::ostream* os) { *os << (c.stored ? "vibration on" : "vibration off"); }

// The base fixture is already a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class GameOverVibrationTest : public GameManagerTest, public ::testing::WithParamInterface<VibrateCase> {};

TEST_P(GameOverVibrationTest, BuzzesOnlyWhenVibrationIsOn) {
  auto& haptics = scene->AddService<platform::Haptics>(std::make_unique<platform::FakeHaptics>());
  Wake();
  game->SetIsVibrate(GetParam().stored);
  game->GameOver(false);
  EXPECT_FALSE(game->play);
  // The cast is valid because the service registered above was created as a FakeHaptics.
  EXPECT_EQ(static_cast<platform::FakeHaptics&>(haptics).Count(), GetParam().buzzes);
  EXPECT_EQ(Logged("Bzzz!"), GetParam().buzzes == 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, GameOverVibrationTest,
                         ::testing::Values(VibrateCase{true, 1}, VibrateCase{false, 0}));

}  // namespace
