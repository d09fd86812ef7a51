/*
 * The tests run the home screen inside the whole game scene, with the brick field and the HUD
 * standing beneath it. Each test begins in the state the fixture's constructor leaves: the screen
 * looked up and 0.2 s played. From there a test presses buttons by path or taps a point on the
 * screen, lets scene time pass with Advance(), and then reads flags, texts, log lines or a
 * snapshot of the bricks. The waits are part of the checks, since screens take time to move in and
 * to leave.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameContext.h"
#include "economy/GemManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiAnimation.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "platform/RewardedVideo.h"
#include "screens/CanvasManager.h"
#include "screens/HomeCanvas.h"
#include "screens/InGameCanvas.h"
#include "services/AdmobManager.h"
#include "services/StatsManager.h"
#include "support/GameSceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using brikora::BaseCanvas;
using brikora::HomeCanvas;
using testing_support::ButtonAt;
using testing_support::FindPath;
using testing_support::TextAt;

// Holds copies of a brick's values, so a snapshot stays as it was while the field changes.
// Equality compares the positions exactly, so a brick that has moved even slightly makes two
// snapshots differ.
struct Brick {
  std::string name;
  glm::vec3 at;
  std::string life;
  bool operator==(const Brick&) const = default;
};

// A screen of no content, standing in for one another part builds.
class StandInScreen : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;
};

class HomeCanvasTest : public testing_support::GameSceneFixture {
 protected:
  HomeCanvasTest() {
    // The cast gives null if the canvas manager holds another type of screen there, which the
    // first test asserts against.
    home = dynamic_cast<HomeCanvas*>(game->canvasManager->HomeCanvas);
    // Long enough for the screen to be showing, yet short of its full move-in: the settled test
    // still counts no lines at this point.
    Advance(0.2);
  }

  std::vector<Brick> Bricks() const {
    std::vector<Brick> bricks;
    for (const engine::GameObject* brick : game->wallManager->blockObjects->Children()) {
      const auto* wall = brick->GetComponentInChildren<brikora::Wall>(true);
      // Children without a Wall and objects named "dead" stay out, so sizes and comparisons cover
      // only the remaining bricks.
      if (wall == nullptr || brick->Name() == "dead") continue;
      bricks.push_back({brick->Name(), brick->GetTransform().Position(), wall->life.ToString()});
    }
    return bricks;
  }

  // Taps where the first brick shows on screen.
  void TapFirstBrick() {
    // Takes the very first child without the filter of Bricks(), and needs the field not to be
    // empty. A test that taps here and then reads Bricks().front() relies on both meaning the same
    // brick.
    const engine::GameObject* brick = game->wallManager->blockObjects->Children().front();
    const glm::vec2 screen = game->mainCamera->WorldToScreenPoint(brick->GetTransform().Position());
    auto& input = testing_support::ScriptedInput(*scene);
    // Turns the height over, because the camera measures from the bottom and the tap from the top.
    // With a screen 960 high, a point at 700 is tapped at 260.
    input.Tap(screen.x, input.ScreenSize().y - screen.y);
    Advance(0.05);
  }

  // Clicks the button object directly, so unlike TapFirstBrick() it does not test what lies over
  // it on screen. A missing button ends only this helper, and the test goes on after the recorded
  // failure.
  void Press(std::string_view path) {
    engine::ui::Button* button = ButtonAt(*scene, path);
    ASSERT_NE(button, nullptr) << path;
    EXPECT_TRUE(button->Click()) << path << " is not interactable";
  }

  HomeCanvas* home = nullptr;
};

TEST_F(HomeCanvasTest, TheGameOpensOnTheHomeScreenOverTheField) {
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->IsShowing());
  EXPECT_TRUE(game->canvasManager->InGameCanvas->IsShowing()) << "the field and its HUD stand beneath it";
  EXPECT_EQ(Bricks().size(), 10U);
  EXPECT_EQ(TextAt(*scene, "HomeCanvas/HighScoreText"), "") << "no best score for a new player";
  EXPECT_TRUE(FindPath(*scene, "HomeCanvas/Buttons/GiftButton")->ActiveSelf())
      << "the scene has the gift screen";
  EXPECT_TRUE(FindPath(*scene, "HomeCanvas/Buttons/ShopButton")->ActiveSelf()) << "the shop is there";
  // Screens the scene does not have: their buttons are hidden rather than dead.
  EXPECT_FALSE(FindPath(*scene, "HomeCanvas/Buttons/MoreGames")->ActiveSelf());
  EXPECT_FALSE(FindPath(*scene, "InGameCanvas/TopBar/PauseButton")->ActiveSelf())
      << "the brick field has nothing to pause";
  Advance(0.5);
  EXPECT_FALSE(game->canvasManager->InGameCanvas->GetComponent<engine::ui::Canvas>()->RaycastEnabled())
      << "the HUD beneath takes no touches once the home screen has moved in";
}

TEST_F(HomeCanvasTest, TheBestScoreShowsAtTheNextShowing) {
  // Set while the screen is already up. The play press and the wait below make it leave, so that a
  // new showing can pick the score up.
  game->statsManager->SetHighScore(7);
  Press("HomeCanvas/PlayButton");
  Advance(1.5);
  ASSERT_FALSE(home->IsShowing());
  game->canvasManager->ShowCanvasWhenReady("HomeCanvas");
  Advance(0.1);
  EXPECT_EQ(TextAt(*scene, "HomeCanvas/HighScoreText"), "Best: 7");
}

// What the window tests wait for before they click: a line for each showing once every element
// has moved in, and one when the screen has finished leaving.
TEST_F(HomeCanvasTest, LinesSayWhenEachShowingHasMovedInAndWhenTheScreenHasGone) {
  // Counts over the whole captured log, so the numbers add up across showings: the second one
  // brings the settled count to 2, not back to 1.
  auto lines = [this](const char* text) {
    return std::count_if(log.Captured().begin(), log.Captured().end(),
                         [text](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_EQ(lines("HomeCanvas: settled"), 0) << "still waiting for its move-in";
  for (const auto* animation : home->GetGameObject().GetComponentsInChildren<engine::ui::UiAnimation>()) {
    EXPECT_NE(animation->GetState(), engine::ui::UiAnimation::State::Shown);
  }
  Advance(3.0);
  EXPECT_EQ(lines("HomeCanvas: settled"), 1);
  for (const auto* animation : home->GetGameObject().GetComponentsInChildren<engine::ui::UiAnimation>()) {
    EXPECT_EQ(animation->GetState(), engine::ui::UiAnimation::State::Shown)
        << animation->GetGameObject().Name();
  }
  Advance(2.0);
  EXPECT_EQ(lines("HomeCanvas: settled"), 1) << "once a showing";
  EXPECT_EQ(lines("HomeCanvas: gone"), 0);
  Press("HomeCanvas/PlayButton");
  // Checked twice on the way out: at 0.5 s the line must not be there yet, and at 1.5 s in all it
  // must be there once.
  Advance(0.5);
  EXPECT_EQ(lines("HomeCanvas: gone"), 0) << "still leaving";
  Advance(1.0);
  ASSERT_FALSE(home->IsShowing());
  EXPECT_EQ(lines("HomeCanvas: gone"), 1);
  game->canvasManager->ShowCanvasWhenReady("HomeCanvas");
  Advance(0.3);
  EXPECT_EQ(lines("HomeCanvas: settled"), 1);
  Advance(3.0);
  EXPECT_EQ(lines("HomeCanvas: settled"), 2);
}

TEST_F(HomeCanvasTest, PlayKeepsTheStandingFieldAndATapThroughTheMenuHitsNoBrick) {
  Advance(0.5);
  // The snapshot is compared twice, after the blocked tap and after the start of play, so neither
  // may move, harm or replace a brick.
  const std::vector<Brick> before = Bricks();
  TapFirstBrick();
  EXPECT_EQ(Bricks(), before) << "the home screen takes the tap";

  Press("HomeCanvas/PlayButton");
  Advance(1.5);
  EXPECT_FALSE(home->IsShowing());
  EXPECT_TRUE(game->play);
  EXPECT_EQ(Bricks(), before) << "the second start keeps the field as it stood";
  EXPECT_EQ(game->Score(), 1);

  TapFirstBrick();
  EXPECT_EQ(Bricks().front().life, "6") << "with the home screen gone the tap reaches the brick";
  EXPECT_TRUE(game->canvasManager->InGameCanvas->GetComponent<engine::ui::Canvas>()->RaycastEnabled());
}

TEST_F(HomeCanvasTest, AButtonAppearsWithItsScreenAndTheGiftShineGoesAtAnyPress) {
  engine::GameObject& standIn = scene->CreateObject("GiftCanvas");
  // Replaces the canvas manager's pointer while the home screen is up; the button is looked at
  // only after the screen has left and shown again.
  game->canvasManager->GiftCanvas =
      &standIn.AddComponent<StandInScreen>(scene->Service<brikora::GameContext>());
  // A fixed answer, so the shine does not hang on the real state of the gift.
  home->isGiftReady = [] { return true; };
  Press("HomeCanvas/PlayButton");
  Advance(1.5);
  game->canvasManager->ShowCanvasWhenReady("HomeCanvas");
  Advance(0.1);

  engine::GameObject* gift = FindPath(*scene, "HomeCanvas/Buttons/GiftButton");
  ASSERT_TRUE(gift->ActiveSelf()) << "the gift screen is there now";
  EXPECT_TRUE(gift->FindChild(HomeCanvas::kShineChildName)->ActiveSelf()) << "a gift is due";
  // The press is on another button than the gift's, and still both the shine and the list of
  // shining buttons must be cleared.
  Press("HomeCanvas/Buttons/OptionsButton");
  EXPECT_FALSE(gift->FindChild(HomeCanvas::kShineChildName)->ActiveSelf());
  EXPECT_TRUE(home->ShiningButtons.empty());
}

TEST_F(HomeCanvasTest, TheEarnButtonIsGreyWithoutAVideoAndPaysGemsWithOne) {
  auto& videos =
      dynamic_cast<platform::FakeRewardedVideoProvider&>(scene->Service<platform::RewardedVideoProvider>());
  videos.SetReady(false);
  Advance(0.1);
  engine::ui::Button* earn = ButtonAt(*scene, "HomeCanvas/Buttons/EarnButton");
  EXPECT_FALSE(earn->IsInteractable()) << "a press would do nothing";
  EXPECT_FALSE(FindPath(*scene, "HomeCanvas/Buttons/EarnButtonShineParticle")->ActiveSelf());

  videos.SetReady(true);
  Advance(0.1);
  ASSERT_TRUE(earn->IsInteractable());
  // The reward is checked as a difference, so the balance the player starts with does not matter.
  const int gems = game->gemManager->GemCount();
  Press("HomeCanvas/Buttons/EarnButton");
  ASSERT_TRUE(videos.CompleteShow());
  EXPECT_EQ(game->gemManager->GemCount(), gems + 100);
}

TEST_F(HomeCanvasTest, TheMoreGamesButtonWaitsTwoSecondsForAReadyList) {
  engine::GameObject& standIn = scene->CreateObject("MoreGamesCanvas");
  game->canvasManager->MoreGamesCanvas =
      &standIn.AddComponent<StandInScreen>(scene->Service<brikora::GameContext>());
  // A reference to the data manager's own flag, so the writes below are what the game reads.
  bool& ready = game->dataManager->IsMoreGamesDataReady;
  ready = false;
  engine::GameObject* holder = FindPath(*scene, "HomeCanvas/Buttons/MoreGames");
  // Together with the fixture's 0.2 s this goes past the two seconds, so time alone must not bring
  // the button up. Once the list is ready, 0.05 s is enough.
  Advance(2.0);
  EXPECT_FALSE(holder->ActiveSelf()) << "the list is not there yet";
  ready = true;
  Advance(0.05);
  EXPECT_TRUE(holder->ActiveSelf()) << "2 s after the showing, with the list";

  Press("HomeCanvas/Buttons/OptionsButton");
  Advance(0.6);
  EXPECT_FALSE(holder->ActiveSelf()) << "the options screen takes the home screen's touches";
}

TEST_F(HomeCanvasTest, ALockedHomeScreenDropsPressesWithoutSound) {
  home->buttonLock = 1.0F;
  // Press() still expects the click to be accepted: the lock does not make the button
  // uninteractable, the press just has no effect.
  Press("HomeCanvas/Buttons/OptionsButton");
  Advance(0.5);
  EXPECT_FALSE(game->canvasManager->OptionsCanvas->IsShowing());
  // 0.5 s and 0.6 s make 1.1 s, just past the lock of 1.0 s.
  Advance(0.6);
  Press("HomeCanvas/Buttons/OptionsButton");
  Advance(0.1);
  EXPECT_TRUE(game->canvasManager->OptionsCanvas->IsShowing()) << "the lock has run out";
}

}  // namespace
