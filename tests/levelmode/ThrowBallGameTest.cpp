/*
 * Plays the throw-ball mode inside the game's own scene and checks turns, game over, revive,
 * pause, level progress and the saved record. Tests act through scripted touches, screen buttons
 * or direct calls to the managers, let simulated time pass, then read the bricks back as a grid of
 * lives. A start picks up the stored record, so a prepared field has to be stored before the game
 * is started. The main field and the throw-ball game share one score and one scene, which is why
 * several tests also check that the main field sleeps and returns unchanged.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/Helpers.h"
#include "economy/EconomyManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/ProjectileTrajectoryController.h"
#include "levelmode/ThrowBall.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/GameOverCanvas.h"
#include "screens/InGameCanvas.h"
#include "screens/PauseCanvas.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::BallsLevel;
using brikora::GameMode;
using brikora::LevelManager;
using brikora::PlayerStatus;

// Lives by row and column, as the dump shows them: 0 for no brick.
using Grid = std::vector<std::vector<int>>;

class ThrowBallGameTest : public testing_support::GameSceneFixture {
 protected:
  const brikora::GameContext& Context() const { return scene->Service<brikora::GameContext>(); }
  LevelManager& Levels() const { return *Context().levels; }
  // Null once a game has ended or been left, so tests ask again after time has passed instead of
  // keeping the pointer.
  brikora::PlayerManager* Player() const { return game->activePlayerManager; }
  brikora::GameOverCanvas* GameOverScreen() const {
    return dynamic_cast<brikora::GameOverCanvas*>(Context().canvases->GameOverCanvas);
  }
  engine::ScriptedInputSource& Fingers() const {
    return *scene->Service<engine::Input>().FindSource<engine::ScriptedInputSource>();
  }

  // Starts an endless (or numbered) game and waits out the player's input delay.
  void StartThrowBall(int level = 0) {
    Advance(0.5);
    game->StartGame(0.0F, GameMode::ThrowBall, level);
    Advance(1.0);
    // A fatal assertion leaves just this helper, so the calling test still runs on after a failed
    // start.
    ASSERT_NE(Player(), nullptr);
  }

  // A finger from `from` to `to` (pixels, y from the top) over 0.3 s, lifted at the end.
  void Drag(glm::vec2 from, glm::vec2 to) {
    // The same finger id, 7, runs through begin, move and end, which makes them one touch.
    Fingers().TouchBegin(7, from);
    Advance(1.0 / 120);
    // Thirty even moves, the last landing exactly on `to` because 30/30 is 1. With the frames
    // after begin and end the drag takes 32 frames of 1/120 s, about 0.27 s.
    for (int i = 1; i <= 30; ++i) {
      Fingers().TouchMove(7, from + (to - from) * (static_cast<float>(i) / 30.0F));
      Advance(1.0 / 120);
    }
    Fingers().TouchEnd(7, to);
    Advance(1.0 / 120);
  }

  // A throw straight up and a little to the left, full strength.
  void Throw() { Drag({270, 650}, {285, 850}); }

  // Counts the balls under the throw-ball parent that are not yet caught; children without a
  // ThrowBall component are skipped.
  int FlyingBalls() const {
    int flying = 0;
    for (const auto* ball : Levels().throwBallObjects->Children()) {
      const auto* throwBall = ball->GetComponent<brikora::ThrowBall>();
      if (throwBall != nullptr && !throwBall->IsCaught()) ++flying;
    }
    return flying;
  }

  // Rebuilds the grid from where the bricks stand in the world, so it shows what the player would
  // see and can be compared with the saved record as an independent source.
  Grid Field() const {
    Grid grid(9, std::vector<int>(7, 0));
    for (const auto* brick : Levels().Bricks()) {
      const auto* wall = LevelManager::WallOf(*brick);
      const glm::vec3 at = brick->GetTransform().Position();
      const int row = LevelManager::RowOf(at.y);
      const int column = LevelManager::ColumnOf(at.x);
      // Bricks with no wall, no life left or a place outside the 9 by 7 grid leave their cell at
      // 0; the range test also guards the indexing below.
      if (wall == nullptr || wall->life.Sign() <= 0 || row < 0 || row > 8 || column < 0 || column > 6) {
        continue;
      }
      grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          std::stoi(wall->life.ToString());
    }
    return grid;
  }

  // Waits until the turn is over (the player docked again), at most `seconds`.
  void WaitForTurn(double seconds = 40.0) {
    // Returns at once if the player is already docked, so call it after a throw. It also stops
    // when the game ends or time runs out, without failing, so the caller has to check the
    // outcome.
    for (double waited = 0;
         waited < seconds && Player() != nullptr && Player()->playerStatus != PlayerStatus::Docking;
         waited += 0.1) {
      Advance(0.1);
    }
  }

  // The main field as the player could tell it apart: its level, bricks, bank and money waiting.
  std::string MainFieldState() const {
    // Packs everything into one string so that before and after compare with a single equality.
    // Positions are written with six decimals, so even a small shift of a brick shows up.
    std::string state = std::to_string(game->Score()) + "|";
    for (const auto* brick : Context().walls->blockObjects->Children()) {
      const auto* wall = brick->GetComponentInChildren<brikora::Wall>(true);
      const glm::vec3 at = brick->GetTransform().Position();
      state += brick->Name() + "@" + std::to_string(at.x) + "," + std::to_string(at.y) + "=" +
               (wall != nullptr ? wall->life.ToString() : "-") + (brick->ActiveInHierarchy() ? "+" : "-") +
               ";";
    }
    const auto& pack = Context().economy->EcoPack();
    state += "|" + pack.BankMoney.ToString() + "|" + pack.CollectibleMoney.ToString() + "|" +
             Context().economy->earnedMoneyForEcoPack.ToString();
    state += "|" + Context().data->GetString(brikora::WallManager::kLastSavedLevelKey);
    return state;
  }

  // Call it before StartThrowBall, which then resumes this game. The grid may be at most 9 rows of
  // 7, since cells are copied by index into the record's own array.
  void StoreGame(const Grid& grid, int score, bool isFirstTour = true, int levelId = 0) {
    BallsLevel record;
    // Marks the record as holding a game; a finished game's record reads back with isNull true.
    record.isNull = false;
    record.Score = score;
    record.isFirstTour = isFirstTour;
    record.LevelID = levelId;
    for (std::size_t r = 0; r < grid.size(); ++r) {
      for (std::size_t c = 0; c < grid[r].size(); ++c) record.BlockArray[r][c] = grid[r][c];
    }
    Levels().SetLastSavedLevel(record);
  }
};

// Counts the rows with at least one live brick; a row of zeros does not count.
int RowCount(const Grid& grid) {
  return static_cast<int>(std::count_if(grid.begin(), grid.end(), [](const std::vector<int>& row) {
    return std::any_of(row.begin(), row.end(), [](int life) { return life > 0; });
  }));
}

TEST_F(ThrowBallGameTest, ANewEndlessGameOpensOneRowOfLivesOneOrTwoAndADockedPlayer) {
  StartThrowBall();
  const Grid field = Field();
  EXPECT_EQ(RowCount(field), 1);
  for (int life : field[LevelManager::kOpeningRow]) EXPECT_TRUE(life == 0 || life == 1 || life == 2) << life;
  EXPECT_EQ(Player()->playerStatus, PlayerStatus::Docking);
  EXPECT_EQ(Player()->GetTransform().Position(), glm::vec3(0.0F, -12.5F, 0.0F));
  EXPECT_EQ(Player()->BallLimit, 1);
  EXPECT_TRUE(game->play);
  EXPECT_EQ(game->Mode(), GameMode::ThrowBall);
  // The main field sleeps under it: no brick of it is active.
  EXPECT_FALSE(Context().walls->blockObjects->ActiveInHierarchy());
  // The two modes save under different keys, so a throw-ball record must not turn up in the main
  // field's entry.
  EXPECT_TRUE(Context().data->GetString("LastSavedLevel").find("BallsLevel") == std::string::npos);
}

TEST_F(ThrowBallGameTest, AValidDragFiresTheVolleyTenthsApartAndTheTurnMovesTheRowsOnce) {
  StartThrowBall();
  Throw();
  WaitForTurn();
  // Fatal, because the timing below counts down from two balls and means nothing if the first turn
  // did not raise the limit.
  ASSERT_EQ(game->Score(), 1);
  ASSERT_EQ(Player()->BallLimit, 2);
  const Grid afterFirst = Field();

  // Two balls now: the second leaves 0.1 s after the first, while the path is hidden.
  Fingers().TouchBegin(7, {270, 650});
  Advance(1.0 / 120);
  for (int i = 1; i <= 30; ++i) {
    // The finger pulls down and 20 pixels left, so the balls leave up and to the right, opposite
    // to the drag.
    Fingers().TouchMove(7, glm::vec2(270, 650) + glm::vec2(-20, 200) * (static_cast<float>(i) / 30.0F));
    Advance(1.0 / 120);
  }
  EXPECT_EQ(Player()->playerStatus, PlayerStatus::AimingBalls);
  EXPECT_TRUE(Context().game->ptController->IsShown()) << "the dotted path shows while aiming";
  Fingers().TouchEnd(7, {250, 850});
  double first = -1;
  double second = -1;
  for (int frame = 1; frame <= 60; ++frame) {
    Advance(1.0 / 120);
    // currentBallCount is what is still to be fired, so 2 minus it is the number already gone. The
    // first frame that shows one ball, then two, is kept; -1 means not seen yet.
    const int fired = 2 - Player()->currentBallCount;
    if (fired >= 1 && first < 0) first = frame / 120.0;
    if (fired >= 2 && second < 0) second = frame / 120.0;
  }
  EXPECT_FALSE(Context().game->ptController->IsShown());
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // 0.1 s is 12 frames of 1/120 s, and the tolerance allows about two frames either way.
  EXPECT_NEAR(second - first, 0.1, 0.02);
  WaitForTurn();
  EXPECT_EQ(game->Score(), 2);
  EXPECT_EQ(FlyingBalls(), 0);
  EXPECT_NE(Player()->GetTransform().Position().x, 0.0F) << "the player moved to where the last ball landed";
  EXPECT_EQ(Player()->GetTransform().Position().y, -12.5F);
  // Every row went down one: the old rows are one lower (less any life the balls took).
  for (std::size_t r = 1; r + 1 < afterFirst.size(); ++r) {
    // Starts at row 1 because the new row comes in above it and has no older row to match, and
    // stops at row 7 because row 8 has nothing below. A life of 2 in row 1 may read 2, 1 or 0 in
    // row 2.
    for (std::size_t c = 0; c < 7; ++c) EXPECT_LE(Field()[r + 1][c], afterFirst[r][c]) << r << "," << c;
  }
  const BallsLevel saved = Levels().LastSavedLevel();
  EXPECT_FALSE(saved.isNull);
  EXPECT_EQ(saved.Score, 2);
  Grid stored(9, std::vector<int>(7));
  for (std::size_t r = 0; r < 9; ++r) {
    for (std::size_t c = 0; c < 7; ++c) stored[r][c] = saved.BlockArray[r][c];
  }
  EXPECT_EQ(stored, Field()) << "the save holds every standing brick's life";
  EXPECT_EQ(Context().data->GetString("LastSavedLevel").find("BallsLevel"), std::string::npos);
}

// One drag that must not fire, in the same pixels as Drag, with y growing downwards.
struct BadDrag {
  const char* name;
  glm::vec2 from;
  glm::vec2 to;
};
// GoogleTest finds this by argument type and uses it to print the case when a test fails.
void PrintTo(const BadDrag& c, std::ostream* os) {
  *os << c.name << " (" << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y << ")";
}

class ThrowBallBadDragTest : public ThrowBallGameTest, public testing::WithParamInterface<BadDrag> {};

TEST_P(ThrowBallBadDragTest, LeavesThePlayerDocked) {
  StartThrowBall();
  Drag(GetParam().from, GetParam().to);
  Advance(1.0);
  EXPECT_EQ(Player()->playerStatus, PlayerStatus::Docking);
  EXPECT_EQ(FlyingBalls(), 0);
  EXPECT_EQ(game->Score(), 0);
}

// A valid throw starts low and pulls well down. The first case pulls 250 pixels down but starts
// too high, the second moves up and so aims down, and the third pulls just 15 pixels.
INSTANTIATE_TEST_SUITE_P(Drags, ThrowBallBadDragTest,
                         testing::Values(BadDrag{"InTheTopFifth", {270, 150}, {270, 400}},
                                         BadDrag{"PointingDown", {270, 700}, {270, 500}},
                                         BadDrag{"TooShort", {270, 700}, {270, 715}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThrowBallGameTest, RowsMoveExactlyOneStepInTwentyPhysicsStepsThenScoreAndSaveOnce) {
  StartThrowBall();
  const glm::vec3 before = Levels().Bricks().front()->GetTransform().Position();
  // Stands in for a throw, since MoveRows is called here without one.
  Player()->isThrowedBefore = true;
  Levels().MoveRows();
  // 19 physics steps (0.38 s): not there yet.
  for (int step = 0; step < 19; ++step) Levels().FixedUpdate();
  EXPECT_GT(Levels().RowsTargetYDif, 0.0F);
  EXPECT_EQ(game->Score(), 0);
  Levels().FixedUpdate();
  // Exact comparisons on purpose: a small remainder left each turn would add up and drift the rows
  // off their grid.
  EXPECT_EQ(Levels().RowsTargetYDif, 0.0F);
  EXPECT_EQ(Levels().Bricks().front()->GetTransform().Position().y, before.y - 2.75F);
  EXPECT_EQ(game->Score(), 1);
  EXPECT_EQ(Levels().LastSavedLevel().Score, 1);
  Levels().FixedUpdate();
  Advance(1.0);
  EXPECT_EQ(game->Score(), 1) << "scored once";
  EXPECT_EQ(Levels().Bricks().front()->GetTransform().Position().y, before.y - 2.75F);
}

TEST_F(ThrowBallGameTest, ARowReachingTheBottomEndsTheGameAndLeavesTheMainFieldAsItWas) {
  Advance(2.0);
  Context().economy->EarnMoney(brikora::BigInteger(12));
  const std::string mainBefore = MainFieldState();
  // Score holds the main field's level here and the throw-ball score once that game starts, so it
  // is kept now to compare at the end.
  const int mainLevel = game->Score();
  Grid grid(9, std::vector<int>(7, 0));
  // Bricks in row 8 make the next move end the game; rows 5, 6 and 7 each hold a different life so
  // that the revive shows exactly which rows it clears.
  grid[8] = {3, 0, 0, 5, 0, 0, 0};
  grid[5] = {0, 4, 0, 0, 0, 0, 0};
  grid[6] = {0, 0, 6, 0, 0, 0, 0};
  grid[7] = {0, 0, 0, 0, 7, 0, 0};
  StoreGame(grid, 7);
  StartThrowBall();
  EXPECT_EQ(game->Score(), 7);
  EXPECT_EQ(Field()[8][0], 3);
  Levels().MoveRows();
  Advance(0.5);
  EXPECT_FALSE(game->play) << "the bottom row reached the trigger";
  Advance(1.5);
  EXPECT_EQ(Player(), nullptr);
  EXPECT_TRUE(Levels().Bricks().empty()) << "no throw-ball row under the game-over screen";
  ASSERT_NE(GameOverScreen(), nullptr);
  EXPECT_TRUE(GameOverScreen()->IsShowing());
  // The record is already empty when Revive is called below, so the revived field cannot come from
  // it.
  EXPECT_TRUE(Levels().LastSavedLevel().isNull) << "the finished game's record is cleared";

  // Revive: the saved field comes back with rows 6 and 7 empty; once only.
  game->Revive();
  Advance(0.5);
  ASSERT_NE(Player(), nullptr);
  EXPECT_TRUE(game->play);
  EXPECT_EQ(game->Score(), 7);
  Grid expected = grid;
  // Row 8 comes back with its 3 and 5 as it stood before the fatal move, so one more MoveRows ends
  // the revived game too.
  expected[6].assign(7, 0);
  expected[7].assign(7, 0);
  EXPECT_EQ(Field(), expected);
  EXPECT_FALSE(game->isFirstTour);
  Levels().MoveRows();
  Advance(2.5);
  EXPECT_EQ(Player(), nullptr);
  game->Revive();
  Advance(0.5);
  EXPECT_EQ(Player(), nullptr) << "a revived game cannot be revived again";
  EXPECT_TRUE(Levels().Bricks().empty());

  // Home from the game-over screen: the main field comes back as it was.
  GameOverScreen()->BackButton_Click();
  Advance(1.5);
  EXPECT_FALSE(GameOverScreen()->IsShowing());
  EXPECT_EQ(game->Score(), mainLevel);
  EXPECT_EQ(MainFieldState(), mainBefore);
}

TEST_F(ThrowBallGameTest, AtGameOverThePlayerStandsShockedForItsLastSecondAndTheNextOneWearsItsSkin) {
  brikora::CostumeManager& costumes = *game->costumeManager;
  costumes.SetPlayerCostumeType(brikora::CostumeType::Pig);
  Grid grid(9, std::vector<int>(7, 0));
  grid[8] = {0, 0, 0, 0, 0, 0, 9};
  StoreGame(grid, 3);
  StartThrowBall();
  // Kept to check that the same player stays on screen during the shock. It is valid just until
  // the routine removes the player, so `worn` must not be called after that.
  brikora::PlayerManager* player = Player();
  auto worn = [&] {
    int on = 0;
    for (const auto* accessory : player->GetGameObject().FindChild("Costumes")->Children()) {
      on += accessory->ActiveSelf();
    }
    return on;
  };
  ASSERT_EQ(worn(), 2) << "the pig's nose and ears";
  auto& audio = dynamic_cast<engine::NullAudioBackend&>(scene->Service<engine::Audio>().Backend());
  // Empties the list of played sounds, so the count below covers just those from the move onwards.
  audio.TakePlayed();
  Levels().MoveRows();
  Advance(0.5);
  ASSERT_FALSE(game->play) << "the bottom row reached the trigger";
  ASSERT_EQ(Player(), player) << "still there until the routine removes it";
  EXPECT_TRUE(player->GetGameObject().ActiveInHierarchy()) << "seen, not hidden";
  EXPECT_EQ(costumes.charMat->MainTexture(), costumes.electroshockTex);
  EXPECT_EQ(costumes.eyesMat->MainTexture(), costumes.electroshockTex);
  EXPECT_EQ(worn(), 0) << "the shock takes the accessories off";
  int shocks = 0;
  for (const auto& played : audio.TakePlayed()) shocks += played.clip == "electroShock" ? 1 : 0;
  EXPECT_EQ(shocks, 1) << "one crackle";
  // Shocked, it takes no aim.
  Fingers().TouchBegin(7, {270, 650});
  Advance(1.0 / 120);
  // A long downward pull that would aim for a docked player, so a hidden path shows that the
  // shocked one ignores it.
  Fingers().TouchMove(7, {270, 850});
  Advance(1.0 / 120);
  EXPECT_FALSE(Context().game->ptController->IsShown());
  Fingers().TouchEnd(7, {270, 850});
  Advance(1.5);
  EXPECT_EQ(Player(), nullptr);
  // Both materials outlive the player, so the shock texture has to be taken off again or the next
  // player would start with it.
  EXPECT_EQ(costumes.charMat->MainTexture(), costumes.pigTex) << "the shared body is the skin's again";
  EXPECT_EQ(costumes.eyesMat->MainTexture(), costumes.eyesOpenTex);

  // A skin that sets no texture of its own keeps the look before the shock, not the shock.
  costumes.SetPlayerCostumeType(brikora::CostumeType::Moon);
  StartThrowBall();
  EXPECT_EQ(costumes.charMat->MainTexture(), costumes.pigTex);
  EXPECT_EQ(costumes.eyesMat->MainTexture(), costumes.eyesOpenTex);
}

TEST_F(ThrowBallGameTest, CompletingALevelTwiceCountsOnceAndUnlocksTheNext) {
  Advance(0.5);
  // True means the level is open, despite the name: level 4 gives false here and true once level 3
  // is completed.
  EXPECT_TRUE(Levels().GetLevelLockStatus(1));
  EXPECT_FALSE(Levels().GetLevelLockStatus(4));
  Levels().CompleteLevel(3);
  Levels().CompleteLevel(3);
  EXPECT_EQ(Levels().CompletedLevelCount(), 1);
  EXPECT_TRUE(Levels().GetLevelCompleteStatus(3));
  EXPECT_TRUE(Levels().GetLevelLockStatus(4));
}

TEST_F(ThrowBallGameTest, ANumberedLevelEndsCompletedAtItsTargetScore) {
  StartThrowBall(3);
  // Must hold before the next line reads the level through the optional.
  ASSERT_TRUE(Levels().activeLevel.has_value());
  const int target = Levels().activeLevel->levelScore;
  ASSERT_GT(target, 0) << "assets/levels.json gives level 3 a target";
  EXPECT_FALSE(Levels().CheckLevelComplete(target - 1));
  // More than a query: reaching the target also marks level 3 completed, opens level 4 and ends
  // the game, so the failing score, target - 1, has to be tried first.
  EXPECT_TRUE(Levels().CheckLevelComplete(target));
  EXPECT_TRUE(Levels().GetLevelCompleteStatus(3));
  EXPECT_TRUE(Levels().GetLevelLockStatus(4));
  Advance(1.5);
  EXPECT_EQ(game->Mode(), GameMode::ThrowBall);
  EXPECT_EQ(Player(), nullptr);
}

TEST_F(ThrowBallGameTest, LeavingForHomeKeepsTheGameAndTheNextStartRestoresItsBricksAndLevel) {
  StartThrowBall(2);
  Throw();
  WaitForTurn();
  const Grid field = Field();
  const int score = game->Score();
  game->GameCancel();
  Advance(0.5);
  EXPECT_TRUE(Levels().Bricks().empty());
  EXPECT_TRUE(Context().walls->blockObjects->ActiveInHierarchy());
  // Asks for level 0, yet the stored game was played on level 2 and the record wins.
  game->StartGame(0.0F, GameMode::ThrowBall, 0);
  Advance(0.5);
  EXPECT_EQ(Levels().currentLevelID, 2) << "the saved game's level, not the start's";
  EXPECT_EQ(game->Score(), score);
  // Row 0 is empty at rest, so every brick comes back with its own life.
  EXPECT_EQ(Field(), field);
}

TEST_F(ThrowBallGameTest, PauseStopsTimeResumeRunsItAndHomeNeedsADockedPlayer) {
  StartThrowBall();
  auto* pause = dynamic_cast<brikora::PauseCanvas*>(Context().canvases->PauseCanvas);
  ASSERT_NE(pause, nullptr);
  Context().inGame->PauseButton_Click();
  Advance(0.1);
  EXPECT_EQ(scene->GetTime().TimeScale(), 0.0F);
  EXPECT_TRUE(pause->IsShowing());
  EXPECT_TRUE(pause->homeButton->IsInteractable()) << "docked: home may be left";
  pause->Resume_Click();
  Advance(1.5);
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F);
  EXPECT_FALSE(pause->IsShowing());

  // Throw returns one frame after the finger lifts, so the pause below falls while the volley is
  // under way.
  Throw();
  Context().inGame->PauseButton_Click();
  Advance(0.1);
  EXPECT_FALSE(pause->homeButton->IsInteractable()) << "mid-volley: home is greyed";
  pause->RePlay_Click();
  Advance(1.5);
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F);
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(game->Score(), 0) << "replay starts a new game";
  EXPECT_EQ(RowCount(Field()), 1);
  // Replay goes from one throw-ball game straight to another, so the main field must stay asleep
  // in between and wake when Home is clicked.
  EXPECT_TRUE(Levels().IsMainFieldSuspended());

  Context().inGame->PauseButton_Click();
  Advance(0.1);
  pause->Home_Click();
  Advance(1.5);
  EXPECT_EQ(Player(), nullptr);
  EXPECT_FALSE(Levels().IsMainFieldSuspended());
  EXPECT_TRUE(Levels().Bricks().empty());
}

TEST_F(ThrowBallGameTest, ADamagedRecordIsMendedNotFatal) {
  Advance(0.5);
  // One row with a single life of -4 and a score that is no number. Reading it fills the grid up
  // to 9 by 7 and turns both bad values into 0, and a game must still start from the result.
  Context().data->SetString(LevelManager::kLastSavedLevelKey,
                            "<BallsLevel><BlockArray><ArrayOfInt><int>-4</int></ArrayOfInt></BlockArray>"
                            "<Score>x</Score><isNull>false</isNull></BallsLevel>");
  const BallsLevel read = Levels().LastSavedLevel();
  EXPECT_EQ(read.BlockArray.size(), 9U);
  EXPECT_EQ(read.BlockArray[0].size(), 7U);
  EXPECT_EQ(read.BlockArray[0][0], 0);
  EXPECT_EQ(read.Score, 0);
  game->StartGame(0.0F, GameMode::ThrowBall, 0);
  Advance(1.0);
  EXPECT_NE(Player(), nullptr);
}

TEST_F(ThrowBallGameTest, GemCellsOffTheFieldOrGivenTwiceAreDropped) {
  Advance(0.5);
  BallsLevel record;
  record.isNull = false;
  // The field has 9 x 7 = 63 cells, numbered 0 to 62, so -3 and 63 fall off it and the second 10
  // is a repeat. That leaves 10 and 62 in their given order, and two gems in the scene.
  record.GemCells = {-3, 10, 63, 10, 62};
  Levels().SetLastSavedLevel(record);
  EXPECT_EQ(Levels().LastSavedLevel().GemCells, (std::vector<std::int32_t>{10, 62}));
  game->StartGame(0.0F, GameMode::ThrowBall, 0);
  Advance(1.0);
  EXPECT_EQ(Levels().Gems().size(), 2U);
}

}  // namespace
