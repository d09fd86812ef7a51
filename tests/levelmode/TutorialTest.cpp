/*
 * Runs two tutorial hint components through simulated frames and checks their sprites, positions
 * and clocks. The fixture builds one picture-switching hint on an inactive object and switches it
 * on only once its fields are set; the tests then set `game->play` and move time on with Advance()
 * or Frames(). The last test builds its own circling hint in the same way. Expected values follow
 * from a switch every 0.8 s, a slide of 20 canvas units a second and a circle of radius 50.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "levelmode/Tutorial.h"
#include "support/GameFixture.h"

namespace {

// Sprites compare by value here, so two different sizes are enough to tell the pictures apart
// without loading any image.
engine::ui::Sprite SpriteOfSize(float size) {
  engine::ui::Sprite sprite;
  sprite.size = glm::vec2(size);
  return sprite;
}

class TutorialTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    engine::GameObject& object = scene->CreateObject("TapImageTutorial");
    // The object stays inactive until the sprites and the slide speed are set, because switching
    // it on is what puts up the first picture and its start place.
    object.SetActive(false);
    rect = &object.AddComponent<engine::ui::RectTransform>();
    rect->SetAnchoredPosition(kStart);
    image = &object.AddComponent<engine::ui::Image>();
    tutorial = &object.AddComponent<brikora::Tutorial>(*context);
    tutorial->sprite1 = first;
    tutorial->sprite2 = second;
    tutorial->slideSpeed = kSlide;
    object.SetActive(true);
  }

  bool ShowsFirst() const { return image->GetSprite() == first; }

  static constexpr glm::vec2 kStart{110.0F, -190.0F};
  static constexpr float kSlide = 20.0F;
  const engine::ui::Sprite first = SpriteOfSize(1.0F);
  const engine::ui::Sprite second = SpriteOfSize(2.0F);
  engine::ui::RectTransform* rect = nullptr;
  engine::ui::Image* image = nullptr;
  brikora::Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, ThePicturesTakeTurnsEveryEightTenthsWhileTheGameIsPlayed) {
  game->play = true;
  EXPECT_TRUE(ShowsFirst());
  Advance(0.75);
  EXPECT_TRUE(ShowsFirst());
  Advance(0.1);
  EXPECT_FALSE(ShowsFirst()) << "the first switch at 0.8 s";
  // 1.65 s in all: past the switches at 0.8 and 1.6, so the first picture is back and the next
  // switch is due at 2.4.
  Advance(0.8);
  EXPECT_TRUE(ShowsFirst());
  EXPECT_FLOAT_EQ(tutorial->nextSwitchTime, 2.4F);
}

TEST_F(TutorialTest, ItWaitsWhileTheGameIsNotPlayedThenCatchesUpOneSwitchAFrame) {
  game->play = false;
  Advance(4.0);
  EXPECT_TRUE(ShowsFirst()) << "no switch while not playing";
  EXPECT_FLOAT_EQ(tutorial->nextSwitchTime, 0.8F);
  game->play = true;
  // 4 s past and switches due at 0.8, 1.6, 2.4, 3.2 and 4.0: one a frame, five frames.
  std::vector<bool> firstShown;
  for (int frame = 0; frame < 6; ++frame) {
    Frames(1);
    firstShown.push_back(ShowsFirst());
  }
  // Five switches from the first picture end on the second, and each moves the due time on by 0.8,
  // from 0.8 to 4.8. That lies ahead of the clock, so the sixth frame changes nothing.
  EXPECT_EQ(firstShown, (std::vector<bool>{false, true, false, true, false, false}));
  EXPECT_GT(tutorial->nextSwitchTime, tutorial->timePast);
}

TEST_F(TutorialTest, TheFirstPictureSlidesDownAndComesBackToItsStart) {
  game->play = true;
  Advance(0.7);
  const glm::vec2 slid = rect->AnchoredPosition();
  EXPECT_FLOAT_EQ(slid.x, kStart.x);
  // 0.7 s at 20 units a second is 14 units, from -190 to about -204; the tolerance of 0.6 units
  // allows for 0.03 s of sliding.
  EXPECT_NEAR(slid.y, kStart.y - kSlide * 0.7F, kSlide * 0.03F) << "slideSpeed canvas units a second";
  Advance(0.5);  // the second picture: it stays where the first left it
  ASSERT_FALSE(ShowsFirst());
  const glm::vec2 held = rect->AnchoredPosition();
  Advance(0.2);
  EXPECT_EQ(rect->AnchoredPosition(), held);
  // The clock stands at 1.7 s, so the slide has run for 0.1 s since the switch at 1.6: about -192,
  // not a continuation from where it was held.
  Advance(0.3);  // back to the first picture at 1.6 s
  ASSERT_TRUE(ShowsFirst());
  // A tenth of a second of sliding since it went back.
  EXPECT_NEAR(rect->AnchoredPosition().y, kStart.y - kSlide * 0.1F, kSlide * 0.03F) << "from its start again";
}

TEST_F(TutorialTest, PicturesWhoseNamesContainEachOtherStillTakeTurns) {
  // As "finger" and "fingerPressed" would: the pictures are told apart as themselves.
  engine::ui::Sprite pressed = first;
  // The copy keeps the first sprite's size and differs in `uvMax` alone, so a comparison by size
  // would never see a change.
  pressed.uvMax = glm::vec2(0.5F);
  tutorial->sprite2 = pressed;
  game->play = true;
  Advance(0.85);
  EXPECT_EQ(image->GetSprite(), pressed);
  Advance(0.8);
  EXPECT_EQ(image->GetSprite(), first);
}

TEST_F(TutorialTest, ShownAgainItStartsOverFromTheFirstPictureAndItsPlace) {
  game->play = true;
  Advance(1.0);
  ASSERT_FALSE(ShowsFirst());
  tutorial->GetGameObject().SetActive(false);
  tutorial->GetGameObject().SetActive(true);
  EXPECT_TRUE(ShowsFirst());
  // No frame has run since the object was switched on again, so the reset comes from the
  // activation itself.
  EXPECT_EQ(rect->AnchoredPosition(), kStart);
  EXPECT_FLOAT_EQ(tutorial->timePast, 0.0F);
}

TEST_F(TutorialTest, TheCirclingHintTurnsOnceEveryTwoSeconds) {
  engine::GameObject& object = scene->CreateObject("MoveImageTutorial");
  object.SetActive(false);
  auto& moved = object.AddComponent<engine::ui::RectTransform>();
  auto& circle = object.AddComponent<brikora::Tutorial2>(*context);
  object.SetActive(true);
  const glm::vec2 pivot{12.64F, -24.98F};
  EXPECT_EQ(circle.position, pivot + glm::vec2(50.0F, 0.0F));
  // A quarter of the 2 s turn leads from the right of the pivot to straight above it: y goes from
  // -24.98 to 25.02.
  Advance(0.5);  // a quarter turn, counter-clockwise
  EXPECT_NEAR(moved.AnchoredPosition().x, pivot.x, 0.05F);
  EXPECT_NEAR(moved.AnchoredPosition().y, pivot.y + 50.0F, 0.05F);
  Advance(0.5);
  EXPECT_NEAR(moved.AnchoredPosition().x, pivot.x - 50.0F, 0.05F);
  Advance(1.0);
  EXPECT_NEAR(moved.AnchoredPosition().x, pivot.x + 50.0F, 0.05F);
  EXPECT_NEAR(moved.AnchoredPosition().y, pivot.y, 0.05F);
  // Checks the distance from the pivot after a whole turn, where small errors added up frame by
  // frame would show as a changed radius.
  EXPECT_NEAR(glm::length(circle.position - pivot), 50.0F, 0.01F) << "no drift off the circle";
}

}  // namespace
