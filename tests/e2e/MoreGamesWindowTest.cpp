#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "support/LocalHttpServer.h"
#include "support/MoreGamesServer.h"
#include "support/PngImage.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::LocalHttpServer;
using testing_support::PngImage;
using testing_support::Rgb;
using testing_support::TempDir;
using testing_support::XvfbSession;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The windowed game for `seconds`, asking `server` for the list, saving its last frame.
pid_t StartWindowedGame(const TempDir& data, const LocalHttpServer& server, const std::string& seconds,
                        const std::string& screenshot) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X server's client libraries keep a few blocks for good, out of reach of the sanitizer's
    // suppressions; the game's own leaks are checked by the headless runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
    setenv("XDG_CONFIG_HOME", testing_support::ConfigHome(data).c_str(), 1);
    const std::string dir = (data / "data").string();
    const std::string games = "gamesServerUrl=" + server.Url("");
    execl(BRIKORA_BINARY, BRIKORA_BINARY, "--data-dir", dir.c_str(), "--set", games.c_str(), "--seconds",
          seconds.c_str(), "--screenshot", screenshot.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Exited0(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

std::string Show(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Where things stand in the 540 x 960 window, from the layouts: the home screen's more-games
// button, and the centres of the first four icons of the more-games screen.
constexpr int kButtonX = 440;
constexpr int kButtonY = 705;
struct Spot {
  int x;
  int y;
};
constexpr Spot kIcons[4] = {{190, 253}, {350, 253}, {190, 428}, {350, 428}};

// A first start: the home screen's more-games button appears once the local server has answered
// (the first start never opens the screen, so no icon is asked for before the second).
// A second start: the button opens the screen, which lists the games with their icons (the one
// whose header claims 100000 x 100000 pixels keeps the template's). Screenshots of both.
TEST(MoreGamesWindowTest, TheButtonAppearsAndTheScreenListsTheGamesWithIcons) {
  XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
  if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  LocalHttpServer server;
  ASSERT_TRUE(server.Ok());
  testing_support::ServeGames(server, 5, true);
  server.Route("/icons/4.png", {.body = testing_support::PngHeaderClaiming(100000, 100000)});
  TempDir data;

  const std::string home = (data / "home.png").string();
  ASSERT_TRUE(Exited0(StartWindowedGame(data, server, "5", home)));
  const PngImage homeShot(home);
  ASSERT_TRUE(homeShot.Ok()) << homeShot.Error();
  const Rgb button = homeShot.At(kButtonX, kButtonY);
  EXPECT_GT(button.b, button.r + 40) << "a blue button where the more-games button stands: " << Show(button);
  EXPECT_EQ(server.Requests(std::string(brikora::DataManager::kApiPath)), 1);

  const std::string list = (data / "list.png").string();
  const pid_t game = StartWindowedGame(data, server, "10", list);
  ASSERT_GT(game, 0);
  // The button comes 2 s after the home screen, later on a loaded machine: click where it stands
  // until the screen it opens asks for its first icon. A click there before it has come lands
  // on the home screen's empty backdrop, and one after on the list's empty lower part.
  const std::string click = "xdotool search --sync --name Brikora mousemove --window %1 " +
                            std::to_string(kButtonX) + " " + std::to_string(kButtonY) +
                            " click 1 >/dev/null 2>&1";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  int clicked = -1;
  while (server.Requests("/icons/0.png") == 0 && std::chrono::steady_clock::now() < deadline) {
    clicked = Shell(click);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_TRUE(Exited0(game));
  ASSERT_EQ(clicked, 0) << "xdotool could not click the window";
  ASSERT_EQ(server.Requests("/icons/0.png"), 1) << "the button never opened the screen";

  const PngImage listShot(list);
  ASSERT_TRUE(listShot.Ok()) << listShot.Error();
  // Games 0, 1 and 3 (game 2 is this one) show their own colours; game 4 the template's.
  const std::vector<Rgb> expected = {
      {0x20, 0x30, 0x40}, {0x3F, 0x5B, 0x51}, {0x7D, 0xB1, 0x73}, {0x5A, 0x68, 0xB8}};
  for (int i = 0; i < 4; ++i) {
    const Rgb seen = listShot.At(kIcons[i].x, kIcons[i].y);
    EXPECT_LT(Distance(seen, expected[static_cast<std::size_t>(i)]), 24)
        << "icon " << i << ": " << Show(seen) << " wanted " << Show(expected[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
