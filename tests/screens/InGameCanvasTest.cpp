/*
 * Checks the in-game HUD's labels, buttons and tabs against the economy, in the scene the game
 * builds. Tests change the economy or the score, then either call a HUD handler or redraw
 * directly, or advance a frame so that the change is heard, and read the texts back. A direct
 * write to the economy's record does not by itself redraw anything, so it needs one of those steps
 * after it.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "economy/EconomyManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "field/WallManager.h"
#include "screens/InGameCanvas.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyManager;
using brikora::InGameCanvas;

class InGameCanvasTest : public testing_support::GameSceneFixture {
 protected:
  InGameCanvasTest() {
    // Keeps the last match and leaves the pointer null if there is none, which the first test
    // asserts.
    for (InGameCanvas* found : scene->FindObjectsOfType<InGameCanvas>(true)) hud = found;
    economy = game->economyManager;
    Advance(0.5);
  }

  // Row 0 is the tap upgrade and row n is ball n; `at` throws for a row that does not exist.
  const std::string& RowPrice(int row) const { return hud->ballsItemButtonTextList.at(row)->GetText(); }
  bool RowBuyable(int row) const { return hud->ballsItemButtonList.at(row)->Interactable(); }
  const engine::ui::Sprite& RowSprite(int row) const {
    return hud->ballsItemButtonList.at(row)->GetComponent<engine::ui::Image>()->GetSprite();
  }

  InGameCanvas* hud = nullptr;
  EconomyManager* economy = nullptr;
};

TEST_F(InGameCanvasTest, ANewPlayersFirstBallIsOfferedAsATapOnGreen) {
  ASSERT_NE(hud, nullptr);
  // The tap upgrade and 25 balls, which is why the tab counts out of 25.
  ASSERT_EQ(hud->BallsItemList.size(), 26U);
  EXPECT_TRUE(hud->IsShowing()) << "the controller shows the HUD at game start";
  // If both sprites were equal, the sprite checks below would pass without proving anything.
  ASSERT_NE(hud->greenButtonSprite, hud->orangeButtonSprite) << "the sprites are told apart";
  EXPECT_EQ(RowPrice(1), "TAP");
  EXPECT_TRUE(RowBuyable(1)) << "ball 1 costs nothing";
  EXPECT_EQ(RowSprite(1), hud->greenButtonSprite);
  EXPECT_FALSE(RowBuyable(0)) << "the tap upgrade costs 11 and the bank is empty";

  // The first purchase is free, so it works with an empty bank; from then on the row shows a price
  // on orange.
  hud->BallsUpgradeButton_Click(1);
  EXPECT_EQ(RowPrice(1), "11");
  EXPECT_EQ(RowSprite(1), hud->orangeButtonSprite);
  EXPECT_EQ(hud->ballsButtonText->GetText(), "Balls<color=#6DEE4DFF>(1/25)</color>");
}

TEST_F(InGameCanvasTest, ABuyButtonFollowsTheBankAcrossACollect) {
  // One short of the price of row 2, so the button must be off until the collect.
  economy->EcoPack().BankMoney = BigInteger(299);
  hud->UpdateBallsPanel();
  EXPECT_EQ(RowPrice(2), "300");
  EXPECT_FALSE(RowBuyable(2));
  economy->EarnMoney(BigInteger(1));
  hud->CollectButton_CLick();
  // The single coin is collected tenfold: 299 + 10 = 309, enough for the 300.
  EXPECT_EQ(economy->EcoPack().BankMoney, BigInteger(309));
  EXPECT_TRUE(RowBuyable(2)) << "the collect redraws the balls panel";
}

TEST_F(InGameCanvasTest, TheBallsTabCountsOwnedTypes) {
  EXPECT_EQ(hud->ballsButtonText->GetText(), "Balls");
  // A type counts as owned once its damage is set; no purchase is needed for that.
  for (int id : {1, 2, 3}) economy->EcoPack().damages[id] = EconomyManager::GetFirstDamageByID(id);
  hud->BottomMenuButton_Click(InGameCanvas::kBallsTab, true);
  EXPECT_EQ(hud->ballsButtonText->GetText(), "Balls<color=#6DEE4DFF>(3/25)</color>");
}

// One booster situation: the time left when it is set, how far the clock moves afterwards, the
// text expected, and whether the redraw should reset the end date.
struct BoosterCase {
  const char* name;
  double revenueSecondsLeft;
  double clockShift;
  const char* shown;
  bool cancelled;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const BoosterCase& c, std::ostream* os) { *os << c.name; }

class InGameBoosterTest : public InGameCanvasTest, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(InGameBoosterTest, ShowsWholeHoursLeftPlusOne) {
  const BoosterCase& c = GetParam();
  // The end date is fixed before the clock moves, so a shift changes the time left: 4 h 59 min
  // with the clock 3 h back becomes 7 h 59 min.
  economy->EcoPack().adMultiplierEndDate = economy->Now().AddSeconds(c.revenueSecondsLeft);
  clock->AdvanceSeconds(c.clockShift);
  hud->UpdateBoostersPanel(true);
  EXPECT_EQ(hud->revenueX2MultiplierTimeText->GetText(), c.shown);
  // A cancelled booster has its end date put back to the minimum value; the others must keep
  // theirs.
  EXPECT_EQ(economy->EcoPack().adMultiplierEndDate == platform::DateTime::MinValue(), c.cancelled);
  EXPECT_FALSE(hud->revenueX2MultiplierButton->Interactable()) << "a running booster cannot be bought";
}

TEST_F(InGameCanvasTest, AnOpenedBoostersTabTakesNoMoreHints) {
  game->SetScore(5);
  game->wallManager->StartNewLevel(5);
  // The start of a level is heard with the next frame, and only then is the tab's label coloured.
  Advance(1.0 / 120.0);
  EXPECT_EQ(hud->boostersButtonText->Color(), glm::vec4(0.0F, 1.0F, 0.0F, 1.0F)) << "never opened: green";
  hud->BottomMenuButton_Click(InGameCanvas::kBoostersTab, true);
  hud->BottomMenuButton_Click(InGameCanvas::kBallsTab, true);
  EXPECT_EQ(hud->boostersButtonText->Color(), hud->colours.label);
  // A second level start gives the hint another chance to appear, which it must not take.
  game->SetScore(6);
  game->wallManager->StartNewLevel(6);
  Advance(1.0 / 120.0);
  EXPECT_EQ(hud->boostersButtonText->Color(), hud->colours.label) << "opened once: no hint";
}

// Whole hours are rounded down and one is added: 4 h 59 min gives 5, half an hour gives 1. With
// the clock set back, 7 h 59 min still shows 8, but the booster is cancelled.
INSTANTIATE_TEST_SUITE_P(
    Revenue, InGameBoosterTest,
    ::testing::Values(BoosterCase{"FourHours59", 4 * 3600 + 59 * 60, 0, "Time: 5h", false},
                      BoosterCase{"HalfAnHour", 30 * 60, 0, "Time: 1h", false},
                      BoosterCase{"ClockSetBack", 4 * 3600 + 59 * 60, -3 * 3600, "Time: 8h", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InGameCanvasTest, ATapBoosterJustStartedShows120Seconds) {
  economy->BoostTapDamageMultiplier();
  hud->UpdateBoostersPanel(true);
  EXPECT_EQ(hud->tapDamageMultiplierTimeText->GetText(), "Time: 120s");
  EXPECT_EQ(hud->revenueX2MultiplierTimeText->GetText(), "Time: 5h") << "the idle revenue booster";
  EXPECT_EQ(hud->collectButtonText->GetText(), "Collect <color=#00FF00FF>x10</color>");
  // The revenue booster doubles the collect factor on top of the ten: 10 x 2 = 20.
  economy->BoostRevenueX2Multiplier();
  hud->UpdateBoostersPanel(true);
  EXPECT_EQ(hud->collectButtonText->GetText(), "Collect <color=#00FF00FF>x20</color>");
}

TEST_F(InGameCanvasTest, LeavingWithinFiveSecondsStoresNothing) {
  economy->EarnMoney(BigInteger(5));
  scene->SendApplicationPause(true);
  // Earned money is not in the record's collectible pool yet; a pause moves it there, but not this
  // early.
  EXPECT_EQ(economy->EcoPack().CollectibleMoney, BigInteger(0));
  EXPECT_FALSE(economy->isIdleCalculated);
  scene->SendApplicationPause(false);
  // Coming back restarts play, and the full 5 s pass before the second pause.
  Advance(5.0);
  scene->SendApplicationPause(true);
  EXPECT_EQ(economy->EcoPack().CollectibleMoney, BigInteger(5))
      << "after 5 s the earned money is moved and stored";
}

TEST_F(InGameCanvasTest, TheTextsChangeOnlyWithTheirModels) {
  // Lets redraws still pending from the start finish, so they cannot overwrite the marker text set
  // next.
  Advance(0.2);
  hud->bankMoneyText->SetText("untouched");
  Advance(1.0);
  EXPECT_EQ(hud->bankMoneyText->GetText(), "untouched") << "nothing changed: nothing is redrawn";
  economy->EarnMoney(BigInteger(40));
  EXPECT_EQ(hud->collectibleMoneyText->GetText(), "0") << "heard after the frame";
  Advance(1.0 / 120.0);
  EXPECT_EQ(hud->collectibleMoneyText->GetText(), "40");
  // The marker is gone: the change in collectible money redrew the bank text as well, with its
  // real value.
  EXPECT_EQ(hud->bankMoneyText->GetText(), "0");
  game->SetScore(7);
  Advance(1.0 / 120.0);
  EXPECT_EQ(hud->currentLevelText->GetText(), "Lvl 7");
}

TEST_F(InGameCanvasTest, TheMoneyTextsFollowThePlay) {
  economy->EcoPack().BankMoney = BigInteger(12345);
  // The bank was written without any notice; earning money is what gets both texts redrawn, so it
  // has to come second.
  economy->EarnMoney(BigInteger(1500));
  Advance(0.2);
  // Shortened amounts keep three digits: 12345 becomes 12.3k and 1500 becomes 1.50k.
  EXPECT_EQ(hud->bankMoneyText->GetText(), "12.3k");
  EXPECT_EQ(hud->collectibleMoneyText->GetText(), "1.50k");
  EXPECT_EQ(hud->currentLevelText->GetText(), "Lvl 1");
}

}  // namespace
