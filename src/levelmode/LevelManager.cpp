/*
 * Runs the throw-ball field: lays rows of bricks and gems, slides them down and keeps the game in
 * a stored record. OpenGame puts the main field to sleep, clears the containers and either
 * rebuilds the stored game or lays a first row; EndGame wakes the main field again. MoveRows only
 * arms a move, which FixedUpdate carries out in steps and ends with a save. A brick's or gem's
 * cell is worked out from its position, and the name "dead" marks objects already given up.
 * Laying, moving and clearing bricks raises m_fieldVersion, which DeathTrigger watches.
 */
#include "levelmode/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/RecordStore.h"
#include "core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "field/HitBallManager.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "levelmode/Gem.h"
#include "levelmode/PlayerCreator.h"
#include "levelmode/PlayerManager.h"
#include "platform/Random.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

constexpr std::string_view kLevelLockKey = "LevelLock";
constexpr std::string_view kLevelCompletedKey = "LevelCompleted";
constexpr std::string_view kCompletedLevelCountKey = "CompletedLevelCount";
constexpr std::string_view kDeadName = "dead";
// The main mode's scene objects that a throw-ball game puts to sleep.
constexpr std::array<std::string_view, 5> kMainFieldObjects = {
    WallManager::kBlocksName, HitBallManager::kContainerName, "FieldWalls", "Lava", "LavaGlow"};

std::string MarkKey(std::string_view prefix, int level) { return fmt::format("{}{}", prefix, level); }

// Fits a life into a record cell: zero or less becomes 0, which reopens as an empty cell, and
// anything above the int's range becomes its maximum. Both checks come before the conversion
// through text, so stoll only sees values it can hold.
std::int32_t ClampToInt(const BigInteger& life) {
  if (life.Sign() <= 0) return 0;
  if (life > BigInteger(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(std::stoll(life.ToString()));
}

}  // namespace

void LevelManager::Start() {
  activeLevel.reset();
  FindContainers();
  UnlockLevel(1);
}

// Looks for each container as a root, for the blocks, then under the field object, and creates it
// as a last resort. Found pointers are kept, so the callers that lay or clear objects can call
// this every time.
void LevelManager::FindContainers() {
  engine::Scene& scene = GetScene();
  if (blockObjects == nullptr) blockObjects = scene.FindRoot(kBlocksName);
  if (blockObjects == nullptr) {
    if (engine::GameObject* field = scene.FindRoot(kFieldName)) blockObjects = field->FindChild(kBlocksName);
  }
  if (throwBallObjects == nullptr) {
    if (engine::GameObject* field = scene.FindRoot(kFieldName)) {
      throwBallObjects = field->FindChild(kThrowBallsName);
    }
  }
  if (blockObjects == nullptr) blockObjects = &scene.CreateObject(std::string(kBlocksName));
  if (throwBallObjects == nullptr) throwBallObjects = &scene.CreateObject(std::string(kThrowBallsName));
}

// Reads the store on every call, with no cached copy, so a caller that changes the result must
// hand it to SetLastSavedLevel. The two named fields are the ones an older text may lack.
BallsLevel LevelManager::LastSavedLevel() {
  DataManager& data = *Context().data;
  StoredRecord<BallsLevel> stored = ReadRecord<BallsLevel>(data, kLastSavedLevelKey, {"LevelID", "GemCells"});
  stored.record.Repair(stored.repair, levelCount);
  stored.Finish(data, GetScene().GetLog());
  // The record is a member of a local, which the language does not move by itself on return;
  // without std::move it would be copied.
  return std::move(stored.record);
}

void LevelManager::SetLastSavedLevel(const BallsLevel& level) {
  StoreRecord(*Context().data, kLastSavedLevelKey, level);
}

int LevelManager::CompletedLevelCount() {
  return Context().data->GetCheckedInt(kCompletedLevelCountKey, 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}

void LevelManager::SetCompletedLevelCount(int count) {
  Context().data->SetInt(kCompletedLevelCountKey, count);
}

// Despite the key's name, true means the level is unlocked; a level with no mark reads as locked.
bool LevelManager::GetLevelLockStatus(int level) {
  return Context().data->GetBool(MarkKey(kLevelLockKey, level), false);
}

bool LevelManager::GetLevelCompleteStatus(int level) {
  return Context().data->GetBool(MarkKey(kLevelCompletedKey, level), false);
}

void LevelManager::UnlockLevel(int level) {
  if (GetLevelLockStatus(level)) return;
  Context().data->SetBool(MarkKey(kLevelLockKey, level), true);
}

// The completed mark guards everything below it, so playing a finished level again neither raises
// the count nor reports or sounds a second time.
void LevelManager::CompleteLevel(int level) {
  if (GetLevelCompleteStatus(level)) return;
  UnlockLevel(level + 1);
  Context().data->SetBool(MarkKey(kLevelCompletedKey, level), true);
  SetCompletedLevelCount(SaturatingAdd(CompletedLevelCount(), 1));
  Context().stats->ReportScore(CompletedLevelCount(), LeaderBoardType::Levels);
  Context().sound->Play_Sound("highScore", 0.25F);
}

// Levels count from 1 and the list from 0, so level 3 reads entry 2. Level 0, a level past the
// list and a negative entry all give 0, which CheckLevelComplete takes as a level that cannot be
// completed.
int LevelManager::LevelScoreOf(int level) const {
  if (level < 1 || level > static_cast<int>(levelScores.size())) return 0;
  return std::max(levelScores[static_cast<std::size_t>(level - 1)], 0);
}

void LevelManager::OpenLevel(int level) {
  // Clearing also resets activeLevel, so the new level may only be set after it. The stored record
  // goes back to a fresh one, first tour included.
  ClearLevel(true);
  currentLevelID = level;
  activeLevel = Level{level, LevelScoreOf(level)};
  AddRowToLevel(0, kOpeningRow);
}

void LevelManager::AddRowToLevel(int currentScore, int rowIndex) {
  platform::Random& random = *Context().random;
  std::vector<bool> taken(kColumns, false);
  bool any = false;
  for (int column = 0; column < kColumns; ++column) {
    // Each column draws on its own, and 50 or more lays a brick. AddBrick draws again for the
    // life, so the order of the columns decides which bricks a given random sequence yields.
    if (random.Range(1, 101) >= 50) {
      AddBrick(rowIndex, column, currentScore, -1);
      taken[static_cast<std::size_t>(column)] = true;
      any = true;
    }
  }
  // A row is never left without a brick: when every draw fails, the middle one of the seven
  // columns gets it.
  if (!any) {
    AddBrick(rowIndex, 3, currentScore, -1);
    taken[3] = true;
  }
  const int gemColumn = GemColumn(currentScore, taken);
  if (gemColumn >= 0) AddGem(rowIndex, gemColumn);
}

void LevelManager::AddGem(int rowIndex, int columnIndex) {
  if (!gemPrefab.build) return;
  FindContainers();
  engine::GameObject& gem = GetScene().Instantiate(gemPrefab, CellPosition(rowIndex, columnIndex),
                                                   glm::quat(1.0F, 0.0F, 0.0F, 0.0F), blockObjects);
  gem.SetName(std::string(kGemName));
}

// Gives -1 when the row gets no gem: at score 0, at a score that is no multiple of kGemRowEvery,
// or when bricks fill the row. Otherwise the multiple picks among the empty columns: with 1, 4 and
// 6 empty, the fifth multiple gives 5 % 3 = 2, so column 6.
int LevelManager::GemColumn(int currentScore, const std::vector<bool>& taken) {
  if (currentScore <= 0 || currentScore % kGemRowEvery != 0) return -1;
  std::vector<int> empty;
  for (std::size_t column = 0; column < taken.size(); ++column) {
    if (!taken[column]) empty.push_back(static_cast<int>(column));
  }
  if (empty.empty()) return -1;
  // No draw from the random source, so the bricks of every later row stay as they were; the
  // column still wanders from one gem row to the next.
  return empty[static_cast<std::size_t>(currentScore / kGemRowEvery) % empty.size()];
}

// A life of -1 asks for a drawn one, and row 0 draws even when a life is passed in. Below row 0 a
// given life is kept and the random source is not touched.
void LevelManager::AddBrick(int rowIndex, int columnIndex, int currentScore, int life) {
  FindContainers();
  engine::Scene& scene = GetScene();
  ++m_fieldVersion;
  engine::GameObject& brick = scene.Instantiate(brickPrefab, CellPosition(rowIndex, columnIndex),
                                                glm::quat(1.0F, 0.0F, 0.0F, 0.0F), blockObjects);
  brick.SetName(fmt::format("row{}block{}", currentScore, columnIndex));
  if (life < 0 || rowIndex == 0) {
    // Saturating: a score near the int's end still gives a valid life.
    const int once = SaturatingAdd(currentScore, 1);
    // At score 9 a draw below 76 gives life 10, any other gives 20.
    life = Context().random->Range(1, 101) < 76 ? once : SaturatingAdd(once, once);
  }
  Wall* wall = WallOf(brick);
  if (wall == nullptr) {
    scene.GetLog().Warnf("Throw-ball field: the brick template has no Wall; {} has no life", brick.Name());
    return;
  }
  wall->earnsMoney = false;
  // Twice the score plus one, the highest life a brick can draw at this score, so the colour is
  // measured against the same top value for every brick laid at it.
  wall->colorTargetLife =
      BigInteger(SaturatingAdd(SaturatingAdd(currentScore, 1), SaturatingAdd(currentScore, 1)));
  wall->SetLife(BigInteger(life));
  wall->UpdateColor();
}

// Only arms the move; FixedUpdate does the moving, and a call during a move starts the count of
// steps afresh.
void LevelManager::MoveRows() {
  m_moveStepsLeft = kMoveSteps;
  RowsTargetYDif = kRowStep;
}

void LevelManager::FixedUpdate() {
  // While the game does not play the remaining steps are kept, so a halted move goes on from where
  // it stood.
  if (!Context().game->play || m_moveStepsLeft <= 0) return;
  constexpr float kStep = kRowStep / kMoveSteps;
  --m_moveStepsLeft;
  ++m_fieldVersion;
  // Counted in whole steps: a float sum of twenty 0.1375s may stop a hair short of the row.
  RowsTargetYDif = kStep * static_cast<float>(m_moveStepsLeft);
  for (engine::GameObject* brick : RowObjects()) {
    glm::vec3 at = brick->GetTransform().Position();
    at.y -= kStep;
    // The last step puts each object exactly on its row's height, which removes the rounding error
    // of the steps before it and, for a gem, the drift of its bobbing.
    if (m_moveStepsLeft == 0) at.y = CellPosition(RowOf(at.y), 0).y;
    brick->GetTransform().SetPosition(at);
  }
  if (m_moveStepsLeft > 0) return;
  RowsTargetYDif = 0.0F;
  // A gem nobody took leaves with the row that would have ended the game.
  for (engine::GameObject* gem : Gems()) {
    if (RowOf(gem->GetTransform().Position().y) < kRows) continue;
    // Renamed before Destroy because the object may still be among the children for the rest of
    // the frame, and the name is what keeps it out of the lists.
    gem->SetName(std::string(kDeadName));
    GetScene().Destroy(*gem);
  }
  // Comes before the save, which reads the game's score, so the record holds the score as it
  // stands after this call.
  if (PlayerManager* player = Context().game->activePlayerManager) player->ScorePlayer();
  SaveLevel();
}

void LevelManager::SaveLevel() {
  // Starts from the stored record rather than a new one so that isFirstTour survives the save, and
  // the old player position too when no player is active.
  BallsLevel record = LastSavedLevel();
  record.isNull = false;
  record.ClearBlockArray();
  record.Score = Context().game->Score();
  if (PlayerManager* player = Context().game->activePlayerManager) {
    record.playerPositionX = player->GetTransform().Position().x;
  }
  record.LevelID = currentLevelID;
  for (engine::GameObject* brick : Bricks()) {
    const Wall* wall = WallOf(*brick);
    const glm::vec3 at = brick->GetTransform().Position();
    const int row = RowOf(at.y);
    const int column = ColumnOf(at.x);
    // Bricks outside the 9 x 7 cells are left out; without this check their row or column would
    // index past BlockArray.
    if (wall == nullptr || row < 0 || row >= kRows || column < 0 || column >= kColumns) continue;
    record.BlockArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
        ClampToInt(wall->life);
  }
  // The pickups still standing come back with the game, as its bricks do.
  record.GemCells.clear();
  for (engine::GameObject* object : Gems()) {
    const Gem* gem = object->GetComponentInChildren<Gem>(true);
    const glm::vec3 at = object->GetTransform().Position();
    const int row = RowOf(at.y);
    const int column = ColumnOf(at.x);
    // A collected gem stays in the scene for another second, hidden, and must not be saved as if
    // it still stood.
    if ((gem != nullptr && gem->IsCollected()) || row < 0 || row >= kRows || column < 0 ||
        column >= kColumns) {
      continue;
    }
    const int cell = row * kColumns + column;
    if (std::find(record.GemCells.begin(), record.GemCells.end(), cell) == record.GemCells.end()) {
      record.GemCells.push_back(cell);
    }
  }
  SetLastSavedLevel(record);
}

// Takes one gem out of the stored record at once, without waiting for the next save, so reopening
// the game does not bring it back. The bricks in the record stay as last saved.
void LevelManager::GemTaken(const glm::vec3& position) {
  BallsLevel record = LastSavedLevel();
  if (record.isNull || record.GemCells.empty()) return;
  // The save was made with the rows at rest: during a move the cell is the one it is leaving.
  const float moved = m_moveStepsLeft > 0 ? kRowStep - RowsTargetYDif : 0.0F;
  const int cell = RowOf(position.y + moved) * kColumns + ColumnOf(position.x);
  const auto found = std::find(record.GemCells.begin(), record.GemCells.end(), cell);
  if (found == record.GemCells.end()) return;
  record.GemCells.erase(found);
  SetLastSavedLevel(record);
}

void LevelManager::OpenSavedLevel(bool isOpenReviveLevel) {
  // The revived game first becomes the stored one and is then read back like any other, so both
  // ways in share the same repair and rebuilding.
  if (isOpenReviveLevel && reviveLevel) SetLastSavedLevel(*reviveLevel);
  const BallsLevel saved = LastSavedLevel();
  currentLevelID = saved.LevelID;
  activeLevel = Level{currentLevelID, LevelScoreOf(currentLevelID)};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int life = saved.BlockArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (life > 0) AddBrick(row, column, saved.Score, life);
    }
  }
  // Undoes row x 7 + column: cell 26 is row 3, column 5.
  for (const std::int32_t cell : saved.GemCells) AddGem(cell / kColumns, cell % kColumns);
}

// Prepares the revived game in memory only; the stored record stays untouched until
// OpenReviveLevel is called. The copy has isFirstTour false, which is what makes the next call
// here refuse.
void LevelManager::CreateReviveLevel() {
  const BallsLevel saved = LastSavedLevel();
  // A game revived once already (its first game over counted) cannot be revived again.
  if (!saved.isFirstTour || saved.isNull) {
    reviveLevel.reset();
    return;
  }
  BallsLevel revive;
  revive.isNull = false;
  revive.isFirstTour = false;
  revive.Score = saved.Score;
  revive.playerPositionX = saved.playerPositionX;
  revive.LevelID = saved.LevelID;
  revive.BlockArray = saved.BlockArray;
  revive.GemCells = saved.GemCells;
  // Rows 6 and 7 lose their bricks; the other rows and the gems stay as saved. The fixed indexes
  // rely on the repaired record having nine rows.
  revive.BlockArray[6].assign(kColumns, 0);
  revive.BlockArray[7].assign(kColumns, 0);
  reviveLevel = std::move(revive);
}

bool LevelManager::OpenReviveLevel() {
  if (!reviveLevel) return false;
  SuspendMainField();
  ClearLevel(false);
  OpenSavedLevel(true);
  // The offer is used up, so a second call returns false.
  reviveLevel.reset();
  return true;
}

void LevelManager::ClearLevel(bool deleteSavedLevel) {
  if (deleteSavedLevel) SetLastSavedLevel(BallsLevel());
  FindContainers();
  for (engine::GameObject* container : {blockObjects, throwBallObjects}) {
    // Walks its own copy of the list, so that destroying children cannot disturb the loop.
    const std::vector<engine::GameObject*> children = container->Children();
    for (engine::GameObject* child : children) {
      // New bricks may be laid in the same container within this frame; the name keeps the old
      // ones from being moved or saved with them.
      child->SetName(std::string(kDeadName));
      GetScene().Destroy(*child);
    }
  }
  m_moveStepsLeft = 0;
  RowsTargetYDif = 0.0F;
  activeLevel.reset();
  ++m_fieldVersion;
}

// A stored game wins over the level asked for. Returns the x at which the player should stand: the
// saved one, or 0 for a new game. The clearing must keep the record, since it is read right after.
float LevelManager::OpenGame(int level) {
  SuspendMainField();
  ClearLevel(false);
  const BallsLevel saved = LastSavedLevel();
  if (!saved.isNull) {
    OpenSavedLevel(false);
    return saved.playerPositionX;
  }
  if (level < 0 || level > levelCount) {
    GetScene().GetLog().Warnf("Throw-ball: there is no level {}; the endless game starts", level);
    level = 0;
  }
  OpenLevel(level);
  return 0.0F;
}

void LevelManager::SuspendMainField() {
  // A second call would take the throw-ball score for the main one and, finding the objects
  // already asleep, forget which of them EndGame has to wake.
  if (m_suspended) return;
  m_suspended = true;
  GameManager& game = *Context().game;
  m_mainScore = game.Score();
  Context().walls->suspended = true;
  m_suspendedObjects.clear();
  for (std::string_view name : kMainFieldObjects) {
    engine::GameObject* object = GetScene().FindRoot(name);
    // Only objects that were active are noted, so EndGame does not wake one that was asleep before
    // the game.
    if (object == nullptr || !object->ActiveSelf()) continue;
    object->SetActive(false);
    m_suspendedObjects.push_back(object);
  }
  if (engine::GameObject* field = GetScene().FindRoot(kFieldName)) field->SetActive(true);
}

void LevelManager::EndGame() {
  if (!m_suspended) return;
  m_suspended = false;
  if (engine::GameObject* field = GetScene().FindRoot(kFieldName)) field->SetActive(false);
  for (engine::GameObject* object : m_suspendedObjects) object->SetActive(true);
  m_suspendedObjects.clear();
  Context().walls->suspended = false;
  // Both modes use the same score, and in the main mode it is the level number, so the value kept
  // by SuspendMainField has to come back.
  Context().game->SetScore(m_mainScore);
  activeLevel.reset();
}

PlayerManager* LevelManager::SpawnPlayer(float x) {
  // Not turned: the character is drawn flat facing the camera already, and half a turn about the
  // vertical axis would mirror its ball count.
  const glm::quat facing(1.0F, 0.0F, 0.0F, 0.0F);
  PlayerManager* player = Context().playerCreator->CreatePlayer({x, kPlayerY, 0.0F}, facing);
  if (player == nullptr) {
    GetScene().GetLog().Warn("Throw-ball: the player could not be made");
    return nullptr;
  }
  player->UpdateBallCount();
  player->playerStatus = PlayerStatus::Docking;
  return player;
}

void LevelManager::DeactivatePlayer(PlayerManager& player) {
  // Hidden, the shock would never be seen: the player stands shocked for the game over's last
  // second, taking no input and firing nothing, until the routine removes it.
  player.Freeze();
  Context().playerCreator->ShockPlayer(player);
}

void LevelManager::DestroyPlayer(PlayerManager& player) {
  player.GetGameObject().SetName(std::string(kDeadName));
  GetScene().Destroy(player.GetGameObject());
  Context().playerCreator->EndShock();
}

int LevelManager::SavedScore() { return LastSavedLevel().Score; }

bool LevelManager::SavedIsFirstTour() { return LastSavedLevel().isFirstTour; }

float LevelManager::SavedPlayerX() { return LastSavedLevel().playerPositionX; }

// Reaching the score is enough: with a levelScore of 30, 29 gives false and 30 or more completes
// the level and ends the game. The endless game, with ID 0, always gives false.
bool LevelManager::CheckLevelComplete(int score) {
  if (!activeLevel || activeLevel->ID <= 0 || activeLevel->levelScore <= 0 ||
      score < activeLevel->levelScore) {
    return false;
  }
  CompleteLevel(activeLevel->ID);
  Context().game->GameOver(false);
  return true;
}

// Rounds to the nearest row, so an object up to half a row step off its centre still counts for
// it. The result can be negative or past the last row, so callers must check it before indexing.
int LevelManager::RowOf(float y) { return static_cast<int>(std::lround((kFirstRowY - y) / kRowStep)); }

int LevelManager::ColumnOf(float x) { return static_cast<int>(std::lround((x - kFirstColumnX) / kRowStep)); }

glm::vec3 LevelManager::CellPosition(int row, int column) {
  return {static_cast<float>(column) * kRowStep + kFirstColumnX,
          kFirstRowY - static_cast<float>(row) * kRowStep, 0.0F};
}

// Bricks and gems together, since both slide down with the rows; Bricks and Gems split the same
// children by name.
std::vector<engine::GameObject*> LevelManager::RowObjects() const {
  std::vector<engine::GameObject*> objects;
  if (blockObjects == nullptr) return objects;
  for (engine::GameObject* child : blockObjects->Children()) {
    if (child->Name() != kDeadName) objects.push_back(child);
  }
  return objects;
}

std::vector<engine::GameObject*> LevelManager::Bricks() const {
  std::vector<engine::GameObject*> bricks;
  if (blockObjects == nullptr) return bricks;
  for (engine::GameObject* child : blockObjects->Children()) {
    if (child->Name() != kDeadName && child->Name() != kGemName) bricks.push_back(child);
  }
  return bricks;
}

std::vector<engine::GameObject*> LevelManager::Gems() const {
  std::vector<engine::GameObject*> gems;
  if (blockObjects == nullptr) return gems;
  for (engine::GameObject* child : blockObjects->Children()) {
    if (child->Name() == kGemName) gems.push_back(child);
  }
  return gems;
}

Wall* LevelManager::WallOf(const engine::GameObject& brick) {
  return brick.GetComponentInChildren<Wall>(true);
}

}  // namespace brikora
