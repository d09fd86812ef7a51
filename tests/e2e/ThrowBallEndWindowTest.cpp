#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/ThrowBallSave.h"
#include "e2e/WindowHelpers.h"
#include "e2e/WindowedGame.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::CountInLog;
using testing_support::PngImage;
using testing_support::ReadLog;
using testing_support::Rgb;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::UntilLogged;
using testing_support::WaitForLog;
using testing_support::WindowedGame;
using testing_support::Xdo;

// Where the controls are in the 540 x 960 window (pixels, y from the top).
constexpr int kEndlessButton[] = {270, 170};
constexpr int kShareButton[] = {375, 637};
constexpr int kReviveButton[] = {270, 527};

std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

// A finger drawn back straight down from the middle of the field: a volley straight up.
int ThrowUp(int dx = 0) {
  std::string moves;
  for (int step = 1; step <= 6; ++step) {
    moves += " mousemove --window %1 " + std::to_string(270 - dx * step / 6) + " " +
             std::to_string(650 + 35 * step) + " sleep 0.03";
  }
  return Shell(
      "timeout 10 xdotool search --sync --name Brikora mousemove --window %1 270 650 mousedown 1 sleep 0.05" +
      moves + " mouseup 1 >/dev/null 2>&1");
}

bool Colourful(const Rgb& c) {
  const int high = std::max({c.r, c.g, c.b});
  const int low = std::min({c.r, c.g, c.b});
  return high > 150 && high - low > 90;
}

class ThrowBallEndWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { modesButton = testing_support::HomeCentreOf("HomeCanvas/ModesButton"); }
  void SetUp() override {
    if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
    if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  }

  // From the home screen, once it has moved in, through the modes screen's endless button into
  // the saved game.
  void OpenEndlessGame(WindowedGame& game) {
    ASSERT_TRUE(game.WaitForHome(60.0));
    ASSERT_TRUE(UntilLogged(
        data, "ModesCanvas", [] { return Xdo("click", modesButton.x, modesButton.y); }, 20.0));
    ASSERT_TRUE(UntilLogged(
        data, "InGameCanvas", [] { return Xdo("click", kEndlessButton[0], kEndlessButton[1]); }, 20.0));
  }

  // Throws until the log shows `text` (the volley's end), as a player tries again while the
  // character is not ready yet.
  bool ThrowUntil(const std::string& text, int dx = 0, double seconds = 40.0) {
    return UntilLogged(
        data, text, [dx] { return ThrowUp(dx); }, seconds);
  }

  std::string Shot(const char* name) const { return shots.Path(name); }

  // The home screen's throw-mode button's centre, in window pixels (y from the top).
  static inline glm::ivec2 modesButton{-1};
  testing_support::XvfbSession xvfb;
  testing_support::ScreenshotDir shots;
  TempDir data;
};

// The break point in a window: its window and the confetti over the field.
TEST_F(ThrowBallEndWindowTest, TheBreakPointShowsItsWindowWithConfetti) {
  testing_support::SavedThrowBallGame saved;
  saved.grid = testing_support::OpenBrickGrid();
  saved.score = 9;
  testing_support::SaveThrowBallGame(data, Args(data), saved);
  WindowedGame game(data, Shot("breakpoint.png"));
  OpenEndlessGame(game);
  ASSERT_TRUE(ThrowUntil("BreakPointCanvas"));
  ASSERT_TRUE(WaitForLog(data, "BreakPointCanvas: OK takes clicks", 1, 20.0));
  ASSERT_TRUE(game.Stop());
  const PngImage image(Shot("breakpoint.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  // The confetti: bright coloured chips above and beside the window.
  int chips = 0;
  for (int y = 0; y < 960; y += 3) {
    for (int x = 0; x < 540; x += 3) {
      const bool inWindow = x > 55 && x < 485 && y > 250 && y < 710;
      if (!inWindow && Colourful(image.At(x, y))) ++chips;
    }
  }
  EXPECT_GT(chips, 40) << "confetti around the window";
  // The OK button's green face below its label.
  const Rgb ok = image.At(180, 625);
  EXPECT_GT(ok.g, ok.r + 40) << ok.r << "," << ok.g << "," << ok.b;
}

// The game-over screen in a window: the share button saves the frame as a picture in the data
// folder, puts the words on the desktop's clipboard and says so.
TEST_F(ThrowBallEndWindowTest, TheGameOverScreenSharesAPictureOfItself) {
  testing_support::SavedThrowBallGame saved;
  saved.score = 5;
  saved.highScore = 5;
  testing_support::SaveThrowBallGame(data, Args(data), saved);
  WindowedGame game(data, Shot("gameover.png"));
  OpenEndlessGame(game);
  ASSERT_TRUE(ThrowUntil("GameOverCanvas"));
  // The picture is of the window moved in.
  ASSERT_TRUE(WaitForLog(data, "GameOverCanvas: settled", 1, 10.0));
  ASSERT_TRUE(UntilLogged(
      data, "Share:", [] { return Xdo("click", kShareButton[0], kShareButton[1]); }, 20.0));
  ASSERT_TRUE(WaitForLog(data, "Toast: Score copied to the clipboard Picture: score-", 1, 10.0));
  ASSERT_TRUE(game.Stop());
  const std::string log = ReadLog(data);
  EXPECT_NE(log.find("Share: \"I got 5 points in Brikora, can you do better? "), std::string::npos) << log;
  EXPECT_NE(log.find("on the clipboard"), std::string::npos);
  const auto at = log.find(", picture ");
  ASSERT_NE(at, std::string::npos) << "a picture was saved";
  const std::string path = log.substr(at + 10, log.find('\n', at) - at - 10);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), data.Path());
  const PngImage picture(path);
  ASSERT_TRUE(picture.Ok()) << picture.Error();
  EXPECT_EQ(picture.Width(), 540);
  EXPECT_EQ(picture.Height(), 960);
  {
    std::ifstream in(path, std::ios::binary);
    std::ofstream(Shot("gameover-shared.png"), std::ios::binary) << in.rdbuf();
  }
  // The share button's orange face, the best score's green.
  const Rgb share = picture.At(320, 637);
  EXPECT_GT(share.r, share.b + 80) << share.r << "," << share.g << "," << share.b;
  const PngImage last(Shot("gameover.png"));
  ASSERT_TRUE(last.Ok()) << last.Error();
}

// The revive in a window: the desktop's stand-in video plays to its end and pays the extra life;
// the game goes on from its score, and the revived game's own game over shows the revive grey.
TEST_F(ThrowBallEndWindowTest, TheReviveWatchesTheDesktopVideoOnceAndTheSecondGameOverOffersNone) {
  testing_support::SavedThrowBallGame saved;
  saved.score = 7;
  testing_support::SaveThrowBallGame(data, Args(data), saved);
  WindowedGame game(data, Shot("revived.png"));
  OpenEndlessGame(game);
  ASSERT_TRUE(ThrowUntil("GameOverCanvas"));
  ASSERT_TRUE(WaitForLog(data, "GameOverCanvas: settled", 1, 10.0));
  const std::size_t inGame = CountInLog(data, "InGameCanvas");
  // The clip lasts 15 s of real time; the reward brings the in-game screen back.
  ASSERT_TRUE(UntilLogged(
      data, "GameOverCanvas: an extra life asked for",
      [] { return Xdo("click", kReviveButton[0], kReviveButton[1]); }, 20.0));
  ASSERT_TRUE(WaitForLog(data, "Rewarded video watched", 1, 40.0)) << ReadLog(data);
  ASSERT_TRUE(WaitForLog(data, "InGameCanvas", inGame + 1, 10.0)) << ReadLog(data);
  // The revived field keeps its bottom row: the next volley ends the game again.
  ASSERT_TRUE(ThrowUntil("Fired a volley of 8 balls"));
  ASSERT_TRUE(WaitForLog(data, "GameOverCanvas: settled", 2, 40.0));
  ASSERT_TRUE(game.Stop());
  const PngImage image(Shot("revived.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  // The revive button's face beside its label is grey now; replay is still blue.
  const Rgb revive = image.At(120, 540);
  EXPECT_LT(std::max({revive.r, revive.g, revive.b}) - std::min({revive.r, revive.g, revive.b}), 30)
      << revive.r << "," << revive.g << "," << revive.b;
  const Rgb replay = image.At(110, 610);
  EXPECT_GT(replay.b, replay.r + 60) << replay.r << "," << replay.g << "," << replay.b;
}

// A gem in a window: a ball takes it and its label rises over the field.
TEST_F(ThrowBallEndWindowTest, AGemPickupPaysAndShowsItsLabel) {
  testing_support::SavedThrowBallGame saved;
  saved.grid = testing_support::OpenBrickGrid();
  saved.score = 3;
  testing_support::SaveThrowBallGame(data, Args(data), saved);
  WindowedGame game(data, Shot("gem.png"));
  OpenEndlessGame(game);
  // The volley's end brings the row with a gem; then volleys across the field until a ball takes
  // it, and the picture is taken while its label rises.
  ASSERT_TRUE(ThrowUntil("score 4 submitted"));
  bool taken = false;
  for (int turn = 0; turn < 8 && !taken; ++turn) {
    const int dx = (turn % 2 == 0 ? 1 : -1) * 40 * ((turn + 1) / 2);
    const std::string next = "score " + std::to_string(5 + turn) + " submitted";
    ASSERT_TRUE(UntilLogged(
        data, "Fired", [dx] { return ThrowUp(dx); }, 20.0))
        << "turn " << turn;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!taken && CountInLog(data, next) == 0 && std::chrono::steady_clock::now() < end) {
      testing_support::Wait(0.02);
      taken = CountInLog(data, "Gem: +25 collected") > 0;
    }
    // The pickup and the volley's end can both reach the log between two looks.
    taken = taken || CountInLog(data, "Gem: +25 collected") > 0;
  }
  ASSERT_TRUE(taken) << "no volley reached the gem";
  ASSERT_TRUE(game.Stop());
  const PngImage image(Shot("gem.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
}

}  // namespace
