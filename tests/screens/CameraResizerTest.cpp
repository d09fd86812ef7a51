#include <gtest/gtest.h>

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
    eye.SetActive(false);
    resizer = &eye.AddComponent<CameraResizer>();
    resizer->blackFrame = cover;
    eye.SetActive(true);
    Frames(1);
  }

  void ExpectRect(float x, float y, float width, float height) const {
    const engine::Camera::PixelRect& rect = camera->GetPixelRect();
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.width, width);
    EXPECT_EQ(rect.height, height);
  }

  // Frames until the next re-layout starts; false when none does within two seconds.
  bool UntilRelayout() {
    const int before = resizer->RelayoutCount();
    for (int frames = 0; frames < 200; ++frames) {
      if (resizer->RelayoutCount() > before) return true;
      Frames(1);
    }
    return resizer->RelayoutCount() > before;
  }

  engine::GameObject* cover = nullptr;
  CameraResizer* resizer = nullptr;
};

TEST_F(CameraResizerTest, CachesTheCameraAndTheCoverPanelAndTakesTheFittingOver) {
  EXPECT_EQ(resizer->camera, camera);
  ASSERT_NE(resizer->frameTransform, nullptr);
  EXPECT_EQ(&resizer->frameTransform->GetGameObject(), cover->FindChild("Canvas/DarkPanel"));
  backend->SetOutputSize({1080, 1200});
  Advance(0.5);
  EXPECT_EQ(camera->ScreenSize(), glm::vec2(1080.0F, 1200.0F));
  ExpectRect(0.0F, 0.0F, 540.0F, 960.0F);  // the renderer no longer fits the camera itself
}

// The portrait view keeps its shape in a window of any other: bars beside or above it.
TEST_F(CameraResizerTest, RefitsThePortraitViewBehindTheCoverAtMostOnceASecond) {
  Advance(1.5);
  EXPECT_EQ(resizer->RelayoutCount(), 0) << "the view already fits";

  // Only the width changes: a refit too, or a strip of the window would stay undrawn.
  backend->SetOutputSize({900, 960});
  ASSERT_TRUE(UntilRelayout());
  EXPECT_TRUE(cover->ActiveSelf()) << "the cover hides the change";
  ExpectRect(0.0F, 0.0F, 540.0F, 960.0F);
  Frames(1);
  ExpectRect(180.0F, 0.0F, 540.0F, 960.0F);
  EXPECT_TRUE(cover->ActiveSelf());
  Frames(1);
  EXPECT_FALSE(cover->ActiveSelf());

  // A second change right after waits for the timer.
  backend->SetOutputSize({540, 1200});
  Advance(0.9);
  EXPECT_EQ(resizer->RelayoutCount(), 1);
  ExpectRect(180.0F, 0.0F, 540.0F, 960.0F);
  Advance(0.2);
  EXPECT_EQ(resizer->RelayoutCount(), 2);
  Frames(2);
  ExpectRect(0.0F, 120.0F, 540.0F, 960.0F);
  Advance(3.0);
  EXPECT_EQ(resizer->RelayoutCount(), 2) << "nothing left to refit";

  // A screen of the portrait shape is filled.
  backend->SetOutputSize({1080, 1920});
  ASSERT_TRUE(UntilRelayout());
  Frames(2);
  ExpectRect(0.0F, 0.0F, 1080.0F, 1920.0F);
  EXPECT_FALSE(cover->ActiveSelf());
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

TEST_F(CameraResizerTest, WithNoCameraItSaysSoAndDoesNothing) {
  engine::GameObject& lonely = scene->CreateObject("NoCamera");
  auto& orphan = lonely.AddComponent<CameraResizer>();
  EXPECT_TRUE(log.Contains("NoCamera: no camera to fit"));
  backend->SetOutputSize({900, 960});
  Advance(2.0);
  EXPECT_EQ(orphan.RelayoutCount(), 0);
}

}  // namespace
