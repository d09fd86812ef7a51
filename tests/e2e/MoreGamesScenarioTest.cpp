/*
 * Starts the game as a process of its own, points it at an HTTP server run by the test, and judges
 * it by the JSON state that each `dump` command prints. The server's address reaches the game
 * through the `gamesServerUrl` setting, and the script then moves the game's clock, waits for the
 * network and clicks by object name. Dumps arrive in script order, so `run.dumps[1]` belongs to
 * the second `dump` line. What passes from one run to the next lies in the TempDir, which has to
 * outlive both runs when a cache is tested.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "support/LocalHttpServer.h"
#include "support/MoreGamesServer.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::LocalHttpServer;
using testing_support::RunGame;
using testing_support::TempDir;

std::vector<std::string> Args(const TempDir& data, const LocalHttpServer& server) {
  return {"--seed",     "5",
          "--clock",    "2026-03-01T10:00:00",
          "--data-dir", (data / "data").string(),
          "--set",      "gamesServerUrl=" + server.Url("")};
}

// A line counts once however often `part` occurs in it, so the result is a number of log lines and
// can be compared with a number of requests.
int Lines(const json& dump, const std::string& part) {
  int n = 0;
  for (const auto& line : dump["log"]) n += line.get<std::string>().find(part) != std::string::npos ? 1 : 0;
  return n;
}

// The game binary against a local games server: the list comes in, the home screen's button
// appears, the screen lists the games with their icons, and a tap opens a store page.
TEST(MoreGamesScenarioTest, TheListComesInAndTheScreenShowsItsGames) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Ok());
  testing_support::ServeGames(server, 5, true);
  // Game 4's icon is only a header that claims a huge picture, so the game has to turn it down by
  // its stated size.
  server.Route("/icons/4.png", {.body = testing_support::PngHeaderClaiming(100000, 100000)});
  TempDir scratch;
  const GameRun run = RunGame(Args(scratch, server),
                              "advance 0.1\nwait-network 5\nadvance 2.5\ndump\n"
                              "click MoreGamesButton\nadvance 0.1\nwait-network 5\nadvance 0.1\ndump\n"
                              "click GameButton1\nadvance 0.1\ndump\n",
                              scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 3U) << run.out;

  const json& home = run.dumps[0];
  EXPECT_TRUE(home["moreGames"]["ready"]);
  EXPECT_TRUE(home["moreGames"]["entries"].empty()) << "nothing is laid out before the screen opens";
  EXPECT_EQ(Lines(home, "server request for moregames"), 1);
  EXPECT_EQ(Lines(home, "More Games Refreshed."), 1);

  const json& open = run.dumps[1];
  const json& screens = open["screens"];
  EXPECT_NE(std::find(screens.begin(), screens.end(), "MoreGamesCanvas"), screens.end()) << screens;
  EXPECT_EQ(open["moreGames"]["height"], 420);
  // Two columns at x -80 and 80, with rows 175 apart. Game 2 is left out, so place and game number
  // part after index 1: index 2 holds Game 3 and index 3 holds Game 4.
  const json expected = json::parse(R"([
      {"index": 0, "name": "Game 0", "x": -80, "y": 0, "icon": true},
      {"index": 1, "name": "Game 1", "x": 80, "y": 0, "icon": true},
      {"index": 2, "name": "Game 3", "x": -80, "y": -175, "icon": true},
      {"index": 3, "name": "Game 4", "x": 80, "y": -175, "icon": false}])");
  EXPECT_EQ(open["moreGames"]["entries"], expected);
  // The log counts icons by place in the list, so Game 4's picture is icon 3 here.
  EXPECT_EQ(Lines(open, "More games icon 3 not shown: the image is 100000 x 100000 pixels"), 1);

  const json& tapped = run.dumps[2];
  EXPECT_EQ(tapped["opened"],
            json::array({"https://play.google.com/store/apps/details?id=com.vortany.game1"}));
  const json& sounds = tapped["sounds"];
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "butonClick"), sounds.end());
}

// A second start within three days reads the cache and asks the server for nothing: the button
// and the list are there without the list's server.
TEST(MoreGamesScenarioTest, ACachedListNeedsNoServerAtTheNextStart) {
  TempDir scratch;
  {
    // The inner block destroys the first server before the second start, so nothing can be
    // answered from it by then.
    LocalHttpServer server;
    ASSERT_TRUE(server.Ok());
    testing_support::ServeGames(server, 2);
    const GameRun first =
        RunGame(Args(scratch, server), "advance 0.1\nwait-network 5\nadvance 0.1\n", scratch);
    ASSERT_EQ(first.status, 0) << first.err;
  }
  // No routes are set: this server is there to count requests, and the list can come only from
  // what the first run stored in `scratch`.
  LocalHttpServer silent;
  const GameRun second =
      RunGame(Args(scratch, silent), "advance 2.6\nclick MoreGamesButton\nadvance 0.1\ndump\n", scratch);
  ASSERT_EQ(second.status, 0) << second.err;
  ASSERT_EQ(second.dumps.size(), 1U);
  EXPECT_TRUE(second.dumps[0]["moreGames"]["ready"]);
  EXPECT_EQ(Lines(second.dumps[0], "server request for moregames"), 0);
  EXPECT_EQ(silent.Requests(std::string(brikora::DataManager::kApiPath)), 0);
  const json& entries = second.dumps[0]["moreGames"]["entries"];
  ASSERT_EQ(entries.size(), 2U) << "the button was there and opened the screen";
  EXPECT_EQ(entries[1]["name"], "Game 1");
}

}  // namespace
