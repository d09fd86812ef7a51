#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::kPressPlay;
using testing_support::RunGame;
using testing_support::TempDir;

std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

TEST(ScreensScenarioTest, TheDumpShowsTheHomeScreenOverTheFieldAndItsTexts) {
  TempDir data;
  const GameRun run = RunGame(Args(data), std::string("advance 1\ndump\n") + kPressPlay + "dump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2U);
  EXPECT_EQ(run.dumps[0]["screens"], json::array({"InGameCanvas", "HomeCanvas"})) << "bottom to top";
  const json& home = run.dumps[0]["texts"]["HomeCanvas"];
  EXPECT_EQ(home["PlayButton/Text"], "Play");
  EXPECT_EQ(home["HighScoreText"], "") << "no best score yet";
  EXPECT_EQ(run.dumps[0]["texts"]["InGameCanvas"]["CollectText"], "Collect <color=#00FF00FF>x10</color>")
      << "raw, with its colour tags";
  EXPECT_TRUE(run.dumps[0]["toast"].is_null());
  EXPECT_EQ(run.dumps[1]["screens"], json::array({"InGameCanvas"}));
  EXPECT_FALSE(run.dumps[1]["texts"].contains("HomeCanvas"));
}

TEST(ScreensScenarioTest, TheBackKeyTwiceQuitsWithEverythingStored) {
  TempDir data;
  const GameRun first = RunGame(Args(data),
                                std::string(kPressPlay) +
                                    "tap-object targetBall0\nadvance 0.1\nkey back\nadvance 0.1\n"
                                    "dump\nadvance 1\nkey back\nadvance 0.1\ndump\n",
                                data);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 1U) << "the second press ended the run before the last dump";
  EXPECT_EQ(first.dumps[0]["toast"], "Press again to quit");

  const GameRun second = RunGame(Args(data), "advance 0.1\ndump\n", data);
  ASSERT_EQ(second.dumps.size(), 1U) << second.err;
  EXPECT_EQ(second.dumps[0]["bricks"][0]["life"], "6") << "the field was saved at the quit";
  EXPECT_EQ(second.dumps[0]["collectible"], "1") << "and the money the tap earned";
}

TEST(ScreensScenarioTest, ShowAsksForAScreenByName) {
  TempDir data;
  const GameRun shown = RunGame(Args(data), "advance 0.6\nshow OptionsCanvas\nadvance 0.2\ndump\n", data);
  ASSERT_EQ(shown.status, 0) << shown.err;
  ASSERT_EQ(shown.dumps.size(), 1U);
  EXPECT_EQ(shown.dumps[0]["screens"], json::array({"InGameCanvas", "HomeCanvas", "OptionsCanvas"}));
  EXPECT_EQ(shown.dumps[0]["texts"]["OptionsCanvas"]["Title"], "Options");

  for (const char* line : {"show Nowhere\n", "show\n", "show PauseCanvas\n", "key home\n"}) {
    const GameRun bad = RunGame(Args(data), std::string("advance 0.1\n") + line, data);
    EXPECT_EQ(bad.status, 2) << line;
    EXPECT_NE(bad.err.find("error: line 2:"), std::string::npos) << line << bad.err;
  }
}

}  // namespace
