/*
 * Plays the game in a window on a virtual X server, with xdotool doing the clicks, keys and wheel,
 * and checks the log and the colours in the screenshot. Time here is real, so the tests wait on
 * log lines around their input and read the picture only once the game has ended by Stop or
 * Finish. Where a choice must outlast the game, a scripted RunGame on the same folder starts it
 * again and looks at its dump.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/WindowHelpers.h"
#include "e2e/WindowedGame.h"
#include "support/PngImage.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::GameRun;
using testing_support::PngImage;
using testing_support::ReadLog;
using testing_support::Rgb;
using testing_support::RunGame;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::UntilLogged;
using testing_support::Wait;
using testing_support::WaitForLog;
using testing_support::WindowedGame;
using testing_support::Xdo;
using testing_support::XvfbSession;

// Where the screens' controls are in the 540 x 960 window (pixels, y from the top): centres to
// click, and points of their faces beside the label to read the colour at.
constexpr int kPlay[] = {270, 410};
constexpr int kPlayFace[] = {140, 430};
constexpr int kOptions[] = {100, 525};
constexpr int kOptionsFace[] = {32, 520};
constexpr int kLeaders[] = {270, 525};
constexpr int kSoundsOnFace[] = {260, 348};
// The sound switch has an on half and an off half. The click goes to the off half, and both faces
// are read afterwards because the chosen half is the green one.
constexpr int kSoundsOff[] = {424, 350};
constexpr int kSoundsOffFace[] = {380, 348};
constexpr int kRateAppFace[] = {125, 440};
// The same point as kLeaders: the dialog lies over the home screen, so a click here is one on
// Later only while the dialog is up.
constexpr int kLater[] = {270, 525};
constexpr int kLaterFace[] = {125, 525};
constexpr int kBoardsHeader[] = {100, 217};
constexpr int kBoardsCloseFace[] = {175, 678};
constexpr int kBallsList[] = {270, 800};
constexpr int kSettingsTab[] = {468, 924};
constexpr int kSettingsRate[] = {414, 838};

bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
// The margin over green is small so that light blues count: 0,190,255 passes, as 255 > 60 and 255
// > 210. A grey has no lead over red and fails.
bool Blue(const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 20; }
std::string Show(const Rgb& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
Rgb At(const PngImage& image, const int (&point)[2]) { return image.At(point[0], point[1]); }

// Mean difference of two pictures over a band of rows.
double BandDifference(const PngImage& a, const PngImage& b, int top, int bottom) {
  // Adds the three channels, so a point counts from 0 to 765 and a change of 10 in each gives 30.
  // Sampling every second row and column, rows 724 to 886 give 81 x 260 = 21060 points.
  double sum = 0.0;
  int count = 0;
  for (int y = top; y < bottom; y += 2) {
    for (int x = 0; x < 520; x += 2) {
      const Rgb p = a.At(x, y);
      const Rgb q = b.At(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      ++count;
    }
  }
  // An empty band gives 0 rather than a division by zero.
  return count > 0 ? sum / count : 0.0;
}

class ScreensWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
    if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  }
  // With BRIKORA_SCREENSHOT_DIR set, the screenshots are kept there to be looked at.
  void TearDown() override {
    const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR");
    if (keep == nullptr || m_shots.empty()) return;
    // TearDown runs before the fixture's members are destroyed, so the folder with the pictures is
    // still there to copy from.
    for (const std::string& name : m_shots) {
      std::ifstream in((data / name).string(), std::ios::binary);
      std::ofstream(std::string(keep) + "/" + name, std::ios::binary) << in.rdbuf();
    }
  }
  std::string Shot(const char* name) {
    // Tests call this to start the game and often again to read the picture, so a name can be
    // listed twice; the copy is then just repeated.
    m_shots.emplace_back(name);
    return (data / name).string();
  }

  XvfbSession xvfb;
  TempDir data;

 private:
  std::vector<std::string> m_shots;
};

TEST_F(ScreensWindowTest, TheGameOpensOnTheHomeScreen) {
  WindowedGame game(data, Shot("home.png"), 60.0);
  ASSERT_TRUE(game.WaitForHome());
  // The 60 s are only an upper limit: Stop ends the game once the home screen is up.
  ASSERT_TRUE(game.Stop());
  const PngImage image(Shot("home.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  EXPECT_TRUE(Green(At(image, kPlayFace))) << "the play button: " << Show(At(image, kPlayFace));
  EXPECT_TRUE(Blue(At(image, kOptionsFace))) << "the options button: " << Show(At(image, kOptionsFace));
}

TEST_F(ScreensWindowTest, TheOptionsScreenTakesAClickAndKeepsIt) {
  WindowedGame game(data, Shot("options.png"), 8.0);
  ASSERT_TRUE(game.WaitForHome());
  ASSERT_TRUE(UntilLogged(data, "OptionsCanvas", [] { return Xdo("click", kOptions[0], kOptions[1]); }));
  Wait(1.5);
  ASSERT_EQ(Xdo("click", kSoundsOff[0], kSoundsOff[1]), 0);
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("options.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  EXPECT_TRUE(Green(At(image, kSoundsOffFace)))
      << "sound off is the chosen side: " << Show(At(image, kSoundsOffFace));
  EXPECT_TRUE(Blue(At(image, kSoundsOnFace))) << Show(At(image, kSoundsOnFace));

  const GameRun after = RunGame({"--data-dir", data.Path().string()},
                                "advance 0.6\nclick OptionsButton\nadvance 0.1\ndump\n", data);
  ASSERT_EQ(after.dumps.size(), 1U) << after.err;
  const auto& sounds = after.dumps[0]["sounds"];
  // The missing sound means something only because the dump was reached: the script had got past
  // the click on the options button by then.
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "butonClick"), sounds.end())
      << "the next start is muted: no click is heard";
}

TEST_F(ScreensWindowTest, EscapeShowsTheToastAndASecondPressQuits) {
  WindowedGame game(data, Shot("toast.png"), 8.0);
  ASSERT_TRUE(game.WaitForHome());
  ASSERT_TRUE(UntilLogged(data, "Toast: Press again to quit", [] { return Xdo("key"); }));
  ASSERT_EQ(Xdo("key"), 0);
  ASSERT_TRUE(game.Finish());
  EXPECT_LT(game.Elapsed(), 7.5) << "the second press ended the game before its time";
  const std::string log = ReadLog(data);
  EXPECT_NE(log.find("Toast: Press again to quit"), std::string::npos);
  EXPECT_NE(log.find("Application ending after"), std::string::npos) << "a clean quit";
  const PngImage image(Shot("toast.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  // The pill is a neutral dark grey over the bluish HUD.
  const Rgb pill = image.At(75, 779);
  // Red and blue close together rule out the bluish HUD, and the low red rules out a light grey:
  // 40,42,45 passes both.
  EXPECT_LT(std::abs(pill.r - pill.b), 10) << Show(pill);
  EXPECT_LT(pill.r, 60) << Show(pill);
}

TEST_F(ScreensWindowTest, TheRatePromptIsADialogOnScreenAnsweredByAClick) {
  // Starts 1 and 2 need no window; the windowed game is then start 3, where the prompt is due.
  for (int start = 0; start < 2; ++start) {
    ASSERT_EQ(RunGame({"--data-dir", data.Path().string()}, "advance 0.1\n", data).status, 0);
  }
  // The count is taken before the start, so a prompt line already in the log cannot be taken for
  // the new one.
  const std::size_t prompts = testing_support::CountInLog(data, "Rate dialog: ");
  WindowedGame third(data, Shot("rate.png"), 60.0);
  ASSERT_TRUE(third.WaitForHome());
  ASSERT_TRUE(WaitForLog(data, "Rate dialog: ", prompts + 1));
  ASSERT_TRUE(third.Stop());
  const PngImage image(Shot("rate.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  EXPECT_TRUE(Green(At(image, kRateAppFace))) << "Rate app: " << Show(At(image, kRateAppFace));
  EXPECT_TRUE(Blue(At(image, kLaterFace))) << "Later: " << Show(At(image, kLaterFace));

  // Unanswered, it comes back at the next start; this time the player answers "Later".
  WindowedGame fourth(data, Shot("later.png"), 6.0);
  ASSERT_TRUE(fourth.WaitForHome());
  ASSERT_TRUE(UntilLogged(data, "Remind button pressed", [] { return Xdo("click", kLater[0], kLater[1]); }));
  ASSERT_TRUE(fourth.Finish());
  const PngImage after(Shot("later.png"));
  ASSERT_TRUE(after.Ok()) << after.Error();
  EXPECT_TRUE(Green(At(after, kPlayFace)))
      << "the home screen, no dialog over it: " << Show(At(after, kPlayFace));
  const GameRun fifth = RunGame({"--data-dir", data.Path().string()}, "advance 0.2\ndump\n", data);
  ASSERT_EQ(fifth.dumps.size(), 1U) << fifth.err;
  // The next prompt is counted from the target of 3 and not from the start that was answered, so
  // Later at start 4 still gives 3 + 3 = 6.
  EXPECT_FALSE(fifth.dumps[0]["texts"].contains("RateDialog")) << "Later moved the next prompt to start 6";
}

TEST_F(ScreensWindowTest, TheLeadersButtonShowsTheBoards) {
  std::string script = testing_support::kPressPlay;
  for (int brick = 0; brick < 10; ++brick) {
    for (int tap = 0; tap < 7; ++tap) {
      script += "tap-object targetBall" + std::to_string(brick) + "\nadvance 0.02\n";
    }
  }
  ASSERT_EQ(RunGame({"--data-dir", data.Path().string()}, script + "advance 0.5\n", data).status, 0);
  WindowedGame game(data, Shot("boards.png"), 6.0);
  ASSERT_TRUE(game.WaitForHome());
  ASSERT_TRUE(UntilLogged(data, "leaderboard brikora_endless: best 2",
                          [] { return Xdo("click", kLeaders[0], kLeaders[1]); }));
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("boards.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  const Rgb header = At(image, kBoardsHeader);
  // Red leads green and green leads blue, each by more than 40: 240,150,50 passes, while a yellow
  // such as 240,230,50 does not.
  EXPECT_TRUE(header.r > 150 && header.r > header.g + 40 && header.g > header.b + 40)
      << "the orange header band: " << Show(header);
  EXPECT_TRUE(Green(At(image, kBoardsCloseFace)))
      << "its close button: " << Show(At(image, kBoardsCloseFace));
}

TEST_F(ScreensWindowTest, TheWheelScrollsTheBallsList) {
  // The pictures go to the fixture's folder, although each game runs on a folder of its own, since
  // TearDown copies from there.
  std::vector<std::string> shots = {Shot("still.png"), Shot("wheel.png")};
  for (int turned = 0; turned < 2; ++turned) {
    // Each run its own first start, so that the two pictures differ only by the wheel.
    const TempDir own;
    WindowedGame game(own, shots[static_cast<std::size_t>(turned)], 7.0);
    ASSERT_TRUE(game.WaitForHome());
    // The play button's start shows the HUD again, which the log names (the launch did first).
    ASSERT_TRUE(WaitForLog(own, "InGameCanvas", 1));
    ASSERT_TRUE(UntilLogged(own, "InGameCanvas", [] { return Xdo("click", kPlay[0], kPlay[1]); }));
    // The home screen lies over the list until then, and the wheel has to act on the list.
    ASSERT_TRUE(game.WaitForHomeGone());
    if (turned == 1) {
      ASSERT_EQ(Xdo("wheel", kBallsList[0], kBallsList[1], 3), 0);
    }
    ASSERT_TRUE(game.Finish());
  }
  const PngImage still(shots[0]);
  const PngImage wheel(shots[1]);
  ASSERT_TRUE(still.Ok() && wheel.Ok());
  // The band lies around the wheel's point at y = 800. Both limits are on the 0 to 765 scale: 20
  // asks for a clear move, and 4 leaves room for small changes in the top bar.
  EXPECT_GT(BandDifference(still, wheel, 724, 886), 20.0) << "the rows under the wheel moved";
  EXPECT_LT(BandDifference(still, wheel, 0, 100), 4.0) << "the top bar stayed as it was";
}

TEST_F(ScreensWindowTest, RateUsWithNoBrowserToOpenTheStoreSaysSoOnScreen) {
  TempDir noPrograms;  // a PATH on which no browser opener is found
  WindowedGame game(data, Shot("no-browser.png"), {.seconds = 20.0, .path = noPrograms.Path().c_str()});
  ASSERT_TRUE(game.WaitForHome());
  ASSERT_TRUE(WaitForLog(data, "InGameCanvas", 1));  // the start's own line, before Play's
  ASSERT_TRUE(UntilLogged(data, "InGameCanvas", [] { return Xdo("click", kPlay[0], kPlay[1]); }));
  ASSERT_TRUE(UntilLogged(data, "Toast: The page could not be opened", [] {
    const int tab = Xdo("click", kSettingsTab[0], kSettingsTab[1]);
    // Both clicks belong to one action, as the rate button is reached through the tab. A failed
    // tab click is passed on and the second click is then not tried.
    return tab != 0 ? tab : Xdo("click", kSettingsRate[0], kSettingsRate[1]);
  }));
  EXPECT_NE(ReadLog(data).find("cannot run xdg-open"), std::string::npos);
  // Two presses quit, as in the toast test; the 20 s are only the limit.
  ASSERT_EQ(Xdo("key"), 0);
  ASSERT_EQ(Xdo("key"), 0);
  EXPECT_TRUE(game.Finish());
}

}  // namespace
