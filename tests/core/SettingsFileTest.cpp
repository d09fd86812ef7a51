/*
 * Settings are built in layers, which these tests check one by one: defaults, then the player's
 * settings.json or a named config file in its place, then KEY=VALUE overrides. The fixture gives
 * each test a temporary folder and a capturing log, and its Load hands the folder path and the log
 * to LoadSettings. Faults in the player's file are logged and leave exit status 0, whereas faults
 * in a named file or an override give a nonzero status and an error text. The last test stands
 * apart from the fixture and checks how environment variables choose the default folder.
 */
#include "core/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using brikora::LoadSettings;
using brikora::Settings;
using brikora::SettingsLoad;
using brikora::SettingsSources;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// A file that cannot be opened gives an empty string and no error. Parsing that as JSON throws, so
// a missing example still fails the test that reads it.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // With no arguments this is a plain start: an empty configFile means that none was named, so the
  // player's file in `config` is the one to be read.
  SettingsLoad Load(std::string configFile = {}, std::vector<std::string> overrides = {}) {
    return LoadSettings(SettingsSources{config.string(), std::move(configFile), std::move(overrides)}, log);
  }
  // The folder is made first because an ofstream does not create one. The temporary stream closes
  // at the end of its statement, so the text is on disk before Load runs.
  void WritePlayerFile(const std::string& text) {
    std::filesystem::create_directories(config);
    std::ofstream(config / "settings.json") << text;
  }
  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }

  // Members are initialised in order of declaration, so `dir` has to stay above `config`, which is
  // built from it.
  TempDir dir;
  std::filesystem::path config = dir / "brikora";
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
};

TEST_F(SettingsFileTest, NoFileGivesEveryDefaultAndWritesTheExample) {
  // Nothing has created the config folder yet, so loading must do that before it can write the
  // example.
  const SettingsLoad load = Load();
  EXPECT_EQ(load.exitStatus, 0);
  EXPECT_EQ(load.settings.storeWebUrl, Settings{}.storeWebUrl);
  EXPECT_FALSE(std::filesystem::exists(config / "settings.json"))
      << "the player's file is never made for them";

  const auto example = nlohmann::json::parse(Slurp(config / "settings.example.json"));
  // Both sides are compared as parsed JSON, so spacing and key order do not matter here.
  EXPECT_EQ(example, nlohmann::json::parse(brikora::SettingsFileText(Settings{})));
  // The comparison above takes both sides from the same defaults and would not notice a key
  // missing from SettingsFileText, so the names are spelled out.
  for (const char* key : {"timeServerHost", "timeServerPort", "gamesServerUrl", "storeWebUrl", "shareUrl",
                          "endlessLeaderboardId", "levelsLeaderboardId"}) {
    EXPECT_TRUE(example.contains(key)) << key;
  }
  EXPECT_EQ(example["timeServerPort"], 123);
}

TEST_F(SettingsFileTest, TheExampleIsMendedButThePlayersFileIsOnlyRead) {
  // Only one key is given, and the bytes are compared at the end, so filling in the other keys or
  // laying the text out afresh would show.
  const std::string players = "{\"timeServerHost\": \"time.test\"}\n";
  WritePlayerFile(players);
  // This is not valid JSON, so the example has to be replaced as a whole, and its state must not
  // disturb the settings that are loaded.
  std::ofstream(config / "settings.example.json") << "{ edited by hand";
  const SettingsLoad load = Load();
  EXPECT_EQ(load.settings.timeServerHost, "time.test");
  EXPECT_EQ(Slurp(config / "settings.example.json"), brikora::SettingsFileText(Settings{}));
  EXPECT_EQ(Slurp(config / "settings.json"), players);
}

TEST_F(SettingsFileTest, ThePlayersFileOverridesOnlyTheKeysItHas) {
  WritePlayerFile(R"({"storeWebUrl": "https://shop.test/{0}", "timeServerPort": 1123})");
  const SettingsLoad load = Load();
  EXPECT_EQ(load.exitStatus, 0);
  EXPECT_EQ(load.settings.storeWebUrl, "https://shop.test/{0}");
  EXPECT_EQ(load.settings.timeServerPort, 1123);
  EXPECT_EQ(load.settings.timeServerHost, Settings{}.timeServerHost);
}

struct BadPlayerFile {
  const char* text;
  // Either a line number, a part of the message or both, depending on the case.
  const char* logged;  // in the one log line, besides the file name
};

// Readable in test listings instead of a byte dump.
void PrintTo(const BadPlayerFile& c, std::ostream* os) { *os << c.text; }

// WithParamInterface adds GetParam to the existing fixture, so these tests keep its folder, log
// and helpers.
class MalformedPlayerFileTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<BadPlayerFile> {};

TEST_P(MalformedPlayerFileTest, IsOneLogLineNamingTheLineAndEveryDefault) {
  WritePlayerFile(GetParam().text);
  const SettingsLoad load = Load();
  EXPECT_EQ(load.exitStatus, 0) << "the game still starts";
  // Where a case sets the host, the value is valid and stands before the fault. Applying keys
  // while reading would leave "time.test" here; the file has to be checked whole before any of it
  // counts.
  EXPECT_EQ(load.settings.timeServerHost, Settings{}.timeServerHost) << "no half-read file";
  EXPECT_EQ(load.settings.timeServerPort, Settings{}.timeServerPort);
  const auto lines = log.TakeCaptured();
  // Exactly one line also means that writing the example file on the same start logs nothing.
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_NE(lines[0].find((config / "settings.json").string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().logged), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("using the defaults"), std::string::npos) << lines[0];
}

// Faults of value must name their line just as syntax errors do. 70000 is above the highest port,
// 65535, and 1e400 is well-formed JSON but beyond the range of a double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedPlayerFileTest,
    ::testing::Values(
        BadPlayerFile{"{\n  \"timeServerHost\": \"time.test\",\n  \"timeServerPort\": 1123,,\n}", "line 3"},
        BadPlayerFile{"{\n  \"timeServerHost\": \"time.test\",\n  \"timeServerPort\": \"123\"\n}",
                      "line 3: \"timeServerPort\" wants a port"},
        BadPlayerFile{"{\"timeServerHost\": \"time.test\", \"timeServerPort\": 70000}", "wants a port"},
        BadPlayerFile{"{\"timeServerHost\": \"time.test\",\n\"storeWebUrl\": \"file:///x/{0}\"}",
                      "line 2: \"storeWebUrl\" wants an http"},
        BadPlayerFile{"[\"timeServerHost\"]", "one JSON object"}, BadPlayerFile{"", "line 1"},
        BadPlayerFile{"{\n  \"timeServerHost\": \"time.test\",\n  \"timeServerPort\": 1e400\n}",
                      "line 3: a number out of range"}));

TEST_F(SettingsFileTest, AnUnknownKeyInThePlayersFileIsSkippedWithALogLine) {
  // The misspelt key is deliberate. In the player's file it costs one log line and the other keys
  // still apply, while the same mistake in a named config file ends with status 2.
  WritePlayerFile("{\"timeServerHost\": \"time.test\",\n \"tiemServerPort\": 9}");
  const SettingsLoad load = Load();
  EXPECT_EQ(load.exitStatus, 0);
  EXPECT_EQ(load.settings.timeServerHost, "time.test");
  EXPECT_TRUE(Logged("\"tiemServerPort\" is not a setting, skipped"));
}

TEST_F(SettingsFileTest, AConfigFileReplacesThePlayersFileAndSetsComeLast) {
  WritePlayerFile(R"({"timeServerHost": "players.test", "shareUrl": "https://share.test/"})");
  std::ofstream(dir / "other.json") << R"({"timeServerHost": "other.test", "levelsLeaderboardId": "lv"})";
  // The leaderboard id is in both sources, "lv" in the file and "set" in the override, so the
  // result shows which is applied last.
  const SettingsLoad load =
      Load((dir / "other.json").string(), {"levelsLeaderboardId=set", "timeServerPort=4123"});
  ASSERT_EQ(load.exitStatus, 0) << load.error;
  EXPECT_EQ(load.settings.timeServerHost, "other.test");
  EXPECT_EQ(load.settings.shareUrl, Settings{}.shareUrl) << "the player's file is not read under --config";
  EXPECT_EQ(load.settings.levelsLeaderboardId, "set");
  EXPECT_EQ(load.settings.timeServerPort, 4123);
}

TEST_F(SettingsFileTest, ASetValueMayHoldAnEqualsSign) {
  // Only the first equals sign separates key from value; the later ones, in "?id={0}" and "a=b",
  // belong to the address.
  const SettingsLoad load = Load({}, {"storeWebUrl=https://shop.test/?id={0}&a=b"});
  ASSERT_EQ(load.exitStatus, 0) << load.error;
  EXPECT_EQ(load.settings.storeWebUrl, "https://shop.test/?id={0}&a=b");
}

TEST_F(SettingsFileTest, NoGamesServerTurnsTheMoreGamesListOffAndOnlyThatKeyMayBeEmpty) {
  // Nothing after the equals sign is a value of its own, the empty string, and not a malformed
  // override.
  const SettingsLoad off = Load({}, {"gamesServerUrl="});
  ASSERT_EQ(off.exitStatus, 0) << off.error;
  EXPECT_EQ(off.settings.gamesServerUrl, "");
  EXPECT_EQ(Load({}, {"gamesServerUrl=ftp://games.test"}).exitStatus, 2);
  EXPECT_EQ(Load({}, {"storeWebUrl="}).exitStatus, 2);
}

struct BadCommandLine {
  const char* configText;  // written to the --config file; nullptr: the file does not exist
  const char* set;         // one --set, or nullptr
  // 1 for a file that cannot be read, 2 for text or an override that is refused.
  int status;
  const char* error;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
  *os << (c.set != nullptr ? c.set : (c.configText != nullptr ? c.configText : "no file"));
}

class BadCommandLineSettingsTest : public SettingsFileTest,
                                   public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(BadCommandLineSettingsTest, EndsTheRunWithItsStatusAndMessage) {
  const BadCommandLine& c = GetParam();
  std::string configFile;
  // With neither text nor override the file is named but never written, which is the unreadable
  // case. An override without text would run with no config file at all.
  if (c.configText != nullptr || c.set == nullptr) configFile = (dir / "named.json").string();
  if (c.configText != nullptr) std::ofstream(configFile) << c.configText;
  std::vector<std::string> overrides;
  if (c.set != nullptr) overrides.emplace_back(c.set);
  const SettingsLoad load = Load(configFile, overrides);
  EXPECT_EQ(load.exitStatus, c.status);
  EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
}

// The override cases use "{}", a valid file that sets nothing, so the override is the only
// possible fault. "12x" shows that a number followed by other text is not cut down to 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineSettingsTest,
    ::testing::Values(BadCommandLine{nullptr, nullptr, 1, "cannot read the settings file"},
                      BadCommandLine{"{\n\"shareUrl\": }", nullptr, 2, "named.json: line 2"},
                      BadCommandLine{"{\"shareUrl\": \"https://s.test\",\n \"colour\": 1}", nullptr, 2,
                                     "line 2: \"colour\" is not a setting"},
                      BadCommandLine{"{}", "colour=red", 2, "--set colour=red: \"colour\" is not a setting"},
                      BadCommandLine{"{}", "timeServerPort=12x", 2, "wants a port number"},
                      BadCommandLine{"{}", "timeServerPort=0", 2, "wants a port number"},
                      BadCommandLine{"{}", "storeWebUrl=javascript:x", 2, "wants an http"},
                      BadCommandLine{"{}", "timeServerHost", 2, "wants KEY=VALUE"}));

TEST_F(SettingsFileTest, AConfigFolderThatCannotBeMadeOnlyCostsTheExample) {
  // A plain file at the folder's path makes creating the folder fail, and with it writing the
  // example, without depending on file permissions.
  std::ofstream(config) << "a file where the folder should be";
  const SettingsLoad load = Load();
  EXPECT_EQ(load.exitStatus, 0);
  EXPECT_EQ(load.settings.storeWebUrl, Settings{}.storeWebUrl);
  EXPECT_TRUE(Logged("cannot write"));
}

TEST(SettingsConfigDirTest, FollowsXdgConfigHomeThenHome) {
  {
    // The inner block ends this override before the next one for the same variable begins.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(brikora::DefaultConfigDir(), "/xdg/config/brikora");
  }
  // XDG paths have to be absolute, so the choice falls to HOME with ".config" added.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  ScopedEnv home("HOME", "/home/player");
  EXPECT_EQ(brikora::DefaultConfigDir(), "/home/player/.config/brikora")
      << "a relative XDG folder is ignored";
}

}  // namespace
