/*
 * Runs the built program's simulate command as a separate process and judges it by exit status,
 * error text and the files it leaves. Simulate starts it, Rows reads the CSV back through
 * ParseRow, and Slurp fetches raw file contents for exact comparison. The tests cover repeatable
 * seeds, replay of a recorded run through the headless driver, money across an absence, starting
 * from a saved game, and refusal of bad options. Several work out the money independently from
 * other columns or from the game's own dump.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "economy/BigInteger.h"
#include "sim/SimRow.h"
#include "support/PngImage.h"

namespace {

using brikora::BigInteger;
using brikora::sim::SimRow;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunProgram;
using testing_support::TempDir;

// Binary mode keeps the bytes as they are, so equal strings mean equal files. A file that cannot
// be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

GameRun Simulate(std::vector<std::string> args, const TempDir& scratch) {
  // The program and its subcommand go in front, so callers pass just the options.
  args.insert(args.begin(), {BRIKORA_BINARY, "simulate"});
  return RunProgram(std::move(args), scratch);
}

// The rows of a CSV the simulator wrote, after checking its header.
std::vector<SimRow> Rows(const std::filesystem::path& path) {
  std::istringstream lines(Slurp(path));
  std::string line;
  std::getline(lines, line);
  // The header and row checks do not stop the test: a row that fails to parse is reported and left
  // out, which also shows up in the callers' row counts.
  EXPECT_EQ(line, brikora::sim::kCsvHeader);
  std::vector<SimRow> rows;
  while (std::getline(lines, line)) {
    auto row = brikora::sim::ParseRow(line);
    EXPECT_TRUE(row.has_value()) << line;
    if (row) rows.push_back(std::move(*row));
  }
  return rows;
}

// The shortest decimal that reads back as the same double is printed, so the program gets exactly
// 10.0 / 60.0 and not a rounded 0.17.
std::string TenMinutes() { return fmt::format("{}", 10.0 / 60.0); }

TEST(SimulateTest, TheSameSeedGivesTheSameCsvAndAnotherSeedAnother) {
  TempDir scratch;
  auto run = [&](const std::string& seed, const std::string& name) {
    // 0.1 hours is 6 minutes, and minute 0 has a row too, so each policy gives 7 rows.
    const GameRun result = Simulate(
        {"--policy", "greedy,tapper", "--hours", "0.1", "--seed", seed, "--csv", (scratch / name).string(),
         "--plot", (scratch / (name + ".png")).string(), "--plot-size", "800x600"},
        scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    return Slurp(scratch / name);
  };
  const std::string first = run("4", "a.csv");
  EXPECT_EQ(run("4", "b.csv"), first);
  EXPECT_NE(run("5", "c.csv"), first);

  const std::vector<SimRow> rows = Rows(scratch / "a.csv");
  ASSERT_EQ(rows.size(), 14U) << "minutes 0 to 6 of each policy";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Policies follow one another in the order asked for, so row 6 is greedy's last and row 13 is
    // the tapper's.
    EXPECT_EQ(rows[i].policy, i < 7 ? "greedy" : "tapper");
    EXPECT_EQ(rows[i].minute, static_cast<long long>(i % 7));
  }
  EXPECT_GT(rows[6].level, 1) << "six minutes of balls clear levels";
  EXPECT_GT(rows[6].ballsOwned, 1);
  EXPECT_GT(rows[13].level, rows[6].level) << "tapping adds to the balls";

  const testing_support::PngImage chart((scratch / "a.csv.png").string());
  ASSERT_TRUE(chart.Ok()) << chart.Error();
  EXPECT_EQ(chart.Width(), 800);
  EXPECT_EQ(chart.Height(), 600);
}

// The presses the simulator made, played again by the driver from a new game, end in the same
// game: the simulator plays the game itself, not a model of it.
TEST(SimulateTest, ARecordedRunPlaysTheSameThroughTheDriver) {
  struct Case {
    const char* policy;
    std::string hours;
  };
  for (const Case& c : {Case{"greedy", TenMinutes()}, Case{"tapper", "0.05"}, Case{"boosters", "0.05"}}) {
    SCOPED_TRACE(c.policy);
    TempDir scratch;
    const std::string record = (scratch / "record.txt").string();
    // No seed or clock is given here. The replay below names seed 1 and 08:00 on 2025-01-06, so
    // the simulator's defaults have to agree with those values.
    const GameRun simulated = Simulate({"--policy", c.policy, "--hours", c.hours, "--csv",
                                        (scratch / "run.csv").string(), "--record", record},
                                       scratch);
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    const std::string script = Slurp(record);
    const std::string mark = "# simulator dump: ";
    // The search runs from the end of the script to take the last dump, which describes the game
    // as the run left it.
    const std::size_t at = script.rfind(mark);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + mark.size();
    // The dump is the rest of that one line, so parsing stops at the next newline.
    json expected = json::parse(script.substr(from, script.find('\n', from) - from));
    // The leading newline makes this match a command at the start of a line. Without a purchase
    // the comparison below would prove much less.
    EXPECT_NE(script.find("\nupgrade "), std::string::npos) << "it bought something";

    const GameRun replayed =
        RunProgram({BRIKORA_BINARY, "--headless", "--seed", "1", "--clock", "2025-01-06T08:00:00", "--set",
                    "gamesServerUrl=", "--data-dir", (scratch / "replay").string(), "--script", record},
                   scratch);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    ASSERT_FALSE(replayed.dumps.empty());
    json actual = replayed.dumps.back();
    expected.erase("log");  // the driver's own run keeps the log in memory; the simulator does not
    actual.erase("log");
    EXPECT_EQ(actual, expected) << "bricks, balls, money and screens alike";

    const std::vector<SimRow> rows = Rows(scratch / "run.csv");
    ASSERT_FALSE(rows.empty());
    // The CSV is tied to the game as well: its last row must show the level and bank that the
    // replayed game reports.
    EXPECT_EQ(rows.back().level, actual["level"].get<int>());
    EXPECT_EQ(rows.back().bank.ToString(), actual["bank"].get<std::string>());
  }
}

TEST(SimulateTest, TheRowsOfAnAbsenceAreMissingAndItsIdleMoneyIsPaidOnReturn) {
  TempDir scratch;
  // From 08:00; away from 08:30 to 09:00. The idle player's one ball is worth 2 a second away.
  const GameRun run = Simulate({"--policy", "idle", "--hours", "1.05", "--absences", "08:30-09:00 daily",
                                "--csv", (scratch / "run.csv").string()},
                               scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<SimRow> rows = Rows(scratch / "run.csv");
  // The map points into rows, so rows must stay unchanged while it is in use.
  std::map<long long, const SimRow*> byMinute;
  for (const SimRow& row : rows) byMinute[row.minute] = &row;
  // 1.05 hours is 63 minutes. The rows at minutes 30 and 60, the edges of the absence, are still
  // written; 31 to 59 are not.
  for (long long m = 0; m <= 63; ++m) {
    EXPECT_EQ(byMinute.count(m), m > 30 && m < 60 ? 0U : 1U) << "minute " << m;
  }
  // This has to stop the test, because indexing the map with a missing minute would insert a null
  // pointer that is then dereferenced.
  ASSERT_TRUE(byMinute.count(30) && byMinute.count(60) && byMinute.count(61));
  // All money as it was before the x10 of collecting: it grows by what was earned, plus the
  // idle money taken.
  auto held = [](const SimRow& row) { return row.bank / BigInteger(10) + row.collectible; };
  // From minute 30 to 61 the player is present for two rows' worth of earning, 60 and 61, and away
  // for 1800 s at 2 a second, which adds 3600.
  const BigInteger grown = held(*byMinute[61]) - held(*byMinute[30]);
  EXPECT_EQ(grown.ToString(),
            (byMinute[60]->moneyPerMinute + byMinute[61]->moneyPerMinute + BigInteger(2 * 1800)).ToString());
}

TEST(SimulateTest, ASavedGameIsPlayedFromACopyAndNeverWritten) {
  TempDir scratch;
  const std::string saved = (scratch / "saved").string();
  // Saved weeks before the simulator's usual start: a run that did not start the clock at the
  // last play would pay seven days of idle money at once.
  const GameRun made =
      testing_support::RunGame({"--seed", "3", "--clock", "2024-12-01T10:00:00", "--data-dir", saved},
                               std::string(testing_support::kPressPlay) +
                                   "grant bank 100000\nupgrade 1\nupgrade 2\nadvance 90\ndump\nquit\n",
                               scratch);
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.dumps.size(), 1U);
  // Keying by path and holding the whole contents means that an added, removed or altered file in
  // the folder makes two snapshots differ.
  auto files = [&saved] {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(saved)) {
      contents[entry.path().string()] = Slurp(entry.path());
    }
    return contents;
  };
  const std::map<std::string, std::string> before = files();

  const GameRun run = Simulate(
      {"--from", saved, "--policy", "idle", "--hours", "0.05", "--csv", (scratch / "run.csv").string()},
      scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(files() == before) << "the saved game's folder is as it was";

  const std::vector<SimRow> rows = Rows(scratch / "run.csv");
  // 0.05 hours is 3 minutes, which gives rows 0 to 3.
  ASSERT_EQ(rows.size(), 4U);
  const json& last = made.dumps[0];
  EXPECT_EQ(rows[0].bank.ToString(), last["bank"].get<std::string>());
  // The first row comes once the field is up, a second or so after the saved game's.
  EXPECT_GE(rows[0].collectible, BigInteger(last["collectible"].get<std::string>()) +
                                     BigInteger(last["earned"].get<std::string>()));
  // The two upgrades bought before saving were balls 1 and 2.
  EXPECT_EQ(rows[0].ballsOwned, 2);
  EXPECT_GE(rows[0].level, last["level"].get<int>());
  // The idle player buys nothing more: all its money, before the x10 of collecting, grows by
  // exactly what was earned, so no idle money was paid.
  auto held = [](const SimRow& row) { return row.bank / BigInteger(10) + row.collectible; };
  BigInteger earned;
  // A row's moneyPerMinute covers the minute that ends at that row, so row 0 is left out: its
  // earnings are already part of the starting amount.
  for (std::size_t i = 1; i < rows.size(); ++i) earned += rows[i].moneyPerMinute;
  EXPECT_EQ(held(rows.back()) - held(rows[0]), earned);
}

TEST(SimulateTest, BadOptionsStopBeforeAnythingRunsWithOneError) {
  TempDir scratch;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 stands for options that are wrong in themselves, status 1 for paths that cannot be
  // used as asked.
  const std::vector<Case> cases = {
      {{"--policy", "greedy,lazy"}, 2, "no policy is named \"lazy\""},
      {{"--policy", "greedy,greedy"}, 2, "named twice"},
      {{"--hours", "-1"}, 2, "--hours must be 0 or more"},
      {{"--taps", "-2"}, 2, "--taps must be"},
      {{"--absences", "23:00-07:00 weekly"}, 2, "--absences"},
      {{"--clock", "tomorrow"}, 2, "--clock"},
      {{"--plot", (scratch / "chart.bmp").string()}, 2, ".png or .svg"},
      {{"--plot-size", "10x10"}, 2, "--plot-size"},
      {{"--record", (scratch / "r.txt").string(), "--policy", "idle,greedy"}, 2, "one policy"},
      {{"--csv", (scratch / "no" / "such" / "run.csv").string()}, 1, "cannot write"},
      {{"--csv", scratch.Path().string()}, 1, "it is a folder"},
      {{"--plot", (scratch / "no" / "chart.png").string()}, 1, "cannot write"},
      {{"--from", (scratch / "nothing").string()}, 1, "is not a folder"},
      {{"--from", scratch.Path().string()}, 1, "no saved game"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Long enough that a run which started anyway would hit the test's time-out.
    if (std::find(args.begin(), args.end(), "--hours") == args.end()) {
      args.insert(args.end(), {"--hours", "5000"});
    }
    // The scratch folder is shared by all cases, and the last of them relies on it holding no
    // saved game.
    const GameRun run = Simulate(args, scratch);
    const std::string shown = fmt::format("{}", fmt::join(c.args, " "));
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_TRUE(run.err.starts_with("error: ")) << shown << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << ": " << run.err;
    // Exactly one newline means one line of error, with no usage text or second complaint after
    // it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << shown;
  }
  // The record path in that case could have been written; the run was refused for naming two
  // policies, and that must happen before the file is created.
  EXPECT_FALSE(std::filesystem::exists(scratch / "r.txt")) << "nothing was written";
  // Driver options placed before the subcommand must be refused as well, not silently dropped.
  const GameRun mixed = RunProgram({BRIKORA_BINARY, "--headless", "simulate"}, scratch);
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.err.find("does not go with simulate"), std::string::npos) << mixed.err;
}

}  // namespace
