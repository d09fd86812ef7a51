/*
 * Sends taps and finger moves at screen positions and checks which graphic takes the touch and
 * whether a button clicks. MakeButton ties each button to a counter held by the test, and the
 * counters add up over the taps, so each expected number includes the clicks before it. A touch
 * first finds the topmost graphic that blocks it, and only then is it decided whether a button
 * there may react. Most tests switch one condition at a time and tap the same spot again.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::ui::Button;

class UiHitTestTest : public ui_testing::UiFixture {};

TEST_F(UiHitTestTest, TopmostGraphicTakesTheTouch) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  // The squares overlap from 200 to 300 on both axes: (250, 250) lies in both, (150, 150) only in
  // the lower one.
  int below = 0;
  int above = 0;
  MakeButton(canvas, "Below", {100, 100}, {300, 300}, below);
  MakeButton(canvas, "Above", {200, 200}, {400, 400}, above);

  Tap({250, 250});
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 1) << "the later sibling is drawn on top";
  Tap({150, 150});
  EXPECT_EQ(below, 1);
  Tap({500, 500});
  EXPECT_EQ(below + above, 2) << "nothing there";
}

TEST_F(UiHitTestTest, HigherSortOrderWinsAndSwitchedOffCanvasesLetTouchesThrough) {
  engine::GameObject& low = MakeCanvas("Low", 0);
  engine::GameObject& high = MakeCanvas("High", 5);
  int clicks = 0;
  MakeButton(low, "Button", {100, 100}, {300, 300}, clicks);
  // A plain box over the whole screen: it has no button, yet it is enough to keep touches from
  // what lies below.
  engine::GameObject& cover = MakeBox(high, "Cover", {0, 0}, {540, 960});

  Tap({200, 200});
  EXPECT_EQ(clicks, 0) << "the cover on the higher canvas takes the touch";
  EXPECT_EQ(ui->Raycast({200, 200}).object, &cover);

  high.GetComponent<engine::ui::Canvas>()->SetRaycastEnabled(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);

  // Raycasts go back on first, so the disabled canvas alone accounts for the next click getting
  // through.
  high.GetComponent<engine::ui::Canvas>()->SetRaycastEnabled(true);
  high.GetComponent<engine::ui::Canvas>()->SetEnabled(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 2) << "a disabled canvas neither draws nor takes touches";

  high.GetComponent<engine::ui::Canvas>()->SetEnabled(true);
  ui->SetTouchEnabled(cover, false);  // through a child: switches its canvas
  EXPECT_FALSE(high.GetComponent<engine::ui::Canvas>()->RaycastEnabled());
  Tap({200, 200});
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiHitTestTest, GraphicsAndGroupsThatDoNotBlockLetTouchesThrough) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton(canvas, "Button", {100, 100}, {300, 300}, clicks);
  engine::GameObject& overlay = MakeBox(canvas, "Overlay", {0, 0}, {540, 960});

  Tap({200, 200});
  EXPECT_EQ(clicks, 0);
  overlay.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);

  // The image blocks again, so it is the group that lets the next touch through.
  overlay.GetComponent<engine::ui::Image>()->SetRaycastTarget(true);
  overlay.AddComponent<engine::ui::CanvasGroup>().SetBlocksRaycasts(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiHitTestTest, NonInteractableButtonsSwallowTouchesAndLookDisabled) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int below = 0;
  int greyed = 0;
  MakeButton(canvas, "Below", {100, 100}, {300, 300}, below);
  // Same rectangle as the button before it and made later, so it covers that one completely.
  Button& button = MakeButton(canvas, "Greyed", {100, 100}, {300, 300}, greyed);
  button.SetInteractable(false);

  Tap({200, 200});
  EXPECT_EQ(greyed, 0);
  EXPECT_EQ(below, 0) << "the greyed button still covers the one beneath";
  EXPECT_EQ(button.CurrentState(), Button::State::Disabled);
  EXPECT_EQ(button.TargetGraphic()->Tint(), Button::kDisabledColor);
  // A click made from code is refused as well, not just one from a finger.
  EXPECT_FALSE(button.Click());

  // The button's own flag is on again, so the disabled state below comes from the group alone.
  // Both must allow interaction.
  button.SetInteractable(true);
  auto& group = canvas.AddComponent<engine::ui::CanvasGroup>();
  group.SetInteractable(false);
  Tap({200, 200});
  EXPECT_EQ(greyed, 0) << "a group above forbids interaction";
  EXPECT_EQ(button.CurrentState(), Button::State::Disabled);

  group.SetInteractable(true);
  Tap({200, 200});
  EXPECT_EQ(greyed, 1);
  EXPECT_EQ(button.TargetGraphic()->Tint(), Button::kNormalColor);

  button.SetEnabled(false);
  Tap({200, 200});
  EXPECT_EQ(greyed, 1);
  EXPECT_EQ(below, 0) << "its image still covers the button beneath";
  // Two different questions: Raycast reports the graphic that was hit, PressTargetAt the handler
  // that would react to it. Here the first finds the image and the second finds nothing.
  EXPECT_EQ(ui->Raycast({200, 200}).object, &button.GetGameObject());
  EXPECT_EQ(ui->PressTargetAt({200, 200}), nullptr) << "a disabled button component handles nothing";
}

TEST_F(UiHitTestTest, ClickOnlyWhenReleasedOverTheButton) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = MakeButton(canvas, "Button", {100, 100}, {300, 300}, clicks);

  Down({200, 200});
  EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
  EXPECT_EQ(button.TargetGraphic()->Tint(), Button::kPressedColor);
  Move({400, 400});
  EXPECT_EQ(button.CurrentState(), Button::State::Normal) << "the finger left: the pressed look goes";
  Up({400, 400});
  EXPECT_EQ(clicks, 0);

  Down({200, 200});
  // Leaving does not give up the press: the button stays the target of this touch, and returning
  // before the release makes it count.
  Move({400, 400});
  Move({210, 210});
  EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
  Up({210, 210});
  EXPECT_EQ(clicks, 1) << "back inside before lifting";

  // The target is fixed when the finger goes down. This touch starts on empty space, so sliding
  // onto the button neither presses nor clicks it.
  Down({400, 400});
  Move({200, 200});
  Up({200, 200});
  EXPECT_EQ(clicks, 1) << "a touch that began elsewhere does not click";
  EXPECT_EQ(button.CurrentState(), Button::State::Normal);
}

TEST_F(UiHitTestTest, ListenersRunInOrderAndAThrowingOneIsLogged) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = MakeButton(canvas, "Shop", {100, 100}, {300, 300}, clicks);
  // Added after the counter from MakeButton and before the next listener, so the exception falls
  // in the middle of the list and must not stop the rest.
  button.OnClick().AddListener([] { throw std::runtime_error("no shop today"); });
  int after = 0;
  const auto id = button.OnClick().AddListener([&after] { ++after; });

  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("Click on Shop failed: no shop today"));

  button.OnClick().RemoveListener(id);
  // The throwing listener is still attached, yet Click returns true: the result says that the
  // click was accepted, not that its listeners succeeded.
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiHitTestTest, HiddenAndInactiveObjectsAreNotHit) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = MakeButton(canvas, "Button", {100, 100}, {300, 300}, clicks);
  auto& animation = button.GetGameObject().AddComponent<engine::ui::UiAnimation>();
  animation.SnapHidden();
  Tap({200, 200});
  EXPECT_EQ(clicks, 0) << "moved out";
  // Back in place before the object is switched off, so the next miss is due to inactivity and not
  // to the position.
  animation.SnapShown();
  button.GetGameObject().SetActive(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 0);
  button.GetGameObject().SetActive(true);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiHitTestTest, TouchesFollowTheWindowScale) {
  // Twice 540 x 960 on both axes, so one canvas unit is two pixels and the button covers pixels
  // 200 to 600. (500, 500) would miss without the scaling, and (650, 650) is canvas (325, 325),
  // outside.
  SetScreen({1080, 1920});
  engine::GameObject& canvas = MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton(canvas, "Button", {100, 100}, {300, 300}, clicks);
  Tap({250, 250});
  EXPECT_EQ(clicks, 1) << "canvas (125, 125) at scale 2";
  Tap({500, 500});
  EXPECT_EQ(clicks, 2);
  Tap({650, 650});
  EXPECT_EQ(clicks, 2);
}

}  // namespace

namespace {

TEST_F(UiHitTestTest, BlockedTouchesReachNoCanvas) {
  engine::GameObject& canvas = MakeCanvas("Screen", 0);
  int clicks = 0;
  MakeButton(canvas, "Button", {100, 100}, {300, 300}, clicks);
  // The block is set on the UI system and not on a canvas, so it needs no change to the canvas or
  // its button.
  auto& system = scene->Service<engine::ui::UiSystem>();
  system.SetTouchesBlocked(true);
  Tap({200, 200});
  EXPECT_EQ(clicks, 0) << "an overlay outside the UI is up";
  system.SetTouchesBlocked(false);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
