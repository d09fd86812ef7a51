/*
 * Drives the game with scripts of text commands and judges it by the JSON that the dump commands
 * give back. RunGame returns the exit status, the error text and the dumps in script order, so an
 * index into dumps stands for a place in the script. Saved state lives in the test's TempDir: runs
 * that share one are successive starts of the same player, which is how saving, the rate prompt
 * and the leaderboards are followed across a restart.
 */
#include <algorithm>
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

// The fixed seed and clock make runs repeatable. Passing the same folder again continues its saved
// game; a new folder gives a first start.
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
  // The second press comes 0.1 + 1 = 1.1 s after the first and still ends the run, so the offer to
  // quit must stand at least that long. The last dump is there to be missed: one dump instead of
  // two proves that the game had ended.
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
  // Life 7 less the one tap gives 6, and only if the quit wrote the field; a fresh field would
  // show 7.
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

  for (const char* line : {"show Nowhere\n", "show\n", "key home\n"}) {
    const GameRun bad = RunGame(Args(data), std::string("advance 0.1\n") + line, data);
    EXPECT_EQ(bad.status, 2) << line;
    EXPECT_NE(bad.err.find("error: line 2:"), std::string::npos) << line << bad.err;
  }
}

// Each call is a whole start of the game and counts towards the prompt, so a call added, dropped
// or moved shifts the start numbers below. EXPECT is used because ASSERT does not compile in a
// function that returns a value; the empty() test then keeps a run without dumps from being
// indexed.
bool RateDialogShows(const TempDir& data) {
  const GameRun run = RunGame(Args(data), "advance 0.2\ndump\n", data);
  EXPECT_EQ(run.dumps.size(), 1U) << run.err;
  return !run.dumps.empty() && run.dumps[0]["texts"].contains("RateDialog");
}

TEST(ScreensScenarioTest, TheRatePromptOpensOnScreenAtTheThirdStartAndLaterBringsItBackAtTheSixth) {
  TempDir data;
  EXPECT_FALSE(RateDialogShows(data));
  EXPECT_FALSE(RateDialogShows(data));
  // Start 3, after the two calls above. The first dump has the dialog, the second follows the
  // click that closes it.
  const GameRun third =
      RunGame(Args(data), "advance 0.5\ndump\nclick LaterButton\nadvance 0.1\ndump\n", data);
  ASSERT_EQ(third.dumps.size(), 2U) << third.err;
  const json& dialog = third.dumps[0]["texts"]["RateDialog"];
  EXPECT_EQ(dialog["Title"], "Like Brikora?");
  EXPECT_EQ(dialog["Message"], "Please rate to support future updates!");
  EXPECT_EQ(dialog["RateAppButton/Text"], "Rate app");
  EXPECT_EQ(dialog["LaterButton/Text"], "Later");
  EXPECT_EQ(dialog["NoThanksButton/Text"], "No, thanks");
  EXPECT_FALSE(third.dumps[1]["texts"].contains("RateDialog"));
  EXPECT_FALSE(RateDialogShows(data)) << "start 4";
  EXPECT_FALSE(RateDialogShows(data)) << "start 5";
  EXPECT_TRUE(RateDialogShows(data)) << "start 6: three starts after the target of 3";
}

TEST(ScreensScenarioTest, QuittingDuringARewardedVideoLeavesTheSoundOn) {
  TempDir data;
  const GameRun first = RunGame(Args(data),
                                std::string(kPressPlay) +
                                    "ad ready\nclick BoostersButton\nclick TapDamageMultiplierButton\n"
                                    "advance 0.1\ndump\nquit\n",
                                data);
  ASSERT_EQ(first.dumps.size(), 1U) << first.err;
  // The quit has to fall inside the video, otherwise the next run says nothing about what a
  // playing video leaves behind in the stored sound setting.
  ASSERT_TRUE(first.dumps[0]["adPlaying"].get<bool>());
  // The next start: a button's click is heard only when the sound is on.
  const GameRun next =
      RunGame(Args(data), "advance 0.6\ndump\nclick OptionsButton\nadvance 0.1\ndump\n", data);
  ASSERT_EQ(next.dumps.size(), 2U) << next.err;
  EXPECT_NE(std::find(next.dumps[1]["sounds"].begin(), next.dumps[1]["sounds"].end(), "butonClick"),
            next.dumps[1]["sounds"].end());
}

TEST(ScreensScenarioTest, HoldBuysAsOnePressEachAndWheelScrollsTheBallsList) {
  TempDir data;
  const GameRun run = RunGame(Args(data),
                              std::string(kPressPlay) +
                                  "grant bank 1000\nhold Row0/BuyButton 1\ndump\n"
                                  "wheel 270 800 3\nadvance 0.1\ndump\n"
                                  "hold PlayButton 1\n",
                              data);
  // The script's last line is meant to fail, after both dumps are out, which is why the dumps are
  // checked although the status is 2.
  EXPECT_EQ(run.status, 2) << "the home screen has gone: nothing to hold";
  ASSERT_EQ(run.dumps.size(), 2U) << run.err;
  // Buys at 0.4, 0.525, 0.65, 0.775 and 0.9 s make five; a sixth would fall at 1.025 s, after the
  // release. Damage goes from 1 to 1 + 5 = 6, and the five prices add up to 82, which leaves 1000
  // - 82 = 918.
  EXPECT_EQ(run.dumps[0]["damages"][0], "6") << "a one-second hold: once at 0.4 s, then every 1/8 s";
  EXPECT_EQ(run.dumps[0]["bank"], "918") << "11 + 13 + 16 + 19 + 23";
  const json& hud = run.dumps[1]["texts"]["InGameCanvas"];
  EXPECT_FALSE(hud.contains("Row0/Name"));
  EXPECT_EQ(hud["Row3/Name"], "Ball 3") << "three notches, a row each";
  EXPECT_EQ(hud["Row5/Name"], "Ball 5");
}

TEST(ScreensScenarioTest, TheLeadersTabShowsTheBoardsKeptFromTheLastRun) {
  TempDir data;
  // Level 1's ten bricks of life 7 fall to 70 taps; the next level's number goes to the board.
  std::string script = kPressPlay;
  for (int brick = 0; brick < 10; ++brick) {
    for (int tap = 0; tap < 7; ++tap) {
      script += "tap-object targetBall" + std::to_string(brick) + "\nadvance 0.02\n";
    }
  }
  const GameRun first = RunGame(Args(data), script + "advance 0.5\ndump\n", data);
  ASSERT_EQ(first.dumps.size(), 1U) << first.err;
  // The next run looks for this number as the board's score, so an unfinished level has to stop
  // the test here.
  ASSERT_EQ(first.dumps[0]["level"], 2);

  const GameRun next = RunGame(
      Args(data),
      std::string(kPressPlay) + "click LeadersButton\nadvance 0.2\ndump\nkey back\nadvance 0.1\ndump\n",
      data);
  ASSERT_EQ(next.dumps.size(), 2U) << next.err;
  const json& boards = next.dumps[0]["texts"]["BoardsScreen"];
  EXPECT_EQ(boards["Title"], "Leaderboards");
  EXPECT_EQ(boards["Name"], "Endless");
  EXPECT_EQ(boards["Score"], "2");
  EXPECT_FALSE(next.dumps[1]["texts"].contains("BoardsScreen")) << "the back key closes it";
  EXPECT_TRUE(next.dumps[1]["toast"].is_null()) << "and does not count towards quitting";
}

// The back key closes the home screen's options and shop as their own buttons do, and counts
// nothing towards quitting; a video playing over the shop keeps the shop beneath it as it is.
struct BackCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Script that brings the screen up. It must end with a newline, since the dump command is
  // appended straight to it.
  const char* open;
  const char* screen;
  bool closes;
};

class BackKeyTest : public testing::TestWithParam<BackCase> {};

TEST_P(BackKeyTest, ClosesTheScreenOnTopAndOffersNoQuit) {
  TempDir data;
  const BackCase& c = GetParam();
  const GameRun run = RunGame(Args(data), std::string(c.open) + "dump\nkey back\nadvance 1.5\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2U) << run.err;
  const json& before = run.dumps[0]["screens"];
  const json& after = run.dumps[1]["screens"];
  // Without this check, a script that failed to open the screen would pass as a screen well
  // closed.
  ASSERT_NE(std::find(before.begin(), before.end(), c.screen), before.end()) << before;
  // The left side is true when the screen is gone. One comparison serves both kinds of case: gone
  // when closes is true, still listed when it is false.
  EXPECT_EQ(std::find(after.begin(), after.end(), c.screen) == after.end(), c.closes) << after;
  if (!c.closes) return;
  EXPECT_EQ(after.back(), "HomeCanvas") << after;
  EXPECT_TRUE(run.dumps[1]["toast"].is_null()) << run.dumps[1]["toast"];
}

// The back key over a rewarded video closes the video (no reward), as a phone's back on a
// full-screen ad does, and counts nothing towards quitting; the screens beneath stay. With the
// video gone the key is theirs again: the home screen offers to quit, the shop closes.
TEST(ScreensScenarioTest, TheBackKeyOverAVideoClosesTheVideoAndOffersNoQuit) {
  struct Case {
    const char* open;
    bool quitOffered;  // by the second press
  };
  for (const Case& c : {Case{"click Buttons/EarnButton\n", true},
                        Case{"click ShopButton\nadvance 1.5\nclick EarnButton\n", false}}) {
    TempDir data;
    // Dump 0 is taken with the video on, dump 1 just after the first press, dump 2 after the
    // second. The presses are 1.1 s apart, as in the quit test, so a first press wrongly counted
    // would let the second end the run before dump 2.
    const GameRun run = RunGame(Args(data),
                                std::string("advance 1\nad ready\nadvance 0.3\n") + c.open +
                                    "advance 0.1\ndump\nkey back\nadvance 0.1\ndump\nadvance 1\nkey back\n"
                                    "advance 1.5\ndump\n",
                                data);
    ASSERT_EQ(run.status, 0) << c.open << run.err;
    ASSERT_EQ(run.dumps.size(), 3U) << c.open << run.err;
    ASSERT_TRUE(run.dumps[0]["adPlaying"]) << c.open;
    const json& closed = run.dumps[1];
    EXPECT_FALSE(closed["adPlaying"]) << c.open;
    EXPECT_TRUE(closed["toast"].is_null()) << c.open << closed["toast"];
    EXPECT_EQ(closed["gems"], 0) << c.open << "closed early: no reward";
    EXPECT_EQ(closed["screens"], run.dumps[0]["screens"]) << c.open << "the screens beneath stay";
    const json& next = run.dumps[2];
    // On the home screen the second press is the first one that counts, so it only offers to quit.
    // In the shop it closes the shop, and no offer may appear.
    EXPECT_EQ(next["toast"] == "Press again to quit", c.quitOffered) << c.open << next["toast"];
    EXPECT_EQ(next["screens"].back(), "HomeCanvas") << c.open << next["screens"];
  }
}

// The last case sends the key while the video plays, so ShopCanvas has to be in both dumps. The
// lambda names the tests by BackCase::name in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackKeyTest,
    testing::Values(BackCase{"Options", "advance 0.6\nclick OptionsButton\nadvance 1.5\n", "OptionsCanvas",
                             true},
                    BackCase{"Shop", "advance 1\nclick ShopButton\nadvance 1.5\n", "ShopCanvas", true},
                    BackCase{"ShopUnderAVideo",
                             "advance 1\nclick ShopButton\nadvance 0.3\nad ready\nadvance 0.3\nclick "
                             "EarnButton\nadvance 0.1\n",
                             "ShopCanvas", false}),
    [](const testing::TestParamInfo<BackCase>& info) { return info.param.name; });

}  // namespace
