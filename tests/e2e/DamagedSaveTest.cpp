/*
 * Proves that one damaged record in the preference store costs the player that record alone. Each
 * test plays a first run of the real game, overwrites one key through Damage once that process has
 * ended, then starts the game again on the same data folder and reads the recovered state from its
 * dump. The two cases mirror each other: a broken field with money to keep, then a broken economy
 * with a field to keep.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::Logged;
using testing_support::RunGame;
using testing_support::TempDir;

// Rewrites one stored value the way a half-written file or a hand edit would leave it.
void Damage(const TempDir& data, const std::string& key, const std::string& text) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  auto store = engine::SqlitePrefStore::Open(data / "prefs.db", log);
  // An ASSERT here returns from Damage alone; the calling test is marked failed but runs on.
  ASSERT_NE(store, nullptr);
  store->SetString(key, text);
  store->Flush();
}

TEST(DamagedSaveTest, AnUnreadableFieldStartsAfreshAndKeepsTheMoney) {
  TempDir data;
  const std::vector<std::string> args = {"--seed", "3", "--data-dir", data.Path().string()};
  const GameRun first = RunGame(args, "advance 0.5\ngrant bank 777\ngrant gems 5\nadvance 0.1\n", data);
  ASSERT_EQ(first.status, 0) << first.err;
  Damage(data, "LastSavedLevel", "<?xml version=\"1.0\"?><TargetBallLevel><Score>12</Sc");

  const GameRun after = RunGame(args, "advance 0.5\ndump\n", data);
  ASSERT_EQ(after.status, 0) << after.err;
  ASSERT_EQ(after.dumps.size(), 1U);
  const json& state = after.dumps[0];
  EXPECT_TRUE(Logged(state, "LastSavedLevel")) << "one line names the damaged key";
  EXPECT_EQ(state["level"], 1) << "a new field from level 1";
  EXPECT_EQ(state["bricks"].size(), 10U);
  EXPECT_EQ(state["bank"], "777") << "the economy record is untouched";
  EXPECT_EQ(state["gems"], 5);

  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  auto store = engine::SqlitePrefStore::Open(data / "prefs.db", log);
  ASSERT_NE(store, nullptr);
  // A missing key turns into an empty string, so a run that kept no copy fails this comparison.
  EXPECT_EQ(store->GetString("LastSavedLevel.corrupt").value_or(""),
            "<?xml version=\"1.0\"?><TargetBallLevel><Score>12</Sc")
      << "the damaged text is kept aside";
}

TEST(DamagedSaveTest, AnUnreadableEconomyKeepsTheField) {
  TempDir data;
  const std::vector<std::string> args = {"--seed", "3", "--data-dir", data.Path().string()};
  // Play is pressed first because the field takes taps once the home screen has gone. One tap
  // brings targetBall3 from life 7 to 6, which a freshly made level 1 field would not show.
  const GameRun first = RunGame(
      args, std::string(testing_support::kPressPlay) + "dump\ntap-object targetBall3\nadvance 0.1\nquit\n",
      data);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 1U);
  Damage(data, "EcoPack", "not a record at all");

  const GameRun after = RunGame(args, "advance 0.5\ndump\n", data);
  ASSERT_EQ(after.status, 0) << after.err;
  ASSERT_EQ(after.dumps.size(), 1U);
  const json& state = after.dumps[0];
  EXPECT_TRUE(Logged(state, "EcoPack"));
  EXPECT_EQ(state["bank"], "0");
  EXPECT_EQ(state["damages"][0], "1") << "a new economy record";
  const auto& bricks = state["bricks"];
  const auto brick =
      std::find_if(bricks.begin(), bricks.end(), [](const json& b) { return b["name"] == "targetBall3"; });
  // Ends the test before the dereference below if the field has no such brick.
  ASSERT_NE(brick, bricks.end());
  EXPECT_EQ((*brick)["life"], "6") << "the saved field is untouched";
}

}  // namespace
