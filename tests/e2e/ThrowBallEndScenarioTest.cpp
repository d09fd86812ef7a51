#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "e2e/GameProcess.h"
#include "e2e/ThrowBallSave.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

constexpr const char* kShareUrl = "https://example.org/brikora";

std::vector<std::string> Args(const TempDir& data) {
  return {"--seed",     "5",
          "--clock",    "2026-07-01T12:00:00",
          "--data-dir", data.Path().string(),
          "--set",      std::string("shareUrl=") + kShareUrl};
}

using SavedGame = testing_support::SavedThrowBallGame;

void Save(const TempDir& data, const SavedGame& game) {
  testing_support::SaveThrowBallGame(data, Args(data), game);
}

// The score that completes a numbered level, as the game reads it.
int TargetOf(int level) {
  std::ifstream file(BRIKORA_SOURCE_DIR "/assets/levels.json");
  const json levels = json::parse(file);
  return levels["targetScores"][static_cast<std::size_t>(level - 1)].get<int>();
}

// Continue the saved game, throw straight up once and wait for the turn (or the game) to end.
constexpr const char* kThrowOnce =
    "advance 0.5\nstart throwball\nadvance 1\ndrag 270 650 270 850\nadvance 14\n";

std::vector<json> Lines(const GameRun& run, const char* key) {
  std::vector<json> out;
  for (const json& line : run.dumps) {
    if (line.contains(key)) out.push_back(line);
  }
  return out;
}
std::vector<json> Dumps(const GameRun& run) { return Lines(run, "screens"); }
std::vector<json> Inspections(const GameRun& run) { return Lines(run, "interactable"); }

bool Showing(const json& dump, const std::string& screen) {
  for (const json& name : dump["screens"]) {
    if (name == screen) return true;
  }
  return false;
}

bool Played(const json& dump, const std::string& sound) {
  for (const json& name : dump["sounds"]) {
    if (name == sound) return true;
  }
  return false;
}

struct RecordCase {
  const char* name;
  int highScore;
  bool newRecord;
  int bestShown;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class GameOverRecordTest : public testing::TestWithParam<RecordCase> {};

// The endless panel: the score, the best, and the record badge with its sound when the score
// reaches the best (a tie counts) or beats it.
TEST_P(GameOverRecordTest, ShowsTheRecordWhenTheScoreReachesTheBest) {
  const RecordCase& c = GetParam();
  TempDir data;
  Save(data, {.score = 5, .highScore = c.highScore});
  const GameRun run = RunGame(Args(data),
                              std::string(kThrowOnce) +
                                  "inspect GameOverCanvas/Window/NewRecord\n"
                                  "inspect GameOverCanvas/Window/BestScoreText\n"
                                  "inspect GameOverCanvas/Window/ReplayNextButton/Icon\n"
                                  "dump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto inspected = Inspections(run);
  const auto dumps = Dumps(run);
  ASSERT_EQ(inspected.size(), 3U);
  ASSERT_EQ(dumps.size(), 1U);
  ASSERT_TRUE(Showing(dumps[0], "GameOverCanvas")) << dumps[0]["screens"];
  EXPECT_EQ(inspected[0]["active"], c.newRecord);
  EXPECT_EQ(Played(dumps[0], "highScore"), c.newRecord);
  EXPECT_EQ(inspected[1]["text"], fmt::format("Best: {}", c.bestShown));
  EXPECT_EQ(inspected[1]["color"], "#78DC00FF") << "green";
  EXPECT_EQ(inspected[2]["sprite"], "replayIcon");
  const json& texts = dumps[0]["texts"]["GameOverCanvas"];
  EXPECT_EQ(texts["Title"], "SCORE");
  EXPECT_EQ(texts["ScoreText"], "5");
  EXPECT_EQ(dumps[0]["stats"]["highScore"], c.bestShown);
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOverRecordTest,
                         testing::Values(RecordCase{"tie", 5, true, 5}, RecordCase{"beaten", 3, true, 5},
                                         RecordCase{"below", 6, false, 6}),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Revive once: the first game over offers it while a video is ready and counts the game; the
// revived game's own game over offers nothing (a video ready or not) and counts nothing.
TEST(ThrowBallEndScenarioTest, ARevivedGamesSecondGameOverOffersNoReviveAndCountsNoGame) {
  TempDir data;
  Save(data, {.score = 5});
  const GameRun run = RunGame(Args(data),
                              std::string("ad ready\n") + kThrowOnce +
                                  "inspect ExtraLifeButton\n"
                                  "dump\n"
                                  "click ExtraLifeButton\n"
                                  "ad reward\n"
                                  "advance 1.5\n"
                                  "dump\n"
                                  // The revived field keeps its bottom row: the next turn ends it.
                                  "drag 270 650 270 850\nadvance 14\n"
                                  "ad ready\n"
                                  "advance 1\n"
                                  "inspect ExtraLifeButton\n"
                                  "dump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto inspected = Inspections(run);
  const auto dumps = Dumps(run);
  ASSERT_EQ(inspected.size(), 2U);
  ASSERT_EQ(dumps.size(), 3U);
  EXPECT_TRUE(inspected[0]["active"]);
  EXPECT_TRUE(inspected[0]["interactable"]) << "a first game over with a video ready";
  EXPECT_EQ(dumps[0]["stats"]["gamesPlayed"], 1);

  EXPECT_FALSE(Showing(dumps[1], "GameOverCanvas")) << dumps[1]["screens"];
  EXPECT_TRUE(Showing(dumps[1], "InGameCanvas"));
  EXPECT_TRUE(dumps[1]["play"]);
  EXPECT_EQ(dumps[1]["throwball"]["score"], 5) << "the revived game goes on from its score";

  ASSERT_TRUE(Showing(dumps[2], "GameOverCanvas")) << dumps[2]["screens"];
  EXPECT_TRUE(inspected[1]["active"]);
  EXPECT_FALSE(inspected[1]["interactable"]) << "revived once already";
  EXPECT_EQ(dumps[2]["stats"]["gamesPlayed"], 1) << "the revived game is the same game";
}

TEST(ThrowBallEndScenarioTest, WithoutAVideoTheReviveWaitsForOne) {
  TempDir data;
  Save(data, {.score = 5});
  const GameRun run = RunGame(Args(data),
                              std::string(kThrowOnce) +
                                  "ad unready\n"
                                  "inspect ExtraLifeButton\n"
                                  "ad ready\n"
                                  "advance 0.6\n"
                                  "inspect ExtraLifeButton\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto inspected = Inspections(run);
  ASSERT_EQ(inspected.size(), 2U);
  EXPECT_FALSE(inspected[0]["interactable"]);
  EXPECT_TRUE(inspected[1]["interactable"]) << "offered as soon as a video has loaded";
}

// A numbered level's saved game: one point short of its target on a field that cannot end the
// game (the next volley completes it), or 2 points on a field that the next turn ends (failed).
SavedGame LevelGame(int level, bool completes) {
  SavedGame game;
  game.level = level;
  if (completes) {
    game.grid = testing_support::OpenBrickGrid();
    game.score = TargetOf(level) - 1;
  } else {
    game.score = 2;
  }
  return game;
}

struct LevelCase {
  const char* name;
  int level;
  bool completes;
  const char* number;
  const char* status;
  const char* colour;
  const char* icon;
  // The level replay-next starts; 0 when the button takes no click (after the last level).
  int replayStarts;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class GameOverLevelTest : public testing::TestWithParam<LevelCase> {};

// The level panel: the level as three digits, completed or failed in its colour, and replay or
// next (none after the last level); no revive. Replay-next starts the next level after a
// completed one, the same level after a failed one: a new game with a player ready to aim.
TEST_P(GameOverLevelTest, ShowsTheLevelAndItsOutcomeAndReplayNextPlaysOn) {
  const LevelCase& c = GetParam();
  TempDir data;
  Save(data, LevelGame(c.level, c.completes));
  std::string script = std::string(kThrowOnce) +
                       "inspect GameOverCanvas/Window/BestScoreText\n"
                       "inspect GameOverCanvas/Window/ReplayNextButton\n"
                       "inspect GameOverCanvas/Window/ReplayNextButton/Icon\n"
                       "inspect GameOverCanvas/Window/ExtraLifeButton\n"
                       "dump\n";
  if (c.replayStarts != 0) script += "click ReplayNextButton\nadvance 1.5\ndump\n";
  const GameRun run = RunGame(Args(data), script, data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto inspected = Inspections(run);
  const auto dumps = Dumps(run);
  ASSERT_EQ(inspected.size(), 4U);
  ASSERT_EQ(dumps.size(), c.replayStarts != 0 ? 2U : 1U);
  ASSERT_TRUE(Showing(dumps[0], "GameOverCanvas")) << dumps[0]["screens"];
  const json& texts = dumps[0]["texts"]["GameOverCanvas"];
  EXPECT_EQ(texts["Title"], "LEVEL");
  EXPECT_EQ(texts["ScoreText"], c.number);
  EXPECT_EQ(inspected[0]["text"], c.status);
  EXPECT_EQ(inspected[0]["color"], c.colour);
  EXPECT_EQ(inspected[1]["interactable"], c.replayStarts != 0);
  EXPECT_EQ(inspected[2]["sprite"], c.icon);
  EXPECT_FALSE(inspected[3]["active"]) << "levels are not revived";
  if (c.replayStarts == 0) return;
  const json& next = dumps[1];
  EXPECT_FALSE(Showing(next, "GameOverCanvas")) << next["screens"];
  EXPECT_TRUE(next["play"]);
  EXPECT_EQ(next["throwball"]["level"], c.replayStarts);
  EXPECT_EQ(next["throwball"]["score"], 0) << "a new game";
  EXPECT_EQ(next["throwball"]["status"], 8) << "a player ready to aim";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GameOverLevelTest,
    testing::Values(LevelCase{"failed7", 7, false, "007", "Failed", "#B52C2CFF", "replayIcon", 7},
                    LevelCase{"completed7", 7, true, "007", "Completed", "#78DC00FF", "nextIcon", 8},
                    LevelCase{"completedLast", 50, true, "050", "Completed", "#78DC00FF", "nextIcon", 0}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// Home from the game-over screen: the throw-ball field is cleared and the main field is back.
TEST(ThrowBallEndScenarioTest, BackGoesHomeWithTheThrowBallFieldCleared) {
  TempDir data;
  Save(data, {});
  const GameRun run = RunGame(
      Args(data), std::string("advance 0.5\ndump\n") + kThrowOnce + "click BackButton\nadvance 1.5\ndump\n",
      data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 2U);
  const json& home = dumps[1];
  EXPECT_FALSE(Showing(home, "GameOverCanvas")) << home["screens"];
  EXPECT_EQ(home["screens"].back(), "HomeCanvas");
  EXPECT_EQ(home["throwball"]["rows"],
            json(std::vector<std::vector<std::string>>(9, std::vector<std::string>(7, "0"))));
  EXPECT_EQ(home["level"], dumps[0]["level"]) << "the main field's level";
  EXPECT_EQ(home["bricks"], dumps[0]["bricks"]) << "and its bricks, as they were";
}

// Share: the score's words with the store link on the clipboard, and a toast that says so (no
// picture headless: nothing is drawn).
TEST(ThrowBallEndScenarioTest, ShareCopiesTheScoreAndTheLink) {
  TempDir data;
  Save(data, {.score = 12});
  const GameRun run =
      RunGame(Args(data), std::string(kThrowOnce) + "click ShareButton\nadvance 0.1\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(dumps[0]["clipboard"],
            fmt::format("I got 12 points in Brikora, can you do better? {}", kShareUrl));
  EXPECT_EQ(dumps[0]["toast"], "Score copied to the clipboard");
  EXPECT_TRUE(Showing(dumps[0], "GameOverCanvas")) << "the screen stays";
}

// Every tenth point: the break point's "Level N", 25 gems, and the player waits for OK, which
// takes no click in the first second.
TEST(ThrowBallEndScenarioTest, TheBreakPointPaysOnceAndHoldsThePlayerUntilOK) {
  TempDir data;
  SavedGame game;
  game.grid = testing_support::OpenBrickGrid();
  game.score = 9;
  Save(data, game);
  const GameRun run = RunGame(
      Args(data),
      std::string("advance 0.5\nstart throwball\nadvance 1\ndump\ndrag 270 650 270 850\nadvance 14\n") +
          "dump\n"
          "inspect OKButton\n"
          "click OKButton\n"
          "advance 1.5\n"
          "dump\n",
      data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 3U);
  const int gemsBefore = dumps[0]["gems"].get<int>();
  ASSERT_TRUE(Showing(dumps[1], "BreakPointCanvas")) << dumps[1]["screens"];
  EXPECT_EQ(dumps[1]["texts"]["BreakPointCanvas"]["Title"], "Level 10");
  EXPECT_EQ(dumps[1]["gems"], gemsBefore + 25);
  EXPECT_EQ(dumps[1]["throwball"]["status"], 12) << "waiting at the break point";
  EXPECT_FALSE(Showing(dumps[2], "BreakPointCanvas"));
  EXPECT_EQ(dumps[2]["throwball"]["status"], 8) << "ready to aim again";
  EXPECT_EQ(dumps[2]["gems"], gemsBefore + 25) << "paid once";
}

// A volley aimed at a gem: every ball of it flies through the gem, which pays once; its "+25"
// label fades out in about a second while rising one unit.
TEST(ThrowBallEndScenarioTest, AVolleyThroughAGemPaysOnceAndItsLabelFadesRisingOneUnit) {
  SavedGame game;
  game.grid = testing_support::OpenBrickGrid();
  game.score = 3;  // the next row is a gem row
  const std::string prefix =
      "advance 0.5\nstart throwball\nadvance 1\ndrag 270 650 270 850\nadvance 14\ndump\n";
  // Where the gem stands and the player waits; the same run again below gets there alike.
  json first;
  {
    TempDir data;
    Save(data, game);
    const GameRun run = RunGame(Args(data), prefix, data);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Dumps(run).size(), 1U);
    first = Dumps(run)[0];
  }
  ASSERT_EQ(first["throwball"]["gems"].size(), 1U) << first["throwball"];
  const json& gem = first["throwball"]["gems"][0];
  const float gemX = -8.25F + 2.75F * gem["column"].get<float>();
  const float gemY = 10.5F - 2.75F * gem["row"].get<float>();
  const float playerX = first["throwball"]["player"]["x"].get<float>();
  // A drag back from the gem's direction, 190 pixels long (the throw goes opposite the finger).
  const glm::vec2 aim = glm::normalize(glm::vec2(gemX - playerX, gemY + 12.5F)) * 190.0F;
  std::string script = prefix + fmt::format("drag 270 650 {} {}\n", 270.0F - aim.x, 650.0F + aim.y);
  for (int step = 0; step < 40; ++step) script += "advance 0.05\ndump\n";
  script += "advance 10\ndump\n";
  TempDir data;
  Save(data, game);
  const GameRun run = RunGame(Args(data), script, data);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 42U);
  ASSERT_EQ(dumps[0], first) << "the same start";
  const int before = dumps[0]["gems"].get<int>();
  int firstSeen = -1;
  int lastSeen = -1;
  float firstY = 0.0F;
  float lastY = 0.0F;
  float lastAlpha = 2.0F;
  for (int i = 1; i <= 40; ++i) {
    const json& labels = dumps[static_cast<std::size_t>(i)]["throwball"]["labels"];
    if (labels.empty()) continue;
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0]["text"], "+25") << "what the gem pays";
    const float alpha = labels[0]["alpha"].get<float>();
    EXPECT_LT(alpha, lastAlpha) << "fading";
    lastAlpha = alpha;
    if (firstSeen < 0) {
      firstSeen = i;
      firstY = labels[0]["y"].get<float>();
      EXPECT_NEAR(firstY, gemY + 1.2F, 0.6F) << "above the gem, as it bobs";
    }
    lastSeen = i;
    lastY = labels[0]["y"].get<float>();
  }
  ASSERT_GT(firstSeen, 0) << "the volley reached the gem";
  EXPECT_EQ(dumps[static_cast<std::size_t>(firstSeen)]["gems"], before + 25);
  const double shown = 0.05 * (lastSeen - firstSeen + 1);
  EXPECT_NEAR(shown, 1.0, 0.1) << "about a second";
  EXPECT_NEAR(lastY - firstY + 0.05F, 1.0F, 0.15F) << "one unit higher";
  EXPECT_EQ(dumps.back()["gems"], before + 25) << "paid once, whatever the other balls touched";
  EXPECT_TRUE(dumps.back()["throwball"]["gems"].empty()) << "the taken gem went";
}

}  // namespace
