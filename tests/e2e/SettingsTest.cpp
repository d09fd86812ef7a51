/*
 * Runs the game with a script that opens the store page, then checks which address it used. Each
 * test has its own scratch directory for the player's config folder and the data folder, so no
 * settings carry over between tests. Settings files must be written before the run that should
 * read them.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::ConfigHome;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

// Opens the store page the way a player does: the Settings tab's "Rate us".
constexpr const char* kRateScript = "advance 1\nclick SettingsButton\nadvance 0.5\nclick RateButton\ndump\n";

std::filesystem::path PlayerConfigDir(const TempDir& scratch) {
  return std::filesystem::path(ConfigHome(scratch)) / "brikora";
}

void WritePlayerSettings(const TempDir& scratch, const std::string& text) {
  // An ofstream creates a file but not its folders, so the folder has to exist before the write
  // below.
  std::filesystem::create_directories(PlayerConfigDir(scratch));
  std::ofstream(PlayerConfigDir(scratch) / "settings.json") << text;
}

std::vector<std::string> Args(const TempDir& scratch, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--seed", "3", "--data-dir", (scratch / "data").string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Gives the address only when there is exactly one dump with exactly one opened page. Anything
// else gives the bracketed text, so a test fails on a readable mismatch instead of indexing an
// empty list.
std::string OpenedStorePage(const GameRun& run) {
  if (run.dumps.size() != 1 || run.dumps[0]["opened"].size() != 1) return "(nothing opened)";
  return run.dumps[0]["opened"][0].get<std::string>();
}

TEST(SettingsTest, WithoutAFileTheDefaultsRunAndTheExampleIsWritten) {
  TempDir scratch;
  const GameRun run = RunGame(Args(scratch), kRateScript, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(OpenedStorePage(run), "https://play.google.com/store/apps/details?id=com.vortany.brikora");
  EXPECT_TRUE(std::filesystem::exists(PlayerConfigDir(scratch) / "settings.example.json"));
  EXPECT_FALSE(std::filesystem::exists(PlayerConfigDir(scratch) / "settings.json"));
}

TEST(SettingsTest, TheStorePageComesFromTheFileThenConfigThenSet) {
  TempDir scratch;
  WritePlayerSettings(scratch, R"({"storeWebUrl": "https://players.test/{0}"})");
  EXPECT_EQ(OpenedStorePage(RunGame(Args(scratch), kRateScript, scratch)),
            "https://players.test/com.vortany.brikora");

  // The player's file written above is still in place, so this run shows --config winning over it,
  // and the last run shows --set winning over both.
  std::ofstream(scratch / "named.json") << R"({"storeWebUrl": "https://named.test/?app={0}"})";
  const std::string named = (scratch / "named.json").string();
  EXPECT_EQ(OpenedStorePage(RunGame(Args(scratch, {"--config", named}), kRateScript, scratch)),
            "https://named.test/?app=com.vortany.brikora");

  EXPECT_EQ(
      OpenedStorePage(RunGame(Args(scratch, {"--config", named, "--set", "storeWebUrl=https://set.test/{0}"}),
                              kRateScript, scratch)),
      "https://set.test/com.vortany.brikora");
}

TEST(SettingsTest, AMalformedPlayersFileIsReportedAndTheGameStartsWithTheDefaults) {
  TempDir scratch;
  WritePlayerSettings(scratch, "{\n  \"storeWebUrl\": \"https://players.test/{0}\"\n  \"shareUrl\": 5\n}\n");
  const GameRun run = RunGame(Args(scratch), kRateScript, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("settings.json: line 3"), std::string::npos) << run.err;
  EXPECT_EQ(OpenedStorePage(run), "https://play.google.com/store/apps/details?id=com.vortany.brikora");
}

}  // namespace
