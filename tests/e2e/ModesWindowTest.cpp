#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"
#include "e2e/WindowHelpers.h"
#include "e2e/WindowedGame.h"
#include "support/PngImage.h"
#include "support/WindowTest.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::PngImage;
using testing_support::Rgb;
using testing_support::RunGame;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::UntilLogged;
using testing_support::WindowedGame;
using testing_support::Xdo;
using testing_support::XvfbSession;

// The level grid: five buttons a row, 88 pixels apart, the first centred here.
constexpr int kFirstLevel[] = {84, 318};
constexpr int kLevelPitch = 88;
// The unlock screen's button.
constexpr int kUnlockButton[] = {270, 540};
// The modes screen's endless button, and the in-game hint's OK button.
constexpr int kEndlessButton[] = {270, 170};
constexpr int kHintOKFace[] = {210, 535};

struct Point {
  int x;
  int y;
};

Point LevelCentre(int level) {
  return {kFirstLevel[0] + ((level - 1) % 5) * kLevelPitch, kFirstLevel[1] + ((level - 1) / 5) * kLevelPitch};
}

// A point of the button's face clear of its number and icons: its lower left.
Point LevelFace(int level) {
  const Point centre = LevelCentre(level);
  return {centre.x - 26, centre.y + 22};
}

std::string Show(const Rgb& c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }
bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool Blue(const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 20; }
bool Orange(const Rgb& c) { return c.r > 180 && c.r > c.g + 40 && c.g > c.b + 40; }
bool Gray(const Rgb& c) { return std::abs(c.r - c.b) < 30 && std::abs(c.r - c.g) < 30 && c.r > 70; }

class ModesWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
    if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    // Levels 1 and 2 completed, 3 unlocked.
    ASSERT_EQ(RunGame({"--data-dir", data.Path().string()}, "advance 0.2\n", data).status, 0);
    const auto store = data / "prefs.db";
    for (int level = 1; level <= 3; ++level) {
      testing_support::StoreText(store, fmt::format("LevelLock{}", level), "True");
    }
    testing_support::StoreText(store, "LevelCompleted1", "True");
    testing_support::StoreText(store, "LevelCompleted2", "True");
    auto opened = testing_support::OpenStore(store);
    ASSERT_NE(opened, nullptr);
    opened->SetInt("CompletedLevelCount", 2);
  }
  static void SetUpTestSuite() { modesButton = testing_support::HomeCentreOf("HomeCanvas/ModesButton"); }

  std::string Shot(const char* name) const { return shots.Path(name); }
  // Once the home screen has moved in, presses its throw-mode button until the modes screen is
  // asked for.
  static bool OpenModes(const WindowedGame& game, const TempDir& data) {
    return game.WaitForHome() &&
           UntilLogged(data, "ModesCanvas", [] { return Xdo("click", modesButton.x, modesButton.y); });
  }

  // The home screen's throw-mode button, in window pixels (y from the top).
  static inline glm::ivec2 modesButton{-1};

  XvfbSession xvfb;
  TempDir data;
  testing_support::ScreenshotDir shots;
};

TEST_F(ModesWindowTest, TheGridShowsTheLevelsInTheirColours) {
  WindowedGame game(data, Shot("modes-grid.png"), 10.0);
  ASSERT_TRUE(OpenModes(game, data));
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("modes-grid.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  auto face = [&image](int level) {
    const Point p = LevelFace(level);
    return image.At(p.x, p.y);
  };
  EXPECT_TRUE(Green(face(1))) << "level 1 completed: " << Show(face(1));
  EXPECT_TRUE(Green(face(2))) << "level 2 completed: " << Show(face(2));
  EXPECT_TRUE(Blue(face(3))) << "level 3 unlocked: " << Show(face(3));
  // The desktop's stand-in video is ready a second after its load.
  EXPECT_TRUE(Orange(face(4))) << "level 4 on offer: " << Show(face(4));
  for (const int level : {5, 6, 10, 25}) EXPECT_TRUE(Gray(face(level))) << level << ": " << Show(face(level));
}

TEST_F(ModesWindowTest, AnOrangeLevelOpensTheUnlockOffer) {
  WindowedGame game(data, Shot("modes-unlock.png"), 10.0);
  ASSERT_TRUE(OpenModes(game, data));
  const Point offer = LevelCentre(4);
  ASSERT_TRUE(UntilLogged(data, "UnlockLevelCanvas", [offer] { return Xdo("click", offer.x, offer.y); }));
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("modes-unlock.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  const Rgb unlock = image.At(kUnlockButton[0] + 125, kUnlockButton[1] + 20);
  EXPECT_TRUE(Green(unlock)) << "the unlock button: " << Show(unlock);
}

// The whole way through the desktop's stand-in video: the clip shows for its 15 s, and its end
// unlocks the level, blue in the grid.
TEST_F(ModesWindowTest, AWatchedVideoUnlocksTheLevel) {
  WindowedGame game(data, Shot("modes-unlocked.png"), 24.0);
  ASSERT_TRUE(OpenModes(game, data));
  const Point offer = LevelCentre(4);
  ASSERT_TRUE(UntilLogged(data, "UnlockLevelCanvas", [offer] { return Xdo("click", offer.x, offer.y); }));
  ASSERT_TRUE(UntilLogged(data, "Unlock: a video for level 4",
                          [] { return Xdo("click", kUnlockButton[0], kUnlockButton[1]); }));
  EXPECT_TRUE(testing_support::WaitForLog(data, "Rewarded video watched", 1, 20.0));
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("modes-unlocked.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  const Point p = LevelFace(4);
  EXPECT_TRUE(Blue(image.At(p.x, p.y))) << "level 4 unlocked: " << Show(image.At(p.x, p.y));
}

TEST_F(ModesWindowTest, TheEndlessGameOpensWithTheHint) {
  WindowedGame game(data, Shot("modes-hint.png"), 10.0);
  ASSERT_TRUE(OpenModes(game, data));
  ASSERT_TRUE(
      UntilLogged(data, "InGameCanvas", [] { return Xdo("click", kEndlessButton[0], kEndlessButton[1]); }));
  ASSERT_TRUE(game.Finish());
  const PngImage image(Shot("modes-hint.png"));
  ASSERT_TRUE(image.Ok()) << image.Error();
  const Rgb ok = image.At(kHintOKFace[0], kHintOKFace[1]);
  EXPECT_TRUE(Green(ok)) << "the hint's OK button: " << Show(ok);
}

}  // namespace
