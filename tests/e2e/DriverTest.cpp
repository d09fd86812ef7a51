/*
 * Tests the script language that drives the game without a player. Scripts go to a real game
 * process, and the tests read its exit status, its error output and its JSON dumps. A bad line
 * must stop the run with status 2 and a message giving its line number, yet what was done before
 * it must be saved. The last test follows purchases through to prices, bank and sounds.
 */
#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

// A fixed seed and clock make the runs repeatable.
const std::vector<std::string> kFixedRun = {"--seed", "5", "--clock", "2026-03-01T10:00:00"};

// Calls with the same folder give runs that share one store, which is how a later run sees what an
// earlier one saved.
std::vector<std::string> Args(const TempDir& data) {
  std::vector<std::string> args = kFixedRun;
  args.push_back("--data-dir");
  args.push_back(data.Path().string());
  return args;
}

TEST(DriverTest, ABadLineEndsTheRunWithStatus2AfterACleanQuit) {
  TempDir data;
  const GameRun bad =
      RunGame(Args(data), "# money first\n\nadvance 1\ngrant bank 1234\nexplode now\ndump\n", data);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("error: line 5: unknown command: explode"), std::string::npos) << bad.err;
  EXPECT_TRUE(bad.dumps.empty()) << "nothing after the bad line runs";

  // A second process on the same folder shows that the bank was stored and not just held in
  // memory.
  const GameRun next = RunGame(Args(data), "advance 0.1\ndump\n", data);
  ASSERT_EQ(next.status, 0) << next.err;
  ASSERT_EQ(next.dumps.size(), 1U);
  EXPECT_EQ(next.dumps[0]["bank"], "1234") << "the grant was stored before the bad line";
}

struct BadLine {
  const char* script;
  const char* message;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.script; }

class DriverBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(DriverBadLineTest, IsReportedWithItsLineNumber) {
  TempDir data;
  const GameRun run = RunGame(Args(data), std::string("advance 0.1\n") + GetParam().script + "\n", data);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("error: line 2: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Number parsing is strict: a leading plus, trailing letters, an unfinished exponent, inf and nan
// are refused, though common parsers accept some of them. Most messages are given in part, since
// the test only searches for them. The upgrade cases differ: 26 is outside the range of items,
// while 2 is a real item the empty bank cannot pay for.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverBadLineTest,
    ::testing::Values(
        BadLine{"advance soon", "SECONDS is not a number"}, BadLine{"advance -1", "must not be negative"},
        BadLine{"tap 10", "usage: tap X Y"}, BadLine{"tap 10 2000", "off the screen"},
        BadLine{"tap-object nowhere", "no active object named nowhere"}, BadLine{"upgrade 26", "N must be 0"},
        BadLine{"upgrade 2", "does not cover item 2"}, BadLine{"grant bank -5", "must not be negative"},
        BadLine{"grant bank 12x", "not a whole number"},
        BadLine{"grant stars 5", "grant bank N | grant gems N"},
        BadLine{"grant bank -", "not a whole number"}, BadLine{"grant bank +5", "not a whole number"},
        BadLine{"grant bank 1e3", "not a whole number"},
        BadLine{"advance 1e12", "SECONDS must be at most 10000000"},
        BadLine{"advance 1e18", "SECONDS must be at most 10000000"},
        BadLine{"advance inf", "SECONDS is not a number"}, BadLine{"advance nan", "SECONDS is not a number"},
        BadLine{"advance -", "SECONDS is not a number"}, BadLine{"advance +1", "SECONDS is not a number"},
        BadLine{"advance 1e", "SECONDS is not a number"}, BadLine{"tap 1e300 5", "off the screen"},
        BadLine{"clock +later", "SECONDS is not a number"},
        BadLine{"clock 2026-13-01T00:00:00", "not a local time"}));

TEST(DriverTest, BuysCollectsAndReportsTheEconomy) {
  TempDir data;
  const GameRun run =
      RunGame(Args(data), "advance 0.5\ndump\ngrant bank 400\nupgrade 1\nupgrade 2\ncollect\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2U);
  const auto& after = run.dumps[1];
  EXPECT_EQ(after["bank"], "100") << "400 - 0 (ball 1) - 300 (ball 2)";
  // Index 0 is another item, so ball 1 is at index 1 and ball 2 at index 2. The costs below are
  // already the prices of the next upgrade: ball 2 took 300 and now asks 351.
  EXPECT_EQ(after["damages"][1], "1");
  EXPECT_EQ(after["damages"][2], "30");
  EXPECT_EQ(after["costs"][1], "11");
  EXPECT_EQ(after["costs"][2], "351");
  // One entry per item, which agrees with upgrade 26 being refused above.
  ASSERT_EQ(after["damages"].size(), 26U);
  ASSERT_EQ(after["costs"].size(), 26U);
  const auto& sounds = after["sounds"];
  // Each of the two upgrades plays its own buy sound. The collect shows only as one itemCollected,
  // since the bank is exactly what the purchases left.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "buy"), 2);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "itemCollected"), 1);
}

}  // namespace
