/*
 * Checks three small scene components frame by frame. The resizer tests change the backend's
 * output size and follow the camera's pixel rectangle, the cover object and the relayout count
 * through the refit. The other tests check that an aspect ratio is applied at the first frame and
 * that a disabled button is switched on again. Timing matters throughout, because adding a
 * component or changing the output does not by itself bring the final state.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "screens/ButtonActivateFix.h"
#include "screens/CameraManager.h"
#include "screens/CameraResizer.h"
#include "screens/ScreenFixture.h"

namespace {

using brikora::CameraResizer;

class CameraResizerTest : public screens_testing::ScreenFixture {
 protected:
  CameraResizerTest() {
    cover =
        &engine::ui::LoadLayoutText(*scene,
                                    "<Object name=\"BlackFrame\" active=\"false\">"
                                    "<Object name=\"Canvas\"><Canvas sortOrder=\"100\"/>"
                                    "<Object name=\"DarkPanel\" anchor=\"stretch\"><Image color=\"#000000\"/>"
                                    "</Object></Object></Object>",
                                    "cover");
    engine::GameObject& eye = camera->GetGameObject();
    // The object stays inactive while the component is added and its cover assigned, so blackFrame
    // is already set when the object becomes active.
    eye.SetActive(false);
    resizer = &eye.AddComponent<CameraResizer>();
    resizer->blackFrame = cover;
    eye.SetActive(true);
    Frames(1);
  }

  float Height() const { return camera->GetPixelRect().height; }

  engine::GameObject* cover = nullptr;
  CameraResizer* resizer = nullptr;
};

TEST_F(CameraResizerTest, CachesTheCameraAndTheCoverPanelAndTakesTheFittingOver) {
  EXPECT_EQ(resizer->camera, camera);
  ASSERT_NE(resizer->frameTransform, nullptr);
  EXPECT_EQ(&resizer->frameTransform->GetGameObject(), cover->FindChild("Canvas/DarkPanel"));
  backend->SetOutputSize({1080, 1200});
  // Half a second is less than the refit period, so the screen size has changed while the pixel
  // rectangle keeps its old height of 960.
  Advance(0.5);
  EXPECT_EQ(camera->ScreenSize(), glm::vec2(1080.0F, 1200.0F));
  EXPECT_EQ(Height(), 960.0F) << "the renderer no longer letterboxes the camera itself";
}

TEST_F(CameraResizerTest, RefitsToTheWholeScreenBehindTheCoverAtMostOnceASecond) {
  Advance(1.5);
  EXPECT_EQ(resizer->RelayoutCount(), 0) << "the view already fits";

  backend->SetOutputSize({600, 1000});
  int frames = 0;
  // Stepping one frame at a time stops on the exact frame of the first relayout. The checks below
  // depend on that: the cover goes up with the old height, the next frame has the new size, and
  // the one after drops the cover. The limit of 200 ends the loop if no relayout comes.
  while (resizer->RelayoutCount() == 0 && frames < 200) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(resizer->RelayoutCount(), 1);
  EXPECT_TRUE(cover->ActiveSelf()) << "the cover hides the change";
  EXPECT_EQ(Height(), 960.0F);
  Frames(1);
  EXPECT_EQ(Height(), 1000.0F);
  EXPECT_EQ(camera->GetPixelRect().width, 600.0F);
  EXPECT_EQ(camera->GetPixelRect().x, 0.0F);
  EXPECT_TRUE(cover->ActiveSelf());
  Frames(1);
  EXPECT_FALSE(cover->ActiveSelf());

  // A second change right after waits for the timer.
  backend->SetOutputSize({600, 800});
  // Together with the two frames above this is still short of a second since the last refit; the
  // further 0.2 takes it past.
  Advance(0.9);
  EXPECT_EQ(resizer->RelayoutCount(), 1);
  EXPECT_EQ(Height(), 1000.0F);
  Advance(0.2);
  EXPECT_EQ(resizer->RelayoutCount(), 2);
  Frames(2);
  EXPECT_EQ(Height(), 800.0F);
  Advance(3.0);
  EXPECT_EQ(resizer->RelayoutCount(), 2) << "nothing left to refit";
}

TEST_F(CameraResizerTest, TheTimerCountsPhysicsStepsSoAPausedGameWaits) {
  backend->SetOutputSize({540, 700});
  scene->GetTime().SetTimeScale(0.0F);
  Advance(3.0);
  EXPECT_EQ(resizer->RelayoutCount(), 0);
  scene->GetTime().SetTimeScale(1.0F);
  Advance(1.1);
  EXPECT_EQ(resizer->RelayoutCount(), 1);
}

class CameraManagerTest : public screens_testing::ScreenFixture {};

TEST_F(CameraManagerTest, FixesTheAspectAtItsFirstFrame) {
  auto& fixer = camera->GetGameObject().AddComponent<brikora::CameraManager>();
  EXPECT_FLOAT_EQ(fixer.targetRatio, 0.6666667F);
  // Adding the component leaves the aspect at 540 / 960 = 0.5625; the frame that follows changes
  // it to two thirds.
  EXPECT_FLOAT_EQ(camera->Aspect(), 540.0F / 960.0F);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->Aspect(), 0.6666667F);

  engine::GameObject& lonely = scene->CreateObject("NoCamera");
  lonely.AddComponent<brikora::CameraManager>();
  Frames(1);
  EXPECT_TRUE(log.Contains("no camera"));
}

class ButtonActivateFixTest : public screens_testing::ScreenFixture {};

TEST_F(ButtonActivateFixTest, ADisabledButtonIsEnabledAgainOnTheNextFrame) {
  engine::GameObject& object = scene->CreateObject("Button");
  auto& button = object.AddComponent<engine::ui::Button>();
  auto& fix = object.AddComponent<brikora::ButtonActivateFix>();
  // The fix already refers to the button here, before any frame has run, so the button is added to
  // the object first.
  EXPECT_EQ(fix.button, &button);
  button.SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(button.Enabled());
  button.SetInteractable(false);
  Frames(1);
  EXPECT_FALSE(button.Interactable()) << "only the component's switch is its business";
}

}  // namespace
