/*
 * Drives the modes screen through scripted runs of the game: the level grid, the unlock offer for
 * a video, starting and continuing throw-ball games, the first game's hint and the way back home.
 * State passes from one run to the next through the test's data folder, which SaveProgress can
 * fill beforehand by editing the store between runs. A run's output mixes full dumps with
 * inspections of single objects; Dumps and Inspections separate them and keep their order.
 * InspectButton and LookAt form a pair, five lines a button, so the tests find a button's block at
 * multiples of five.
 */
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::StoreText;
using testing_support::TempDir;

// Two runs on the same folder also start at the same clock time, so no time passes between them as
// far as the game can tell.
std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "5", "--clock", "2026-07-01T12:00:00", "--data-dir", data.Path().string()};
}

// The home screen's modes button, and the time the modes screen takes to come in.
constexpr const char* kOpenModes = "advance 1\nclick ModesButton\nadvance 0.6\n";

// A saved game whose levels 1 and 2 are completed, 3 unlocked and the rest locked, with a best
// endless score of 37.
void SaveProgress(const TempDir& data) {
  // A complete run comes first, so that the edits below go to a store the game itself has written,
  // at a time when no game process is using it. ASSERT needs a void function, and a failure here
  // leaves this helper, not the test that called it.
  const GameRun first = RunGame(Args(data), "advance 0.5\nquit\n", data);
  ASSERT_EQ(first.status, 0) << first.err;
  const auto store = data / "prefs.db";
  for (int level = 1; level <= 3; ++level) StoreText(store, fmt::format("LevelLock{}", level), "True");
  StoreText(store, "LevelCompleted1", "True");
  StoreText(store, "LevelCompleted2", "True");
  auto opened = testing_support::OpenStore(store);
  ASSERT_NE(opened, nullptr);
  // Stored separately from the flags, so it has to equal the number of LevelCompleted entries
  // written above.
  opened->SetInt("CompletedLevelCount", 2);
  opened->SetInt("highScore", 37);
}

// The inspect lines of a run, in order (dumps carry "level", inspections do not).
std::vector<json> Inspections(const GameRun& run) {
  std::vector<json> out;
  for (const json& line : run.dumps) {
    // An inspection is known by its "interactable" key; lines without it are skipped.
    if (line.contains("interactable")) out.push_back(line);
  }
  return out;
}

// The full state dumps of a run, known by their "screens" key, in script order. Tests check the
// count before they index or take the last one.
std::vector<json> Dumps(const GameRun& run) {
  std::vector<json> out;
  for (const json& line : run.dumps) {
    if (line.contains("screens")) out.push_back(line);
  }
  return out;
}

// The script lines that inspect one button and then its four children. For level 4 they start with
// "inspect LevelButton4" and "inspect LevelButton4/LockIcon". LookAt reads the answers by
// position, so a change to the order or number of children must be made there too, and in the
// expected inspection counts.
std::string InspectButton(int level) {
  std::string lines = fmt::format("inspect LevelButton{}\n", level);
  for (const char* child : {"LockIcon", "UnlockIcon", "CompletedIcon", "Text"}) {
    lines += fmt::format("inspect LevelButton{}/{}\n", level, child);
  }
  return lines;
}

// Filled by position, both in LookAt and in the expected looks below. The five flags have the same
// type, so the compiler would not notice if two of them changed places.
struct ButtonLook {
  std::string sprite;
  bool clickable;
  bool lock, unlock, completed, text;
};

// Five inspections per button, as InspectButton asks for them.
ButtonLook LookAt(const std::vector<json>& inspected, std::size_t first) {
  return {inspected[first]["sprite"].get<std::string>(), inspected[first]["interactable"].get<bool>(),
          inspected[first + 1]["active"].get<bool>(),    inspected[first + 2]["active"].get<bool>(),
          inspected[first + 3]["active"].get<bool>(),    inspected[first + 4]["active"].get<bool>()};
}

// Uses EXPECT throughout, so one wrong button reports each of its differences and the remaining
// buttons are still compared. The level only labels the messages.
void ExpectLook(const ButtonLook& look, const ButtonLook& expected, int level) {
  EXPECT_EQ(look.sprite, expected.sprite) << "level " << level;
  EXPECT_EQ(look.clickable, expected.clickable) << "level " << level;
  EXPECT_EQ(look.lock, expected.lock) << "level " << level << " lock icon";
  EXPECT_EQ(look.unlock, expected.unlock) << "level " << level << " unlock icon";
  EXPECT_EQ(look.completed, expected.completed) << "level " << level << " completed icon";
  EXPECT_EQ(look.text, expected.text) << "level " << level << " number";
}

// The values are sprite, clickable, lock icon, unlock icon, completed icon and number. An offered
// level is still locked, yet it can be pressed and shows the unlock icon in place of its number;
// of the four looks only kLocked refuses a press.
const ButtonLook kCompleted{"greenButton", true, false, false, true, true};
const ButtonLook kUnlocked{"blueButton", true, false, false, false, true};
const ButtonLook kOffer{"orangeButton", true, false, true, false, false};
const ButtonLook kLocked{"greyButton", false, true, false, false, false};

TEST(ModesScenarioTest, TheGridShowsEachLevelsStateWithTheOfferOnTheFirstLockedLevel) {
  TempDir data;
  SaveProgress(data);
  std::string script = std::string("ad ready\n") + kOpenModes + "dump\n";
  // 50 buttons with five lines each give the 250 inspections asserted below.
  for (int level = 1; level <= 50; ++level) script += InspectButton(level);
  const GameRun run = RunGame(Args(data), script, data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(dumps[0]["screens"].back(), "ModesCanvas");
  const json& texts = dumps[0]["texts"]["ModesCanvas"];
  EXPECT_EQ(texts["LevelProgressText"], "2 / 50");
  EXPECT_EQ(texts["BestScoreText"], "Best: 37");
  EXPECT_EQ(texts["LevelButton1/Text"], "1");
  const std::vector<json> inspected = Inspections(run);
  ASSERT_EQ(inspected.size(), 250U) << run.out;
  for (int level = 1; level <= 50; ++level) {
    // Follows what SaveProgress stored: 1 and 2 completed, 3 unlocked. Level 4 is then the first
    // locked one and carries the offer, because the script has made a video ready; without it,
    // level 4 would look like 5 to 50.
    const ButtonLook& expected = level <= 2   ? kCompleted
                                 : level == 3 ? kUnlocked
                                 : level == 4 ? kOffer
                                              : kLocked;
    // Level 4, for example, starts at (4 - 1) * 5 = 15.
    ExpectLook(LookAt(inspected, static_cast<std::size_t>(level - 1) * 5), expected, level);
  }
}

TEST(ModesScenarioTest, AVideoThatBecomesReadyIsOfferedAtTheNextCheck) {
  TempDir data;
  SaveProgress(data);
  const GameRun run = RunGame(Args(data),
                              std::string("ad unready\n") + kOpenModes + InspectButton(4) +
                                  "ad ready\nadvance 0.55\n" + InspectButton(4) + InspectButton(5) +
                                  // The video gone again: the offer goes with it.
                                  "ad unready\nadvance 0.55\n" + InspectButton(4),
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  // Four blocks of five: level 4 without a video at 0, level 4 with one at 5, level 5 at the same
  // moment at 10, and level 4 with the video gone at 15. The block at 10 shows that a ready video
  // opens only the first locked level, not the ones after it.
  const std::vector<json> inspected = Inspections(run);
  ASSERT_EQ(inspected.size(), 20U) << run.out;
  ExpectLook(LookAt(inspected, 0), kLocked, 4);
  ExpectLook(LookAt(inspected, 5), kOffer, 4);
  ExpectLook(LookAt(inspected, 10), kLocked, 5);
  ExpectLook(LookAt(inspected, 15), kLocked, 4);
}

TEST(ModesScenarioTest, TheUnlockRewardUnlocksTheOfferedLevelForGood) {
  TempDir data;
  SaveProgress(data);
  // Closing the offer, or a video closed before its end, unlocks nothing.
  const GameRun first = RunGame(Args(data),
                                std::string("ad ready\n") + kOpenModes +
                                    "click LevelButton4\nadvance 0.6\ndump\n"
                                    "click UnlockLevelCanvas/Window/CloseButton\nadvance 1.2\n" +
                                    InspectButton(4) +
                                    "click LevelButton4\nadvance 0.6\nclick UnlockButton\nad close\n"
                                    "advance 1.2\nad ready\nadvance 0.6\n" +
                                    InspectButton(4) +
                                    "click LevelButton4\nadvance 0.6\nclick UnlockButton\nad reward\n"
                                    "advance 1.2\ndump\n" +
                                    InspectButton(4) + InspectButton(5),
                                data);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<json> dumps = Dumps(first);
  ASSERT_EQ(dumps.size(), 2U);
  EXPECT_EQ(dumps[0]["screens"].back(), "UnlockLevelCanvas");
  EXPECT_EQ(dumps[0]["texts"]["UnlockLevelCanvas"]["LevelText"], "Level 4");
  EXPECT_EQ(dumps[1]["screens"].back(), "ModesCanvas") << "the unlock screen has gone";
  // The blocks at 0, 5 and 10 are level 4 after the offer was closed, after the video was closed
  // early, and after the reward; the one at 15 is level 5 after the reward.
  const std::vector<json> inspected = Inspections(first);
  ASSERT_EQ(inspected.size(), 20U) << first.out;
  ExpectLook(LookAt(inspected, 0), kOffer, 4);
  ExpectLook(LookAt(inspected, 5), kOffer, 4);
  ExpectLook(LookAt(inspected, 10), kUnlocked, 4);
  // The video was used up by the unlock: no offer until the next one is ready.
  ExpectLook(LookAt(inspected, 15), kLocked, 5);

  // No video is ready in this run, so level 4 cannot be pressable because of an offer: the blue
  // button must come from the unlock saved by the first run.
  const GameRun second =
      RunGame(Args(data), std::string("ad unready\n") + kOpenModes + InspectButton(4), data);
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<json> again = Inspections(second);
  ASSERT_EQ(again.size(), 5U);
  ExpectLook(LookAt(again, 0), kUnlocked, 4);
}

// Starts from a fresh folder, where level 2 is locked, and the script makes no video ready that
// could turn it into an offer.
TEST(ModesScenarioTest, ALockedLevelCannotBePressed) {
  TempDir data;
  const GameRun run = RunGame(Args(data), std::string(kOpenModes) + "click LevelButton2\n", data);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("not interactable"), std::string::npos) << run.err;
}

// One button of the modes screen and the level its game should report, where 0 stands for the
// endless game. The name becomes part of the test's name, so it must be unique and made of letters
// and digits.
struct StartCase {
  const char* name;
  const char* press;
  int level;
};
// GoogleTest finds this by argument lookup and uses it to show the parameter in failure messages.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name << " (" << c.press << ")"; }

class ModesStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(ModesStartTest, ThePressedGameStarts) {
  TempDir data;
  SaveProgress(data);
  const GameRun run = RunGame(
      Args(data), std::string(kOpenModes) + "click " + GetParam().press + "\nadvance 1.5\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(dumps[0]["mode"], "throwball");
  EXPECT_EQ(dumps[0]["throwball"]["level"], GetParam().level);
  EXPECT_EQ(dumps[0]["throwball"]["status"], 8) << "docked, ready to aim";
  EXPECT_TRUE(dumps[0]["play"]);
  // Compares the whole list, so a home or modes screen left open beneath the game fails here.
  EXPECT_EQ(dumps[0]["screens"], json({"InGameCanvas"}));
}

// The last argument names the tests after the case, as in
// Buttons/ModesStartTest.ThePressedGameStarts/Endless, where GoogleTest would otherwise number
// them.
INSTANTIATE_TEST_SUITE_P(Buttons, ModesStartTest,
                         testing::Values(StartCase{"Endless", "EndlessPlayButton", 0},
                                         StartCase{"Completed", "LevelButton2", 2},
                                         StartCase{"Unlocked", "LevelButton3", 3}),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// A saved game is the player's own choice continued; pressing another game starts that one.
TEST(ModesScenarioTest, ASavedGameContinuesOnlyWhenItsOwnGameIsPressed) {
  // The four runs below share this folder and each continues from what the one before saved at its
  // quit, so their order is part of the test.
  TempDir data;
  auto play = [&data](const std::string& press, const std::string& then) {
    const GameRun run =
        RunGame(Args(data),
                std::string(kOpenModes) + "click " + press + "\nadvance 1.5\n" + then + "dump\nquit\n", data);
    // EXPECT, because the bare return inside ASSERT does not fit a lambda that returns a value.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<json> dumps = Dumps(run);
    return dumps.empty() ? json() : dumps.back()["throwball"];
  };
  // One throw, with 8 s for the turn to finish, moves the score from 0 to 1. That score is the
  // mark by which the later runs tell a continued game from a fresh one.
  const json endless = play("EndlessPlayButton", "drag 270 650 285 850\nadvance 8\n");
  ASSERT_EQ(endless["score"], 1) << "one turn played and saved";
  const json continued = play("EndlessPlayButton", "");
  EXPECT_EQ(continued["score"], 1);
  EXPECT_EQ(continued["level"], 0);
  // Equal rows show that the board itself came back, not just the score.
  EXPECT_EQ(continued["rows"], endless["rows"]);
  const json level = play("LevelButton1", "");
  EXPECT_EQ(level["level"], 1);
  EXPECT_EQ(level["score"], 0) << "a fresh level, not the endless game";
  // There is room for one saved game: the level played in between replaced the endless one, so
  // pressing endless again starts from 0.
  const json fresh = play("EndlessPlayButton", "");
  EXPECT_EQ(fresh["level"], 0);
  EXPECT_EQ(fresh["score"], 0) << "the endless game gave way to the level";
}

// The hint of the first throw-ball game: until the first throw or its OK button, and then never
// again; a game left before either shows it again the next time.
struct TutorialCase {
  const char* name;
  const char* during;  // what the player does while the hint shows
  bool seen;           // the hint stays away from the next game
};
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.name; }

class ModesTutorialTest : public testing::TestWithParam<TutorialCase> {};

// Needs a dump taken while InGameCanvas is up, since a lookup in a const json requires the key to
// exist. Both the text and the OK button's label must be there; a hint with one of them missing
// counts as not shown.
bool HintShown(const json& dump) {
  const json& texts = dump["texts"]["InGameCanvas"];
  return texts.contains("TutorialText") && texts.contains("TutorialOKButton/Text");
}

TEST_P(ModesTutorialTest, TheHintShowsUntilTheFirstThrowOrItsOKButton) {
  TempDir data;
  // Contains a dump of its own, so the first run has two, before and after the player's action,
  // and the second run has one.
  const std::string start = std::string(kOpenModes) + "click EndlessPlayButton\nadvance 2\ndump\n";
  const GameRun first = RunGame(Args(data),
                                start + "inspect TapImageTutorial\ninspect MoveImageTutorial\n" +
                                    GetParam().during + "advance 0.5\ndump\nquit\n",
                                data);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<json> dumps = Dumps(first);
  ASSERT_EQ(dumps.size(), 2U);
  EXPECT_TRUE(HintShown(dumps[0])) << dumps[0]["texts"].dump();
  EXPECT_EQ(dumps[0]["texts"]["InGameCanvas"]["TutorialText"], "Drag down and let go to throw");
  const std::vector<json> inspected = Inspections(first);
  ASSERT_EQ(inspected.size(), 2U);
  EXPECT_TRUE(inspected[0]["active"]) << "the finger";
  EXPECT_TRUE(inspected[1]["active"]) << "the circling finger";
  EXPECT_EQ(HintShown(dumps[1]), !GetParam().seen);

  // The same folder again without any action: whether the hint appears now depends on what the
  // first run stored.
  const GameRun second = RunGame(Args(data), start + "quit\n", data);
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<json> again = Dumps(second);
  ASSERT_EQ(again.size(), 1U);
  EXPECT_EQ(HintShown(again[0]), !GetParam().seen);
}

// The first two cases dismiss the hint and the last two must not. The drag moves 200 down before
// it lets go, while the tap stays on one point and so throws nothing; an empty action only lets
// the half second pass.
INSTANTIATE_TEST_SUITE_P(Hint, ModesTutorialTest,
                         testing::Values(TutorialCase{"FirstThrow", "drag 270 650 285 850\n", true},
                                         TutorialCase{"OKButton", "click TutorialOKButton\n", true},
                                         TutorialCase{"ATapIsNoThrow", "tap 270 700\n", false},
                                         TutorialCase{"LeftUnanswered", "", false}),
                         [](const testing::TestParamInfo<TutorialCase>& info) { return info.param.name; });

// The back key goes back a screen at a time: the unlock offer, then the grid; it quits nowhere.
TEST(ModesScenarioTest, TheBackKeyGoesBackAScreenAtATime) {
  TempDir data;
  SaveProgress(data);
  const GameRun run = RunGame(Args(data),
                              std::string("ad ready\n") + kOpenModes +
                                  "click LevelButton4\nadvance 0.6\nkey back\nadvance 1.2\ndump\n"
                                  "key back\nadvance 1.5\ndump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = Dumps(run);
  // One dump after each key press, so a single press that closed both screens would already fail
  // on the first.
  ASSERT_EQ(dumps.size(), 2U);
  EXPECT_EQ(dumps[0]["screens"].back(), "ModesCanvas") << "the offer closed, the grid stays";
  EXPECT_TRUE(dumps[0]["toast"].is_null()) << dumps[0]["toast"];
  EXPECT_EQ(dumps[1]["screens"].back(), "HomeCanvas");
  EXPECT_TRUE(dumps[1]["toast"].is_null()) << "no quit offered on the way back";
}

TEST(ModesScenarioTest, BackReturnsToTheHomeScreen) {
  TempDir data;
  const GameRun run =
      RunGame(Args(data), std::string(kOpenModes) + "click CloseButton\nadvance 1.5\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(dumps[0]["screens"].back(), "HomeCanvas");
  // Also rules out that leaving the grid started a game, which would report "throwball" here.
  EXPECT_EQ(dumps[0]["mode"], "main");
}

}  // namespace
