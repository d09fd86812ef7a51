/*
 * Runs the real game against a copy of its assets with one thing broken, and expects it to stop
 * before doing anything. Each case pairs a function that damages the copy with the text the game
 * must print. The single test body copies the assets, applies the damage, starts the game and then
 * checks its status, its error output and that no save file appeared.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

// A file that cannot be opened gives an empty string, which Replace then reports as text not
// found.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first match only. The assertion keeps a case from going on unnoticed with undamaged
// assets once the wording of an asset file changes.
void Replace(const std::filesystem::path& path, const std::string& from, const std::string& to) {
  std::string text = Slurp(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the new text is in the file
  // before the game starts.
  std::ofstream(path) << text;
}

struct Damage {
  const char* name;
  std::function<void(const std::filesystem::path& assets)> apply;
  const char* error;  // in standard error, after "error: <asset dir>/"
};

// GoogleTest finds this by argument type and shows the case's name instead of the raw bytes of the
// struct.
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class ContentErrorTest : public ::testing::TestWithParam<Damage> {};

// A copy of the game's assets, damaged one way: the game names the file and the field and stops
// with status 1 before it starts, instead of running half-dressed.
TEST_P(ContentErrorTest, StopsTheGameWithStatus1NamingFileAndField) {
  TempDir scratch;
  const std::filesystem::path assets = scratch / "assets";
  // The damage must hit a copy, as the source tree's assets serve the other cases too.
  // BRIKORA_SOURCE_DIR has to be a string literal for the two to join.
  std::filesystem::copy(BRIKORA_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  GetParam().apply(assets);
  const GameRun run = RunGame({"--asset-dir", assets.string(), "--data-dir", (scratch / "data").string()},
                              "advance 0.1\ndump\n", scratch);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
  EXPECT_TRUE(run.dumps.empty()) << "nothing ran";
  // The data folder is named on the command line, so a prefs.db there would mean the game got as
  // far as opening its store.
  EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "prefs.db")) << "no store was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Assets, ContentErrorTest,
    ::testing::Values(
        Damage{"MissingSounds", [](const auto& a) { std::filesystem::remove(a / "content/sounds.json"); },
               "content/sounds.json: is missing or cannot be read"},
        Damage{"NotJson",
               [](const auto& a) { Replace(a / "content/colours.json", "\"lava\": {", "\"lava\" {"); },
               "content/colours.json: line 14: syntax error"},
        Damage{"BadColour",
               [](const auto& a) {
                 // Valid JSON of the wrong type: a string where four numbers stood.
                 Replace(a / "content/colours.json", "\"full\": [1, 0, 0, 1]", "\"full\": \"red\"");
               },
               "content/colours.json: bricks.full: wants a colour"},
        Damage{"MissingRecipe",
               [](const auto& a) { Replace(a / "content/particles.json", "\"tapSparks\"", "\"tapSpark\""); },
               "content/particles.json: recipes.tapSparks: is missing"},
        Damage{"UnknownParticleSetting",
               [](const auto& a) {
                 // A misspelt key is an error in its own right and is not skipped as unknown.
                 Replace(a / "content/particles.json", "\"radius\": 0.05", "\"raduis\": 0.05");
               },
               "content/particles.json: recipes.destroyWave.raduis: is not a particle setting"},
        Damage{"MissingSound",
               [](const auto& a) { Replace(a / "content/sounds.json", "\"jump\"", "\"hop\""); },
               "content/sounds.json: sounds.jump: is missing"},
        Damage{"BadNote",
               [](const auto& a) {
                 // For a list the reported path includes the index of the entry, here notes[0].
                 Replace(a / "content/sounds.json", "\"wave\": \"saw\"", "\"wave\": \"sawtooth\"");
               },
               "content/sounds.json: sounds.electroShock.notes[0].wave: wants one of"},
        Damage{"MissingLayout", [](const auto& a) { std::filesystem::remove(a / "ui/IdleCanvas.xml"); },
               "ui/IdleCanvas.xml: is missing"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
