/*
 * Drives a FadeControl frame by frame and checks its opacity, its step and what it writes to the
 * group, image or sprite beside it. A fade sets a target and a step per frame, then moves the
 * opacity until the target is reached, while the two immediate calls set it at once. FadeIn acts
 * only on a fully transparent panel, so tests that repeat it must first clear the panel.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "screens/FadeControl.h"
#include "screens/ScreenFixture.h"

namespace {

using brikora::FadeControl;

class FadeControlTest : public screens_testing::ScreenFixture {
 protected:
  FadeControlTest() {
    engine::GameObject& root =
        engine::ui::LoadLayoutText(*scene,
                                   "<Object name=\"Fader\"><Canvas/>"
                                   "<Object name=\"DarkPanel\" anchor=\"stretch\">"
                                   "<Image color=\"#000000C0\"/><CanvasGroup/></Object>"
                                   "</Object>",
                                   "fader");
    panel = root.FindChild("DarkPanel");
    fade = &panel->AddComponent<FadeControl>();
  }

  // Frames until the fade is over, at most `limit`.
  int FramesToRest(int limit = 1000) {
    // A fade that never ends returns the limit instead of hanging the test.
    int frames = 0;
    while (fade->IsFading() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }

  float GroupAlpha() const { return panel->GetComponent<engine::ui::CanvasGroup>()->Alpha(); }
  glm::vec4 ImageTint() const { return panel->GetComponent<engine::ui::Image>()->Tint(); }

  engine::GameObject* panel = nullptr;
  FadeControl* fade = nullptr;
};

TEST_F(FadeControlTest, ANewPanelIsTransparentAndAtRest) {
  EXPECT_EQ(fade->currentAlpha, 0.0F);
  EXPECT_EQ(fade->alphaTarget, 0.0F);
  EXPECT_EQ(fade->stepSize, 0.0F);
  EXPECT_EQ(ImageTint(), glm::vec4(1.0F, 1.0F, 1.0F, 0.0F));
  // The fade works through the tint, so the layout's own alpha of C0 survives.
  EXPECT_EQ(panel->GetComponent<engine::ui::Image>()->Color().a, 0xC0 / 255.0F) << "its own colour is kept";
}

TEST_F(FadeControlTest, AFadeOfTSecondsTakes45TimesTFrames) {
  for (float seconds : {0.5F, 0.75F, 1.0F, 2.0F}) {
    // Without this the panel would still be opaque from the previous round and FadeIn would be
    // ignored.
    fade->FadeOutNow();
    fade->FadeIn(seconds);
    EXPECT_FLOAT_EQ(fade->stepSize, (1.0F / 45.0F) / seconds);
    const int frames = FramesToRest();
    const float expected = 45.0F * seconds;
    // A length that is not a whole number of frames rounds up: 0.5 seconds is 22.5 steps, so 23
    // frames. The extra frame allowed also covers rounding in the repeated sums.
    EXPECT_GE(frames, static_cast<int>(expected)) << seconds;
    EXPECT_LE(frames, static_cast<int>(expected) + 1) << seconds;
    EXPECT_EQ(fade->currentAlpha, 1.0F);
    EXPECT_EQ(GroupAlpha(), 1.0F);
    EXPECT_EQ(ImageTint().a, 1.0F);
  }
}

TEST_F(FadeControlTest, TheCommonFadeInAndTheIdleFadeOutSteps) {
  fade->FadeIn(0.5F);
  EXPECT_FLOAT_EQ(fade->stepSize, 2.0F / 45.0F);
  fade->FadeOut(0.75F);
  EXPECT_NEAR(fade->stepSize, 0.029629631F, 1e-8F);
}

TEST_F(FadeControlTest, FadeInOnAHalfFadedPanelDoesNothing) {
  fade->FadeIn(1.0F);
  // 22 steps of 1/45 give about 0.49, inside the bounds below.
  Frames(22);
  const float half = fade->currentAlpha;
  ASSERT_GT(half, 0.4F);
  ASSERT_LT(half, 0.6F);
  fade->FadeOut(1.0F);
  Frames(1);
  fade->FadeIn(0.1F);
  EXPECT_EQ(fade->alphaTarget, 0.0F) << "still fading out";
  // Had the 0.1 second FadeIn been taken, the step would be about 0.22. It is still that of the
  // one second FadeOut.
  EXPECT_FLOAT_EQ(fade->stepSize, 1.0F / 45.0F);

  fade->FadeNow();
  fade->FadeIn(0.1F);
  EXPECT_FLOAT_EQ(fade->stepSize, 1.0F / 45.0F) << "an opaque panel is left alone too";
}

TEST_F(FadeControlTest, FadeOutRestartsFromThePresentOpacity) {
  fade->FadeIn(1.0F);
  Frames(30);
  const float from = fade->currentAlpha;
  fade->FadeOut(2.0F);
  Frames(1);
  // Two seconds means a step of 1/90, taken from the opacity already reached, about 0.67 after 30
  // frames, and not from 1.
  EXPECT_NEAR(fade->currentAlpha, from - 1.0F / 90.0F, 1e-5F);
  fade->FadeOut(0.5F);
  Frames(1);
  // The second FadeOut replaces the step with 2/45 and goes on from there, so the two steps simply
  // add up.
  EXPECT_NEAR(fade->currentAlpha, from - 1.0F / 90.0F - 2.0F / 45.0F, 1e-5F);
  FramesToRest();
  EXPECT_EQ(fade->currentAlpha, 0.0F);
  EXPECT_EQ(GroupAlpha(), 0.0F);
}

TEST_F(FadeControlTest, FadeNowAndFadeOutNowApplyAtOnce) {
  fade->FadeNow();
  EXPECT_EQ(GroupAlpha(), 1.0F);
  EXPECT_EQ(ImageTint(), glm::vec4(1.0F));
  EXPECT_FALSE(fade->IsFading());
  fade->FadeOutNow();
  EXPECT_EQ(GroupAlpha(), 0.0F);
  EXPECT_EQ(ImageTint().a, 0.0F);
}

TEST_F(FadeControlTest, WithoutAnImageTheSpriteRendererTakesTheColour) {
  engine::GameObject& object = scene->CreateObject("WorldPanel");
  // Kept inactive until both components and the sprite's colour are in place.
  object.SetActive(false);
  auto& sprite = object.AddComponent<engine::SpriteRenderer>();
  sprite.SetColor(glm::vec4(0.2F, 0.3F, 0.4F, 1.0F));
  auto& worldFade = object.AddComponent<FadeControl>();
  object.SetActive(true);
  EXPECT_TRUE(log.Contains("no group"));
  worldFade.FadeIn(0.1F);
  // 0.1 seconds is 4.5 steps, so the fifth frame would overshoot to 1.11 and must stop at 1.
  for (int i = 0; i < 5; ++i) Frames(1);
  // The sprite's own red, green and blue are replaced by white, unlike the image's colour, which
  // is kept.
  EXPECT_EQ(sprite.Color(), glm::vec4(1.0F, 1.0F, 1.0F, 1.0F));
  worldFade.FadeOutNow();
  EXPECT_EQ(sprite.Color().a, 0.0F);
}

TEST_F(FadeControlTest, AFadeOfNoLengthEndsInOneFrame) {
  // Dividing the step by a length of zero has no usable result, and a negative length would turn
  // its sign. Both must instead finish in a single frame.
  fade->FadeIn(0.0F);
  EXPECT_EQ(FramesToRest(), 1);
  fade->FadeOut(-1.0F);
  EXPECT_EQ(FramesToRest(), 1);
  EXPECT_EQ(fade->currentAlpha, 0.0F);
}

}  // namespace
