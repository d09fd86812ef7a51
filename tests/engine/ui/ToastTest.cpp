/*
 * Checks that a toast shows its panel and text for two seconds of real time, even with game time
 * stopped, and that a new text restarts the count.
 */
#include <gtest/gtest.h>

#include "engine/ui/Toast.h"
#include "engine/ui/UiSystem.h"
#include "support/SceneFixture.h"

namespace {

class ToastTest : public testing_support::SceneFixture {};

TEST_F(ToastTest, ShowsForItsTimeOfRealTimeAndANewTextStartsOver) {
  scene->AddService(std::make_unique<engine::ui::UiSystem>(*scene));
  engine::ui::Toast& toast = engine::ui::Toast::Create(*scene);
  scene->GetTime().SetTimeScale(0.0F);
  toast.Show("Saved");
  Frames(120);
  ASSERT_TRUE(toast.CurrentText().has_value()) << "one second of two";
  EXPECT_EQ(*toast.CurrentText(), "Saved");
  EXPECT_TRUE(toast.GetGameObject().FindChild("Panel")->ActiveSelf());

  toast.Show("Press again to quit");
  // With 120 frames to the second, this is 1.67 s into the second text but 2.67 s after the first,
  // so only a restarted timer passes.
  Frames(200);
  ASSERT_TRUE(toast.CurrentText().has_value()) << "the new text has its own two seconds";
  EXPECT_EQ(*toast.CurrentText(), "Press again to quit");
  Frames(50);
  EXPECT_FALSE(toast.CurrentText().has_value());
  EXPECT_FALSE(toast.GetGameObject().FindChild("Panel")->ActiveSelf());
}

}  // namespace
