#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

// Taps, purchases, balls bouncing long enough to clear levels, a trip to the background and the
// store page: most of what draws on the random source and the clocks.
constexpr const char* kScript =
    "advance 2\n"
    "tap-object targetBall3\n"
    "advance 0.5\n"
    "grant bank 5000\n"
    "upgrade 1\n"
    "upgrade 2\n"
    "advance 20\n"
    "dump\n"
    "collect\n"
    "upgrade 0\n"
    "click SettingsButton\n"
    "advance 0.5\n"
    "click RateButton\n"
    "background\n"
    "advance 1\n"
    "foreground\n"
    "advance 30\n"
    "dump\n";

GameRun Play(const std::string& seed) {
  TempDir scratch;
  return RunGame(
      {"--seed", seed, "--clock", "2026-03-01T10:00:00", "--data-dir", (scratch / "data").string()}, kScript,
      scratch);
}

TEST(ReproducibleRunTest, TheSameSeedAndScriptGiveTheSameDumps) {
  const GameRun first = Play("9");
  const GameRun second = Play("9");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  ASSERT_EQ(first.dumps.size(), 2U);
  ASSERT_EQ(first.dumps.size(), second.dumps.size());
  for (std::size_t i = 0; i < first.dumps.size(); ++i) {
    EXPECT_EQ(first.dumps[i].dump(), second.dumps[i].dump()) << "dump " << i;
  }
  EXPECT_GT(first.dumps[1]["level"].get<int>(), 1) << "the run got somewhere";

  // Not vacuous: another seed lays the field out elsewhere.
  const GameRun other = Play("10");
  ASSERT_EQ(other.dumps.size(), 2U);
  EXPECT_NE(other.dumps[0]["bricks"], first.dumps[0]["bricks"]);
}

}  // namespace
