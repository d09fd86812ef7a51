/*
 * Drives the options screen inside the game's own scene by clicking buttons by their path, then
 * reads back the sound manager, the controller, the store and the button sprites. The fixture
 * opens the screen from the home screen and discards the sounds made so far, so each test begins
 * with the window showing and an empty effects list. Reading that list also empties it, which
 * makes the order of presses and reads part of what is tested.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Image.h"
#include "screens/CanvasManager.h"
#include "screens/HomeCanvas.h"
#include "screens/OptionsCanvas.h"
#include "services/SoundManager.h"
#include "support/GameSceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using brikora::OptionsCanvas;
using testing_support::ButtonAt;

class OptionsCanvasTest : public testing_support::GameSceneFixture {
 protected:
  // The waits matter: 0.6 s pass before the click on the home screen's button and 0.1 s after it.
  // The last call drops the effects of start-up and of that click, which would otherwise be
  // counted in a test's first read.
  OptionsCanvasTest() {
    options = dynamic_cast<OptionsCanvas*>(game->canvasManager->OptionsCanvas);
    sound = game->soundManager;
    Advance(0.6);
    ButtonAt(*scene, "HomeCanvas/Buttons/OptionsButton")->Click();
    Advance(0.1);
    Played();
  }

  // The effects that started since the last call, with their volumes; music left out.
  std::vector<std::pair<std::string, float>> Played() {
    auto& backend = dynamic_cast<engine::NullAudioBackend&>(scene->Service<engine::Audio>().Backend());
    std::vector<std::pair<std::string, float>> effects;
    for (const auto& played : backend.TakePlayed()) {
      if (!played.loop) effects.emplace_back(played.clip, played.volume);
    }
    return effects;
  }

  // A lit button is told by its sprite alone: the one the canvas keeps for green. Callers give the
  // path below the window, row included.
  bool Green(std::string_view button) {
    return ButtonAt(*scene, std::string("OptionsCanvas/Window/") + std::string(button))
               ->GetComponent<engine::ui::Image>()
               ->GetSprite() == options->greenButtonSprite;
  }

  // A failed click ends this helper before the wait, but not the test that called it, because the
  // assertion returns only from this function.
  void Press(std::string_view row, std::string_view button) {
    ASSERT_TRUE(
        ButtonAt(*scene, std::string("OptionsCanvas/Window/") + std::string(row) + "/" + std::string(button))
            ->Click());
    Advance(0.1);
  }

  OptionsCanvas* options = nullptr;
  brikora::SoundManager* sound = nullptr;
};

TEST_F(OptionsCanvasTest, TheHomeScreensOptionsButtonOpensThePairsAsTheyStand) {
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->IsShowing());
  EXPECT_TRUE(Green("SoundRow/SoundsOnButton"));
  EXPECT_FALSE(Green("SoundRow/SoundsOffButton"));
  EXPECT_TRUE(Green("MusicRow/MusicOnButton"));
  EXPECT_TRUE(Green("VibrateRow/VibrateOnButton"));
}

// The two clicks are told apart by volume: 0.4 for the toggle's, 0.25 for the screen's. Turning
// sound off lets only the first through, turning it on only the second, so either way the list has
// one entry.
TEST_F(OptionsCanvasTest, SoundPairTogglesOnlyOnAChangeAndClicksOnlyWhenHeard) {
  Press("SoundRow", "SoundsOnButton");
  EXPECT_FALSE(sound->isMute());
  EXPECT_TRUE(Played().empty()) << "asking for the present state does nothing";

  Press("SoundRow", "SoundsOffButton");
  EXPECT_TRUE(sound->isMute());
  EXPECT_TRUE(Green("SoundRow/SoundsOffButton"));
  const auto offSounds = Played();
  ASSERT_EQ(offSounds.size(), 1U) << "the toggle clicks before the sound goes; the screen's click is muted";
  EXPECT_EQ(offSounds[0].first, "butonClick");
  EXPECT_FLOAT_EQ(offSounds[0].second, 0.4F);

  Press("SoundRow", "SoundsOnButton");
  EXPECT_FALSE(sound->isMute());
  const auto onSounds = Played();
  ASSERT_EQ(onSounds.size(), 1U);
  EXPECT_FLOAT_EQ(onSounds[0].second, 0.25F) << "the screen's own click, now that sound is on";
  // The fallback is the opposite of the expected value, so a key that was never written would fail
  // here.
  EXPECT_EQ(game->dataManager->GetBool("isMute", true), false) << "kept in the store";
}

TEST_F(OptionsCanvasTest, MusicAndVibrationPairsKeepTheirSettings) {
  Press("MusicRow", "MusicOffButton");
  EXPECT_FALSE(sound->isMusic());
  EXPECT_TRUE(Green("MusicRow/MusicOffButton"));
  EXPECT_FALSE(game->dataManager->GetBool("isMusic", true));

  Press("VibrateRow", "VibrateOffButton");
  EXPECT_FALSE(game->IsVibrate());
  EXPECT_FALSE(game->dataManager->GetBool("IsVibrate", true));
  EXPECT_TRUE(Green("VibrateRow/VibrateOffButton"));
  // Drops the sounds of the presses that did change something, leaving the repeated press alone in
  // the next read.
  Played();
  Press("VibrateRow", "VibrateOffButton");
  EXPECT_TRUE(Played().empty()) << "no change, no click";
}

TEST_F(OptionsCanvasTest, OkClosesAndAForcedShowStartsTheGame) {
  ASSERT_TRUE(ButtonAt(*scene, "OptionsCanvas/Window/OkButton")->Click());
  Advance(1.2);
  EXPECT_FALSE(options->IsShowing());
  EXPECT_TRUE(game->canvasManager->HomeCanvas->IsShowing()) << "a plain OK goes back to the home screen";

  // The same button now has a second outcome: after a forced show, OK leads into play instead of
  // back to the home screen.
  options->ForceShow();
  Advance(0.5);
  ASSERT_TRUE(ButtonAt(*scene, "OptionsCanvas/Window/OkButton")->Click());
  Advance(1.5);
  EXPECT_FALSE(game->canvasManager->HomeCanvas->IsShowing()) << "the home screen's play button was pressed";
  EXPECT_TRUE(game->play);
}

}  // namespace
