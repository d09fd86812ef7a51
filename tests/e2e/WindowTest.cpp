#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/WindowHelpers.h"
#include "support/PngImage.h"
#include "support/XvfbSession.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::XvfbSession;

pid_t StartWindowedGame(const TempDir& data, const std::string& screenshot) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X server's client libraries keep a few blocks for good, out of reach of the sanitizer's
    // suppressions; the game's own leaks are checked by the headless runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
    setenv("XDG_CONFIG_HOME", testing_support::ConfigHome(data).c_str(), 1);
    const std::string dir = data.Path().string();
    execl(BRIKORA_BINARY, BRIKORA_BINARY, "--data-dir", dir.c_str(), "--seconds", "8", "--screenshot",
          screenshot.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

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
  const pid_t game = StartWindowedGame(data, shot);
  ASSERT_GT(game, 0);
  // The player leaves the home screen by its play button (centred, 70 units above the middle),
  // pressing again until the game starts (the log names the HUD once more)...
  ASSERT_TRUE(testing_support::WaitForLog(data, "InGameCanvas", 2)) << "the window's launch";
  const bool pressedPlay = testing_support::UntilLogged(
      data, "InGameCanvas", [] { return testing_support::Xdo("click", 270, 410); });
  // ...and clicks the brick once the screen has gone.
  testing_support::Wait(2.0);
  const int clicked = pressedPlay ? testing_support::Xdo("click", x, y) : 1;
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_EQ(clicked, 0) << "xdotool could not click the window";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the windowed game failed";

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
