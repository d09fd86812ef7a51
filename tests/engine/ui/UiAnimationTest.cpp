/*
 * Checks the animation that slides, fades and scales UI elements in and out. A test sets a motion,
 * starts it, advances time and reads the state, alpha and rectangle, or looks for the panel's blue
 * quad in the drawn output. Real duration is delay plus duration, divided by the system's speed,
 * which is 4 unless a test changes it; a one-second motion therefore ends after 0.25 s. Movement
 * is laid over the layout, whose own values must stay as they were.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::ui::UiAnimation;
using Edge = UiAnimation::Edge;
using State = UiAnimation::State;

class UiAnimationTest : public ui_testing::UiFixture {
 protected:
  UiAnimationTest() {
    // Off so that activating an object doesn't start a motion by itself; tests start theirs
    // explicitly, and one turns this back on.
    ui->SetAutoAnimation(false);
    canvas = &MakeCanvas("Canvas");
    panel = &MakeBox(*canvas, "Panel", {170, 430}, {370, 530}, glm::vec4(0, 0, 1, 1));
    animation = &panel->AddComponent<UiAnimation>();
    animation->MovedIn().AddListener([this] { ++movedIn; });
    animation->MovedOut().AddListener([this] { ++movedOut; });
  }

  // Gives both directions the same motion. Linear easing keeps progress proportional to time,
  // which lets the tests predict values halfway through.
  void SetMotion(Edge slide, bool fade, float duration = 1.0F, float delay = 0.0F) {
    UiAnimation::Motion motion;
    motion.slide = slide;
    motion.fade = fade;
    motion.duration = duration;
    motion.delay = delay;
    motion.ease = UiAnimation::Ease::Linear;
    animation->SetMoveInMotion(motion);
    animation->SetMoveOutMotion(motion);
  }

  // Includes the animation's current offset and scale, so it shows where the panel appears and not
  // only where the layout puts it.
  engine::ui::UiRect PanelRect() const { return engine::ui::RectTransform::Of(*panel)->ScreenRect(); }

  // Recognises the panel by its blue, whatever the alpha, so a half-faded panel still counts as
  // drawn.
  bool PanelDrawn() const {
    for (const auto& quad : backend->quads) {
      if (quad.colour.b == 255 && quad.colour.r == 0) return true;
    }
    return false;
  }

  engine::GameObject* canvas = nullptr;
  engine::GameObject* panel = nullptr;
  UiAnimation* animation = nullptr;
  int movedIn = 0;
  int movedOut = 0;
};

TEST_F(UiAnimationTest, MoveInReachesItsPlaceAfterDurationOverSpeed) {
  SetMotion(Edge::Left, false);
  const engine::ui::UiRect rest = PanelRect();
  animation->MoveIn();
  EXPECT_EQ(animation->GetState(), State::MovingIn);
  EXPECT_LE(PanelRect().max.x, 0.0F) << "starts wholly off the left edge";
  const float start = engine::ui::RectTransform::Of(*panel)->AnimationOffset().x;

  Advance(0.2);  // 0.8 of a one-second motion at the default speed 4
  EXPECT_EQ(animation->GetState(), State::MovingIn);
  // At 0.2 s of 0.25 s the slide is 0.8 done, leaving 0.2 of the starting offset. The tolerance of
  // one unit absorbs the frame steps.
  EXPECT_NEAR(engine::ui::RectTransform::Of(*panel)->AnimationOffset().x, 0.2F * start, 1.0F);

  Advance(0.05);
  // One more frame, so that rounding in the summed time steps can't leave the motion just short of
  // its end.
  Frames(1);
  EXPECT_EQ(animation->GetState(), State::Shown);
  EXPECT_EQ(PanelRect(), rest);
  EXPECT_EQ(movedIn, 1);
  EXPECT_EQ(engine::ui::RectTransform::Of(*panel)->AnchoredPosition(), glm::vec2(270, 480))
      << "the layout values are left alone";
}

// The element must start fully off screen but within 10 units of the edge, since a start farther
// out would waste part of the motion unseen.
TEST_F(UiAnimationTest, SlidesStartJustOutsideEachEdge) {
  struct Case {
    Edge edge;
    std::string label;
  };
  for (const Case& c : std::vector<Case>{
           {Edge::Left, "left"}, {Edge::Right, "right"}, {Edge::Top, "top"}, {Edge::Bottom, "bottom"}}) {
    SCOPED_TRACE(c.label);
    SetMotion(c.edge, false);
    animation->MoveIn();
    const engine::ui::UiRect r = PanelRect();
    switch (c.edge) {
      case Edge::Left:
        EXPECT_LE(r.max.x, 0.0F);
        EXPECT_GT(r.max.x, -10.0F);
        break;
      case Edge::Right:
        EXPECT_GE(r.min.x, 540.0F);
        EXPECT_LT(r.min.x, 550.0F);
        break;
      case Edge::Top:
        EXPECT_GE(r.min.y, 960.0F);
        EXPECT_LT(r.min.y, 970.0F);
        break;
      case Edge::Bottom:
        EXPECT_LE(r.max.y, 0.0F);
        EXPECT_GT(r.max.y, -10.0F);
        break;
      case Edge::None:
        break;
    }
    // Puts the panel back at rest, so the next edge starts from the same place.
    animation->SnapShown();
  }
}

TEST_F(UiAnimationTest, MoveOutHidesTheElement) {
  SetMotion(Edge::Right, true);
  int clicks = 0;
  // A button filling the panel, so the touch check below covers a child as well as the animated
  // element.
  MakeButton(*panel, "Inside", {0, 0}, {200, 100}, clicks);
  Frames(1);
  EXPECT_TRUE(PanelDrawn());

  animation->MoveOut();
  Advance(0.1);
  EXPECT_EQ(animation->GetState(), State::MovingOut);
  EXPECT_TRUE(PanelDrawn()) << "still leaving";
  Advance(0.15);
  Frames(1);
  EXPECT_EQ(animation->GetState(), State::Hidden);
  EXPECT_EQ(movedOut, 1);
  EXPECT_FALSE(PanelDrawn());
  EXPECT_EQ(ui->Raycast({270, 480}).object, nullptr) << "hidden elements and their children take no touches";
  // Hiding stops drawing and touches but leaves the object active, which is why a later MoveIn can
  // bring it back.
  EXPECT_TRUE(panel->ActiveSelf()) << "hiding is the screen's business";

  animation->MoveIn();
  Advance(0.3);
  EXPECT_EQ(animation->GetState(), State::Shown);
  EXPECT_TRUE(PanelDrawn());
}

// Speed divides the delay as well as the duration. At speed 2 the 0.5 s delay takes 0.25 s and the
// whole motion (0.5 + 1) / 2 = 0.75 s, so it is still running at 0.7 s.
TEST_F(UiAnimationTest, GlobalSpeedScalesEveryDuration) {
  SetMotion(Edge::None, true, 1.0F, 0.5F);
  ui->SetAnimationSpeed(2.0F);
  animation->MoveIn();
  Advance(0.2);
  EXPECT_FLOAT_EQ(animation->Alpha(), 0.0F) << "still in the delay (0.25 s at speed 2)";
  Advance(0.5);
  EXPECT_EQ(animation->GetState(), State::MovingIn) << "0.75 s takes 0.7 s";
  Advance(0.05);
  Frames(1);
  EXPECT_EQ(animation->GetState(), State::Shown);

  // Zero would make the duration a division by zero. It is refused with a log message and the
  // earlier speed stays.
  ui->SetAnimationSpeed(0.0F);
  EXPECT_FLOAT_EQ(ui->AnimationSpeed(), 2.0F);
  EXPECT_TRUE(log.Contains("UI animation speed 0 refused"));
}

TEST_F(UiAnimationTest, RunsWhileTheGameIsPaused) {
  SetMotion(Edge::Top, false);
  // Game time stands still, so finishing within 0.25 s shows that the motion runs on real time.
  scene->GetTime().SetTimeScale(0.0F);
  animation->MoveIn();
  Advance(0.25);
  Frames(1);
  EXPECT_EQ(animation->GetState(), State::Shown);
  EXPECT_EQ(scene->GetTime().GameTime(), 0.0);
}

TEST_F(UiAnimationTest, FadeAndScaleRideOnTheDrawing) {
  UiAnimation::Motion motion;
  motion.fade = true;
  motion.scale = true;
  // The scale at the far end of the motion: moving in grows the panel from nothing to full size.
  motion.scaleValue = glm::vec2(0.0F);
  motion.ease = UiAnimation::Ease::Linear;
  animation->SetMoveInMotion(motion);
  animation->MoveIn();
  EXPECT_FLOAT_EQ(PanelRect().Width(), 0.0F);
  // Half of the 0.25 s, so alpha is 0.5, the width is 100 of 200 and the drawn alpha is about 128
  // of 255.
  Advance(0.125);
  EXPECT_NEAR(animation->Alpha(), 0.5F, 0.02F);
  EXPECT_NEAR(PanelRect().Width(), 100.0F, 2.0F);
  EXPECT_NEAR(PanelRect().Center().x, 270.0F, 1e-3F) << "scaled about the pivot";
  bool found = false;
  for (const auto& quad : backend->quads) {
    if (quad.colour.b == 255 && quad.colour.r == 0) {
      EXPECT_NEAR(quad.colour.a, 128, 6);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// The same off-and-on switch is done with the setting off and then on, so the setting alone
// accounts for the difference.
TEST_F(UiAnimationTest, AutomaticAnimationPlaysOnActivation) {
  SetMotion(Edge::Left, false);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(animation->GetState(), State::Shown) << "automatic animation is off";

  ui->SetAutoAnimation(true);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(animation->GetState(), State::MovingIn);
}

// Going inactive discards the hidden state, alpha and offset. Otherwise an element hidden before
// its screen closed would come back invisible.
TEST_F(UiAnimationTest, DeactivationPutsTheElementBackAtRest) {
  SetMotion(Edge::Bottom, true);
  animation->SnapHidden();
  EXPECT_TRUE(animation->IsHidden());
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(animation->GetState(), State::Shown);
  EXPECT_FLOAT_EQ(animation->Alpha(), 1.0F);
  EXPECT_EQ(engine::ui::RectTransform::Of(*panel)->AnimationOffset(), glm::vec2(0.0F));
}

TEST_F(UiAnimationTest, SystemMovesAnObjectWithItsChildren) {
  SetMotion(Edge::Left, false);
  engine::GameObject& child = MakeBox(*panel, "Child", {0, 0}, {50, 50});
  auto& childAnimation = child.AddComponent<UiAnimation>();
  UiAnimation::Motion late;
  late.slide = Edge::Right;
  late.fade = false;
  late.delay = 1.0F;
  childAnimation.SetMoveInMotion(late);

  // The canvas has no animation of its own; the call goes down the tree and reaches both the panel
  // and the child inside it.
  ui->MoveIn(*canvas);
  EXPECT_EQ(animation->GetState(), State::MovingIn);
  EXPECT_EQ(childAnimation.GetState(), State::MovingIn);
  // Measured from the child's place at rest (x 170), not from where its sliding parent is now;
  // 2 units of margin past the edge.
  EXPECT_NEAR(engine::ui::RectTransform::Of(child)->AnimationOffset().x, 540.0F + 2.0F - 170.0F, 1e-3F);
  // At speed 4 the child's one-second delay takes 0.25 s, so at 0.3 s its slide has barely begun,
  // while the panel's 0.25 s motion is already over.
  Advance(0.3);
  EXPECT_EQ(animation->GetState(), State::Shown);
  EXPECT_EQ(childAnimation.GetState(), State::MovingIn) << "its delay holds it";
  Advance(0.25);
  EXPECT_EQ(childAnimation.GetState(), State::Shown);

  ui->MoveOut(*canvas);
  EXPECT_EQ(animation->GetState(), State::MovingOut);
  EXPECT_EQ(childAnimation.GetState(), State::MovingOut);
}

}  // namespace
