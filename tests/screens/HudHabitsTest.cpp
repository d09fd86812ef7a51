/*
 * Plays the balls list of the HUD with scripted wheel and touch input and checks what the player
 * would see or get. The fixture leaves the home screen first, so a test starts on the in-game HUD.
 * Tests find objects by scene path, turn their screen rectangles into pointer positions, send
 * input and advance frames. The hold tests read the number of purchases back as growth of the tap
 * damage.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "economy/EconomyManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "screens/CanvasManager.h"
#include "screens/InGameCanvas.h"
#include "support/GameSceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using brikora::BigInteger;
using testing_support::FindPath;
using testing_support::ScriptedInput;

// The HUD as a desktop player uses it, in the scene the game builds, after leaving the home screen.
class HudHabitsTest : public testing_support::GameSceneFixture {
 protected:
  // The list is looked up last, after the waits have given the home screen time to start and the
  // HUD time to take over.
  HudHabitsTest() {
    Advance(0.2);
    testing_support::ButtonAt(*scene, "HomeCanvas/PlayButton")->Click();
    Advance(1.5);
    list = FindPath(*scene, "InGameCanvas/BottomArea/BallsPanel")->GetComponent<engine::ui::ScrollRect>();
  }

  engine::ui::UiRect RectOf(std::string_view path) const {
    return engine::ui::RectTransform::Of(*FindPath(*scene, path))->ScreenRect();
  }
  glm::vec2 ListCentre() const {
    const engine::ui::UiRect view = RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport");
    // Screen rectangles have y growing upward and scripted input has it growing downward, so y is
    // flipped within the 960 high window: 200 becomes 760.
    return {view.Center().x, 960.0F - view.Center().y};
  }
  // A finger on the row's buy button for `seconds`, lifted in the last frame.
  void HoldBuy(int row, double seconds) {
    const engine::ui::UiRect button =
        RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport/Panel/Row" + std::to_string(row) + "/BuyButton");
    const glm::vec2 at{button.Center().x, 960.0F - button.Center().y};
    ScriptedInput(*scene).TouchBegin(7, at);
    // The frame held back here runs after the lift, so the gesture lasts `seconds` in all: 0.2 s
    // is 23 frames down and one more that sees the lift.
    Advance(seconds - 1.0 / 120.0);
    ScriptedInput(*scene).TouchEnd(7, at);
    Advance(1.0 / 120.0);
  }
  void SetBank(int amount) {
    game->economyManager->EcoPack().BankMoney = BigInteger(amount);
    // The bank was written directly, so the panel is redrawn by hand for its buttons to take up
    // the new amount.
    dynamic_cast<brikora::InGameCanvas&>(*game->canvasManager->InGameCanvas).UpdateBallsPanel();
  }
  const BigInteger& TapDamage() const { return game->economyManager->EcoPack().damages[0]; }

  engine::ui::ScrollRect* list = nullptr;
};

TEST_F(HudHabitsTest, TheBallsListShowsThreeWholeRowsInThePortraitWindow) {
  const engine::ui::UiRect view = RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport");
  for (int row = 0; row < 3; ++row) {
    const engine::ui::UiRect rect =
        RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport/Panel/Row" + std::to_string(row));
    EXPECT_GE(rect.min.y, view.min.y - 0.01F) << "row " << row;
    EXPECT_LE(rect.max.y, view.max.y + 0.01F) << "row " << row;
  }
}

TEST_F(HudHabitsTest, TheWheelScrollsTheListUnderThePointerAndOnlyThatList) {
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1.0F);
  ScriptedInput(*scene).Scroll(ListCentre().x, ListCentre().y, 2.0F);
  Advance(0.02);
  const engine::ui::UiRect view = RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport");
  const engine::ui::UiRect row2 = RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport/Panel/Row2");
  // The padding is 6 layout units, scaled to the screen by the viewport's height over its 172
  // units.
  EXPECT_NEAR(row2.max.y, view.max.y - 6.0F * view.Height() / 172.0F, 1.0F)
      << "two notches of a row each: row 2 at the top, under the list's top padding";

  ScriptedInput(*scene).Scroll(270.0F, 300.0F, 5.0F);
  Advance(0.02);
  EXPECT_NEAR(RectOf("InGameCanvas/BottomArea/BallsPanel/Viewport/Panel/Row2").max.y, row2.max.y, 0.01F)
      << "the wheel over the field is not the list's";

  // Fifty notches against an offset of two overshoot by far, which puts the clamp at 1, the top,
  // to the test.
  ScriptedInput(*scene).Scroll(ListCentre().x, ListCentre().y, -50.0F);
  Advance(0.02);
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1.0F) << "back at the top, and no further";
}

struct Hold {
  int bank;
  double seconds;
  int buys;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const Hold& c, std::ostream* os) { *os << "bank " << c.bank << ", " << c.seconds << " s"; }

class HudHoldTest : public HudHabitsTest, public testing::WithParamInterface<Hold> {};

// The tap costs 11, 13, 16, 19, 23, ... (its damage goes up by one a level).
TEST_P(HudHoldTest, HoldingABuyButtonRepeatsThePurchase) {
  SetBank(GetParam().bank);
  HoldBuy(0, GetParam().seconds);
  EXPECT_EQ(TapDamage(), BigInteger(1 + GetParam().buys));
}

INSTANTIATE_TEST_SUITE_P(Holds, HudHoldTest,
                         testing::Values(Hold{1000, 0.2, 1},   // a short press is one press
                                         Hold{1000, 0.45, 1},  // the first repeat, and the lift adds none
                                         Hold{1000, 1.0, 5},   // 0.4 s, then 8 a second
                                         Hold{40, 2.0, 3}));   // stops when the bank runs short

}  // namespace
