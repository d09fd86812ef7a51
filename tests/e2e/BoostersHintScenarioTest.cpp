#include <string>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

constexpr const char* kGreen = "#00FF00FF";
constexpr const char* kGrey = "#B7B7B7FF";   // an unselected tab's label
constexpr const char* kWhite = "#FFFFFFFF";  // the selected tab's label

// Past the home screen, a tap strong enough to break every brick of the first levels at once,
// then each level cleared brick by brick, as a player would.
std::string StrongTap() {
  std::string script =
      "advance 1\nclick PlayButton\nadvance 1.5\ngrant bank 1000000000000000000000000000000\n";
  for (int i = 0; i < 60; ++i) script += "upgrade 0\n";
  return script;
}

std::string ClearLevel() {
  std::string script;
  for (int i = 0; i < 10; ++i) script += "tap-object targetBall" + std::to_string(i) + "\nadvance 0.02\n";
  return script + "advance 0.5\n";
}

std::string Label() { return "inspect BoostersButton/Text\ndump\n"; }

// The Boosters label turns green on every new level from level 5 on until the Boosters tab is
// opened once, and the next tab switch greys it again.
TEST(BoostersHintScenarioTest, GreenFromLevelFiveUntilTheTabIsOpened) {
  TempDir data;
  std::string script = StrongTap();
  for (int level = 1; level < 4; ++level) script += ClearLevel();
  script += Label();                                         // 0: level 4
  script += ClearLevel() + Label();                          // 1: level 5
  script += "click SettingsButton\n" + Label();              // 2: another tab
  script += ClearLevel() + Label();                          // 3: level 6
  script += "click BoostersButton\n" + Label();              // 4: the tab opened
  script += "click BallsButton\n" + ClearLevel() + Label();  // 5: level 7
  const GameRun run = RunGame(
      {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()}, script, data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 12U) << run.out;
  struct Expected {
    int level;
    const char* colour;
  };
  const Expected expected[] = {{4, kGrey}, {5, kGreen}, {5, kGrey}, {6, kGreen}, {6, kWhite}, {7, kGrey}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const json& label = run.dumps[2 * i];
    const json& state = run.dumps[2 * i + 1];
    EXPECT_EQ(state["level"], expected[i].level) << "step " << i;
    EXPECT_EQ(label["color"], expected[i].colour) << "step " << i << ", level " << state["level"];
    EXPECT_EQ(label["text"], "Boosters");
    EXPECT_TRUE(label["active"]);
  }
}

// inspect reports what a player sees of an object: a hidden screen is inactive, a button's
// clickability and sprite, a text's colour and words.
TEST(BoostersHintScenarioTest, InspectDescribesTextsButtonsAndHiddenScreens) {
  TempDir data;
  const GameRun run = RunGame({"--seed", "5", "--data-dir", data.Path().string()},
                              "advance 1\ninspect IdleCanvas\ninspect CollectButton\n"
                              "inspect CollectButton/CollectText\ninspect Row2/BuyButton\n"
                              "inspect NoSuchObject\n",
                              data);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no object NoSuchObject"), std::string::npos) << run.err;
  ASSERT_EQ(run.dumps.size(), 4U) << run.out;
  EXPECT_FALSE(run.dumps[0]["active"]) << "the idle screen starts hidden";
  EXPECT_TRUE(run.dumps[1]["active"]);
  EXPECT_TRUE(run.dumps[1]["interactable"]);
  EXPECT_TRUE(run.dumps[1]["text"].is_null());
  EXPECT_EQ(run.dumps[2]["text"], "Collect <color=#00FF00FF>x10</color>");
  EXPECT_TRUE(run.dumps[2]["interactable"].is_null()) << "a text is no button";
  EXPECT_FALSE(run.dumps[3]["interactable"]) << "ball 2 costs more than the empty bank";
  EXPECT_EQ(run.dumps[3]["sprite"].get<std::string>().empty(), false);
  EXPECT_EQ(run.dumps[3]["color"].get<std::string>().size(), 9U);
}

}  // namespace
