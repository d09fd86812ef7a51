#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"
#include "e2e/ThrowBallSave.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

std::vector<std::string> GemSaveArgs(const TempDir& data) {
  return {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

constexpr const char* kContinue = "advance 0.5\nstart throwball\nadvance 1\ndump\n";
// Straight up from the middle of the field, where the player stands.
constexpr const char* kThrowUp = "drag 270 650 270 850\n";

json GemsOf(const json& dump) { return dump["throwball"]["gems"]; }
json Gem(int row, int column, bool collected = false) {
  return json{{"collected", collected}, {"column", column}, {"row", row}};
}

// The gem pickups standing in a throw-ball game are part of it: a game continued at the next
// start has them where they stood, and one taken is taken for good, even when the game is left
// in the middle of the volley that took it (before the turn saved the field again).
TEST(ThrowBallGemSaveTest, AContinuedGameKeepsItsGemsAndATakenGemPaysOnce) {
  TempDir data;
  testing_support::SavedThrowBallGame saved;
  saved.grid = testing_support::OpenBrickGrid();
  saved.score = 4;
  saved.gemCells = {5 * 7 + 3, 2 * 7 + 6};
  testing_support::SaveThrowBallGame(data, GemSaveArgs(data), saved);

  const GameRun opened = RunGame(GemSaveArgs(data), std::string(kContinue) + "quit\n", data);
  ASSERT_EQ(opened.status, 0) << opened.err;
  ASSERT_EQ(opened.dumps.size(), 1U) << opened.err;
  EXPECT_EQ(opened.dumps[0]["gems"], 0);
  EXPECT_EQ(GemsOf(opened.dumps[0]), json::array({Gem(5, 3), Gem(2, 6)})) << opened.dumps[0]["throwball"];

  // The volley's first ball takes the gem in the middle column; the game is left at once.
  const GameRun taken =
      RunGame(GemSaveArgs(data), std::string(kContinue) + kThrowUp + "advance 1\ndump\nquit\n", data);
  ASSERT_EQ(taken.status, 0) << taken.err;
  ASSERT_EQ(taken.dumps.size(), 2U) << taken.err;
  const json& midVolley = taken.dumps[1];
  ASSERT_EQ(midVolley["gems"], 25) << midVolley["throwball"];
  EXPECT_EQ(midVolley["throwball"]["score"], 4) << "the turn is not over";

  const GameRun again = RunGame(GemSaveArgs(data), std::string(kContinue) + "quit\n", data);
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(again.dumps.size(), 1U) << again.err;
  EXPECT_EQ(again.dumps[0]["gems"], 25) << "paid once";
  EXPECT_EQ(GemsOf(again.dumps[0]), json::array({Gem(2, 6)})) << "the one not taken still stands";

  // A whole turn moves the gem left standing down a row, and the save keeps it there.
  const GameRun turn =
      RunGame(GemSaveArgs(data), std::string(kContinue) + kThrowUp + "advance 14\ndump\nquit\n", data);
  ASSERT_EQ(turn.status, 0) << turn.err;
  ASSERT_EQ(turn.dumps.size(), 2U) << turn.err;
  ASSERT_EQ(turn.dumps[1]["throwball"]["score"], 5) << turn.dumps[1]["throwball"];
  ASSERT_EQ(GemsOf(turn.dumps[1]), json::array({Gem(3, 6)})) << turn.dumps[1]["throwball"];
  const GameRun after = RunGame(GemSaveArgs(data), std::string(kContinue) + "quit\n", data);
  ASSERT_EQ(after.status, 0) << after.err;
  ASSERT_EQ(after.dumps.size(), 1U) << after.err;
  EXPECT_EQ(GemsOf(after.dumps[0]), json::array({Gem(3, 6)}));
  EXPECT_EQ(after.dumps[0]["gems"], 25);
}

}  // namespace
