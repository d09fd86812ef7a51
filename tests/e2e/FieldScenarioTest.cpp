/*
 * Plays the brick field through the real game binary and judges it by the JSON dumps its scripts
 * ask for. Successive calls of Play with one TempDir act as launches by the same player, since the
 * store in that folder carries over from run to run. The first two tests use this to plan taps
 * from an earlier dump and to compare a field before and after a restart; the last follows a
 * bought ball through one long run.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

// Seed and start time are fixed, so each launch begins from the same inputs and the same clock
// reading.
std::vector<std::string> Args(const TempDir& data, const char* seed = "11") {
  return {"--seed", seed, "--clock", "2026-04-10T08:00:00", "--data-dir", data.Path().string()};
}

// Taps every living brick until it breaks: tap damage 1 and no booster, so life taps.
std::string BreakEveryBrick(const json& dump) {
  // The whole script is written before the game starts, so the dump has to come from an earlier
  // run whose field the next launch restores under the same names. Ten bricks of life 7 give 70
  // taps, each followed by 0.02 s.
  std::string script;
  for (const auto& brick : dump["bricks"]) {
    const int life = std::stoi(brick["life"].get<std::string>());
    for (int i = 0; i < life; ++i) {
      script += "tap-object " + brick["name"].get<std::string>() + "\nadvance 0.02\n";
    }
  }
  return script;
}

// EXPECT is used because a gtest ASSERT can't return from a function with a result; callers
// therefore check the number of dumps before indexing them.
GameRun Play(const TempDir& data, const std::string& script) {
  GameRun run = RunGame(Args(data), script, data);
  EXPECT_EQ(run.status, 0) << run.err;
  return run;
}

TEST(FieldScenarioTest, AFirstLaunchReachesLevel2ByTapping) {
  TempDir data;
  const GameRun first = Play(data, "advance 0.5\ndump\n");
  ASSERT_EQ(first.dumps.size(), 1U);
  const json& start = first.dumps[0];
  EXPECT_EQ(start["level"], 1);
  ASSERT_EQ(start["bricks"].size(), 10U);
  for (const auto& brick : start["bricks"]) {
    EXPECT_EQ(brick["life"], "7");
    EXPECT_TRUE(brick["visible"]);
  }
  EXPECT_TRUE(start["balls"].empty()) << "a new player owns no ball";

  const GameRun play = Play(
      data, std::string(testing_support::kPressPlay) + BreakEveryBrick(start) + "dump\nadvance 0.34\ndump\n");
  ASSERT_EQ(play.dumps.size(), 2U);
  const json& broken = play.dumps[0];
  // 10 bricks x 7 life = 70, at one point of damage per tap.
  EXPECT_EQ(broken["earned"], "70") << "every point of damage is earned";
  const json& next = play.dumps[1];
  EXPECT_EQ(next["level"], 2) << "the next level begins within 0.33 s";
  ASSERT_EQ(next["bricks"].size(), 10U);
  for (const auto& brick : next["bricks"]) EXPECT_EQ(brick["life"], "11");
  // A dump lists the sounds since the one before it, so this one was played within the last 0.34
  // s.
  const auto& sounds = next["sounds"];
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "teleport"), sounds.end());
}

TEST(FieldScenarioTest, ARestartRestoresTheSameBricksLivesAndLevel) {
  TempDir data;
  const GameRun first = Play(data, "advance 0.5\ndump\n");
  ASSERT_EQ(first.dumps.size(), 1U);
  const std::string brick0 = first.dumps[0]["bricks"][0]["name"];
  const std::string brick3 = first.dumps[0]["bricks"][3]["name"];
  // One tap on the first brick and two on the fourth: 7 - 1 = 6, 7 - 2 = 5, and 3 points earned in
  // total.
  const GameRun played =
      Play(data, std::string(testing_support::kPressPlay) + "advance 6\ntap-object " + brick0 +
                     "\nadvance 0.1\ntap-object " + brick3 + "\nadvance 0.1\ntap-object " + brick3 +
                     "\nadvance 0.1\ndump\nquit\n");
  ASSERT_EQ(played.dumps.size(), 1U);
  const json& before = played.dumps[0];

  const GameRun restarted = Play(data, "advance 0.1\ndump\n");
  ASSERT_EQ(restarted.dumps.size(), 1U);
  const json& after = restarted.dumps[0];
  EXPECT_EQ(after["level"], before["level"]);
  ASSERT_EQ(after["bricks"].size(), 10U);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Matching by index also requires the restored bricks to keep their order.
    EXPECT_EQ(after["bricks"][i]["life"], before["bricks"][i]["life"]);
    EXPECT_FLOAT_EQ(after["bricks"][i]["x"].get<float>(), before["bricks"][i]["x"].get<float>());
    EXPECT_FLOAT_EQ(after["bricks"][i]["y"].get<float>(), before["bricks"][i]["y"].get<float>());
  }
  EXPECT_EQ(before["bricks"][0]["life"], "6");
  EXPECT_EQ(before["bricks"][3]["life"], "5");
  EXPECT_EQ(after["collectible"], "3") << "the earned money was moved into the record at quit";
}

TEST(FieldScenarioTest, ABallBoughtWithUpgrade1BouncesForTenMinutesInsideTheField) {
  TempDir data;
  std::string script = "advance 0.5\nupgrade 1\n";
  for (int minute = 0; minute < 10; ++minute) {
    // 10 minutes x 12 steps of 5 s = 120 dumps, so the position is sampled every 5 s of game time.
    for (int i = 0; i < 12; ++i) script += "advance 5\ndump\n";
  }
  const GameRun run = Play(data, script);
  ASSERT_EQ(run.dumps.size(), 120U);
  for (const json& dump : run.dumps) {
    ASSERT_EQ(dump["balls"].size(), 1U);
    const json& ball = dump["balls"][0];
    EXPECT_EQ(ball["id"], 1);
    EXPECT_EQ(ball["damage"], "1");
    const float x = ball["x"];
    const float y = ball["y"];
    ASSERT_TRUE(x > -9.6F && x < 9.6F && y > -4.8F && y < 12.3F)
        << "the ball left the field at " << x << ", " << y;
  }
  // The script holds no tap, which leaves the ball as the source of the damage.
  EXPECT_GT(run.dumps.back()["level"].get<int>(), 1) << "the ball broke the first level's bricks on its own";
}

}  // namespace
