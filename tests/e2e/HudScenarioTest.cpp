/*
 * Plays short scripted sessions of the game and checks the state it prints at each dump command.
 * Each test hands a fresh data folder to RunGame and gets back the exit status, the error text and
 * the dumps as JSON in script order. The checks pick a dump by its index, so adding or moving a
 * dump command in a script means renumbering them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::Played;
using testing_support::RunGame;
using testing_support::TempDir;

// A fixed seed and clock make a run repeatable, and a folder of its own keeps one test's saved
// game out of another's.
std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "8", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

TEST(HudScenarioTest, AWatchedVideoStartsTheTapBoosterAndAClosedOnePaysNothing) {
  TempDir data;
  const GameRun run =
      RunGame(Args(data),
              std::string(testing_support::kPressPlay) +
                  "ad ready\nclick BoostersButton\nclick TapDamageMultiplierButton\n"
                  "ad close\nadvance 0.6\ndump\n"
                  "ad ready\nadvance 1.1\nclick TapDamageMultiplierButton\nad reward\nadvance 0.6\ndump\n"
                  "tap-object targetBall4\nadvance 0.1\ndump\n",
              data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 3U);
  EXPECT_FALSE(Played(run.dumps[0], "buy")) << "closing early pays nothing";
  EXPECT_FALSE(run.dumps[0]["adPlaying"]);
  EXPECT_TRUE(Played(run.dumps[1], "buy")) << "the reward's sound, half a second later";
  const auto& bricks = run.dumps[2]["bricks"];
  const auto brick =
      std::find_if(bricks.begin(), bricks.end(), [](const json& b) { return b["name"] == "targetBall4"; });
  ASSERT_NE(brick, bricks.end());
  EXPECT_EQ((*brick)["life"], "0") << "a tap of 1 x 10 breaks a brick of life 7";
  EXPECT_EQ(run.dumps[2]["earned"], "7") << "only the remaining life is earned";
}

TEST(HudScenarioTest, BuyingThroughTheBallsTabSpawnsTheBall) {
  TempDir data;
  const GameRun run =
      RunGame(Args(data), "advance 1\nclick Row1/BuyButton\nadvance 0.5\ndump\nclick Row2/BuyButton\n", data);
  // The refused click on Row2 ends the run with status 2, so the dump that shows the first
  // purchase has to come before it in the script.
  EXPECT_EQ(run.status, 2) << "ball 2 costs 300 and the bank is empty";
  EXPECT_NE(run.err.find("is not interactable"), std::string::npos) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  ASSERT_EQ(run.dumps[0]["balls"].size(), 1U);
  EXPECT_EQ(run.dumps[0]["balls"][0]["id"], 1);
  EXPECT_TRUE(Played(run.dumps[0], "buy"));
  EXPECT_TRUE(Played(run.dumps[0], "butonClick")) << "the Balls tab redraws with its click";
}

}  // namespace

namespace {

TEST(HudScenarioTest, AnAbsenceWithABallOffersItsIdleMoneyOnReturn) {
  TempDir data;
  // Ball 1 is worth 2 of idle money a second. The suspended app runs no frames; only the device
  // clock moves on.
  const GameRun run = RunGame(Args(data),
                              "advance 1\nupgrade 1\nadvance 6\nbackground\nadvance 600\nforeground\n"
                              "advance 0.2\ndump\nadvance 2.5\nclick TakeButton\nadvance 0.1\ndump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2U);
  const json& offered = run.dumps[0];
  // 600 s in the background at 2 a second make 1200; the seconds played before and after add
  // nothing to it.
  EXPECT_EQ(offered["idle"], "1200");
  const auto& log = offered["log"];
  EXPECT_NE(std::find(log.begin(), log.end(), "IdleCanvas"), log.end()) << "the idle screen was asked for";
  const json& taken = run.dumps[1];
  EXPECT_EQ(taken["idle"], "0");
  // The difference is checked, not the total, so money earned before the absence does not matter.
  // Both amounts are JSON strings, hence the parsing.
  EXPECT_EQ(std::stoll(taken["collectible"].get<std::string>()) -
                std::stoll(offered["collectible"].get<std::string>()),
            1200);
  EXPECT_TRUE(Played(taken, "itemCollected"));
}

}  // namespace
