#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/WindowHelpers.h"
#include "e2e/WindowedGame.h"
#include "support/PngImage.h"
#include "support/XvfbSession.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::XvfbSession;

TEST(WindowTest, ClickingABrickInTheWindowLowersItsLife) {
  XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
  if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";

  // A first headless run lays out level 1 and saves it; the window restores the same bricks.
  TempDir data;
  const GameRun setup =
      RunGame({"--seed", "21", "--data-dir", data.Path().string()}, "advance 0.5\ndump\n", data);
  ASSERT_EQ(setup.status, 0) << setup.err;
  ASSERT_EQ(setup.dumps.size(), 1U);
  ASSERT_EQ(setup.dumps[0]["bricks"].size(), 10U);
  const json target = setup.dumps[0]["bricks"][2];
  const int x = static_cast<int>(std::lround(target["screenX"].get<float>()));
  const int y = static_cast<int>(std::lround(target["screenY"].get<float>()));

  const std::string shot = (data / "window.png").string();
  const glm::ivec2 play = testing_support::HomeCentreOf("HomeCanvas/PlayButton");
  testing_support::WindowedGame game(data, shot, 8.0);
  // The player leaves the home screen, once it has moved in, by its play button, pressing again
  // until the game starts (the log names the HUD once more)...
  ASSERT_TRUE(game.WaitForHome()) << "the window's launch";
  const bool pressedPlay = testing_support::UntilLogged(
      data, "InGameCanvas", [play] { return testing_support::Xdo("click", play.x, play.y); });
  // ...and clicks the brick once the screen has gone.
  const int clicked = pressedPlay && game.WaitForHomeGone() ? testing_support::Xdo("click", x, y) : 1;
  const bool ended = game.Finish();
  ASSERT_EQ(clicked, 0) << "xdotool could not click the window";
  ASSERT_TRUE(ended) << "the windowed game failed";

  const GameRun after = RunGame({"--data-dir", data.Path().string()}, "advance 0.1\ndump\n", data);
  ASSERT_EQ(after.dumps.size(), 1U) << after.err;
  ASSERT_EQ(after.dumps[0]["bricks"].size(), 10U);
  EXPECT_EQ(after.dumps[0]["bricks"][2]["life"], "6") << "the click hit brick " << target["name"];
  EXPECT_EQ(after.dumps[0]["bricks"][1]["life"], "7") << "and no other";

  const testing_support::PngImage image(shot);
  ASSERT_TRUE(image.Ok()) << "no screenshot: " << image.Error();
  EXPECT_EQ(image.Width(), 540);
  EXPECT_EQ(image.Height(), 960);
  // Not blank: the brick's red body differs from the gradient far above it.
  const testing_support::Rgb sky = image.At(20, 20);
  const testing_support::Rgb brick = image.At(x, y + 12);
  EXPECT_GT(std::abs(brick.r - sky.r) + std::abs(brick.g - sky.g) + std::abs(brick.b - sky.b), 60)
      << "sky " << sky.r << "," << sky.g << "," << sky.b << " brick " << brick.r << "," << brick.g << ","
      << brick.b;
  EXPECT_GT(brick.r, brick.b) << "a hit brick is still mostly red";
}

}  // namespace
