/*
 * Drives the quit-on-second-press behaviour through a full game scene. The tests press Escape, let
 * scene time run and read two results: the quit request held by the AppControl service and the
 * text of the scene's toast. They cover the window between two presses, a paused game and an open
 * rating dialog that takes the press for itself.
 */
#include <gtest/gtest.h>

#include "engine/app/AppControl.h"
#include "engine/ui/Toast.h"
#include "platform/RatingDialog.h"
#include "screens/AndroidQuit.h"
#include "services/RateManager.h"
#include "support/GameSceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

class AndroidQuitTest : public testing_support::GameSceneFixture {
 protected:
  AndroidQuitTest() { Advance(0.5); }

  // The short step after the press lets the scene run before a test reads the result.
  void Back() {
    testing_support::ScriptedInput(*scene).Press(engine::Key::Escape);
    Advance(1.0 / 120.0);
  }
  bool QuitAsked() const { return scene->Service<engine::AppControl>().QuitRequested(); }
  const engine::ui::Toast& GetToast() const { return *scene->FindObjectOfType<engine::ui::Toast>(); }
};

TEST_F(AndroidQuitTest, ASecondPressWithinTwoSecondsQuits) {
  Back();
  EXPECT_FALSE(QuitAsked());
  ASSERT_TRUE(GetToast().CurrentText().has_value());
  EXPECT_EQ(*GetToast().CurrentText(), "Press again to quit");
  Advance(1.5);
  Back();
  EXPECT_TRUE(QuitAsked());
}

TEST_F(AndroidQuitTest, APressAfterTheWindowShowsTheToastAgain) {
  Back();
  Advance(2.5);
  EXPECT_FALSE(GetToast().CurrentText().has_value()) << "the toast has gone by itself";
  Back();
  EXPECT_FALSE(QuitAsked());
  EXPECT_TRUE(GetToast().CurrentText().has_value());
}

TEST_F(AndroidQuitTest, TheWindowStandsStillWhileTheGameIsPaused) {
  Back();
  // At scale zero these three seconds outlast the two-second window in real time only, so the next
  // press still counts as the second one.
  scene->GetTime().SetTimeScale(0.0F);
  Advance(3.0);
  EXPECT_FALSE(GetToast().CurrentText().has_value()) << "the toast runs on real time";
  Back();
  EXPECT_TRUE(QuitAsked());
}

TEST_F(AndroidQuitTest, WithTheRateDialogOpenTheKeyDismissesItAndCountsForNothing) {
  auto& dialog = scene->AddService<platform::RatingDialog>(std::make_unique<platform::FakeRatingDialog>());
  auto* rate = game->rateManager;
  rate->SetNextRatePopupTarget(1);
  rate->TryOpeningRatePopup();
  // Without an open dialog, the Escape below would count as a first press and show the toast.
  ASSERT_TRUE(dialog.IsOpen());
  Back();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(rate->NextRatePopupTarget(), brikora::RateManager::kNeverAgain) << "a dismissal answers CLOSED";
  EXPECT_FALSE(GetToast().CurrentText().has_value()) << "the press was the dialog's";
  Back();
  EXPECT_FALSE(QuitAsked()) << "the first press that counts only warns";
}

}  // namespace
