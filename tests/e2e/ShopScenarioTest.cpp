/*
 * Plays the skin shop through scripts and checks gems, owned and chosen skins, sounds and texts in
 * the JSON dumps. A price is tried from both sides of its limit by granting gems step by step.
 * Runs on one TempDir share its saved game, so a later run shows what an earlier one stored.
 */
#include <algorithm>
#include <sstream>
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

std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

// Opens the shop as the home screen's shop button does.
constexpr const char* kOpenShop = "advance 1\nclick ShopButton\nadvance 0.2\n";

TEST(ShopScenarioTest, ANewPlayerOwnsTheGolfBallAndSeesThePricesInView) {
  TempDir data;
  const GameRun run = RunGame(Args(data), std::string(kOpenShop) + "dump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  const json& dump = run.dumps[0];
  // The nested braces build an object, since each inner pair begins with a string, and owned is
  // the array [1].
  EXPECT_EQ(dump["skins"], json({{"chosen", 1}, {"owned", {1}}}));
  EXPECT_EQ(dump["screens"].back(), "ShopCanvas");
  // The first three rows are in view; the rest scroll in (their prices: ShopCanvasTest).
  const json& texts = dump["texts"]["ShopCanvas"];
  // Three windows to a row put 1 to 9 in the first three rows. The loop starts at 2 because skin 1
  // is already owned and shows no price.
  for (int id = 2; id <= 9; ++id) {
    const std::string key = "CharWindow" + std::to_string(id) + "/CharButton/Text";
    EXPECT_EQ(texts[key], "250") << key;
  }
  EXPECT_FALSE(texts.contains("CharWindow1/CharButton/Text")) << "owned: no buy button";
  EXPECT_EQ(texts["CurrencyBar/Text"], "0");
}

TEST(ShopScenarioTest, GemsBuySkinsAndTheChoiceSurvivesARestart) {
  TempDir data;
  // The gems go to 249, then 249 + 1 - 250 = 0 after skin 12, then 500 - 500 = 0 after skin 13,
  // which costs twice as much. The final click is on the window itself, because an owned skin has
  // no price button.
  const GameRun first =
      RunGame(Args(data),
              std::string(kOpenShop) +
                  "grant gems 249\nadvance 0.1\ninspect CharWindow12/CharButton\ndump\n"
                  "grant gems 1\nadvance 0.1\nclick CharWindow12/CharButton\nadvance 0.1\ndump\n"
                  "grant gems 500\nadvance 0.1\nclick CharWindow13/CharButton\nadvance 0.1\ndump\n"
                  "click CharWindow12\nadvance 0.1\ndump\nquit\n",
              data);
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<json> dumps;
  std::vector<json> buttons;
  // The inspect results come back in the same list as the dumps. Taking them out by their
  // interactable key keeps dumps[0] to dumps[3] in step with the four dump commands.
  for (const json& line : first.dumps) (line.contains("interactable") ? buttons : dumps).push_back(line);
  ASSERT_EQ(dumps.size(), 4U);
  ASSERT_EQ(buttons.size(), 1U) << first.out;
  EXPECT_EQ(buttons[0]["interactable"], false) << "one gem short: the price button takes no press";
  EXPECT_EQ(dumps[0]["gems"], 249) << "one gem short: nothing bought";
  EXPECT_EQ(dumps[0]["skins"]["owned"], json({1}));
  EXPECT_FALSE(Played(dumps[0], "buy"));
  EXPECT_EQ(dumps[1]["gems"], 0);
  EXPECT_EQ(dumps[1]["skins"], json({{"chosen", 12}, {"owned", {1, 12}}}));
  EXPECT_TRUE(Played(dumps[1], "buy"));
  EXPECT_EQ(dumps[2]["skins"], json({{"chosen", 13}, {"owned", {1, 12, 13}}}));
  EXPECT_EQ(dumps[2]["gems"], 0);
  EXPECT_EQ(dumps[3]["skins"]["chosen"], 12) << "an owned window chooses its skin";

  // The windows' colours, as a player sees them: the chosen green-yellow, the other owned blue.
  const GameRun colours =
      RunGame(Args(data),
              std::string(kOpenShop) +
                  "inspect CharWindow12/ItemBackground\ninspect CharWindow13/ItemBackground\n"
                  "inspect CharWindow1/ItemBackground\n",
              data);
  ASSERT_EQ(colours.status, 0) << colours.err;
  std::vector<json> inspected;
  std::istringstream lines(colours.out);
  for (std::string line; std::getline(lines, line);) {
    // Output lines without a colour are passed over, which leaves the results in the order of the
    // inspect commands: 12, 13, 1.
    if (line.find("\"color\"") != std::string::npos) inspected.push_back(json::parse(line));
  }
  ASSERT_EQ(inspected.size(), 3U) << colours.out;
  // Skin 12 is the chosen one although this is a new start, so the stored choice also reaches the
  // shop's windows.
  EXPECT_EQ(inspected[0]["color"], "#ACDD31FF");
  EXPECT_EQ(inspected[1]["color"], "#00BEFFFF");
  EXPECT_EQ(inspected[2]["color"], "#00BEFFFF");

  const GameRun second = RunGame(Args(data), "advance 0.2\ndump\n", data);
  ASSERT_EQ(second.dumps.size(), 1U) << second.err;
  EXPECT_EQ(second.dumps[0]["skins"], json({{"chosen", 12}, {"owned", {1, 12, 13}}}));
  EXPECT_EQ(second.dumps[0]["gems"], 0);
}

TEST(ShopScenarioTest, ShowOpensTheShopOnItsSkins) {
  TempDir data;
  const GameRun run = RunGame(Args(data), "advance 0.6\nshow ShopCanvas\nadvance 0.3\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  EXPECT_EQ(run.dumps[0]["screens"].back(), "ShopCanvas");
  EXPECT_EQ(run.dumps[0]["texts"]["ShopCanvas"]["CharWindow9/CharButton/Text"], "250")
      << "the windows are drawn";
  EXPECT_TRUE(Played(run.dumps[0], "butonClick")) << "the skins tab clicks";
}

TEST(ShopScenarioTest, TheEarnButtonComesWithAVideoAndPaysOneHundredGemsOnce) {
  TempDir data;
  // The first dump is taken before a video is ready, so one run shows the button missing and then
  // clicks it.
  const GameRun run = RunGame(Args(data),
                              std::string(kOpenShop) +
                                  "advance 0.3\ndump\nad ready\nadvance 0.3\nclick EarnButton\nad reward\n"
                                  "advance 1\ndump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2U);
  EXPECT_FALSE(run.dumps[0]["texts"]["ShopCanvas"].contains("EarnButton/Text")) << "no video, no button";
  EXPECT_EQ(run.dumps[1]["gems"], 100);
  EXPECT_EQ(run.dumps[1]["toast"], "+100 gems") << "the reward is told";

  // A new start on the same folder has no video playing, so the reward command ends the run with
  // status 2.
  const GameRun again = RunGame(Args(data), "advance 0.1\nad reward\n", data);
  EXPECT_EQ(again.status, 2) << "no second reward without a video";
}

}  // namespace
