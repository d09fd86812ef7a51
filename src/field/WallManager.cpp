/*
 * Runs the main mode's brick field as a loop around SaveLevel. Two timers lead there: one saves
 * periodically, the other looks for a field with no living brick. SaveLevel copies the bricks into
 * the cached record, stores it, and if no life is left raises the level number and calls
 * StartNewLevel, whose SpawnWalls saves the new bricks through a nested SaveLevel. newLevelLock
 * and m_advancing keep that nesting under control. The level number is the game's score, so the
 * field must be suspended while another mode uses the score.
 */
#include "field/WallManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Helpers.h"
#include "core/RecordStore.h"
#include "core/Saturating.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "field/Wall.h"
#include "platform/Random.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {
void WallManager::Start() {
  Blocks();
  InvokeRepeating([this] { AutoSaver(); }, kAutoSaveFirstDelay, kAutoSavePeriod, "AutoSaver");
  InvokeRepeating([this] { NewLevelChecker(); }, kLevelCheckFirstDelay, kLevelCheckPeriod, "NewLevelChecker");
}

// Start and the other methods may come first in any order, so the lookup happens on demand and its
// result is kept. An empty container is made if the scene has none, which lets callers use the
// result without a null test.
engine::GameObject* WallManager::Blocks() {
  if (blockObjects != nullptr) return blockObjects;
  blockObjects = GetScene().Find(kBlocksName);
  if (blockObjects == nullptr) {
    GetScene().GetLog().Warnf("Brick field: no \"{}\" object in the scene; made an empty one", kBlocksName);
    blockObjects = &GetScene().CreateObject(std::string(kBlocksName));
  }
  return blockObjects;
}

int WallManager::Level() const { return Context().game->Score(); }

void WallManager::SetLevel(int level) { Context().game->SetScore(level); }

// The store is read once; later calls return the cached record by reference, so changes made
// through it are seen by every later caller even before they are stored. The first call also fills
// m_placeAgain for OpenSavedLevel.
TargetBallLevel& WallManager::LastSavedLevel() {
  if (!_lastSavedLevel) {
    DataManager& data = *Context().data;
    // isFirstTour is not used by the brick field: without it nothing is lost.
    StoredRecord<TargetBallLevel> stored =
        ReadRecord<TargetBallLevel>(data, kLastSavedLevelKey, {"isFirstTour"});
    TargetBallLevel& level = stored.record;
    level.RebuildAmounts(stored.repair);
    m_placeAgain.fill(false);
    for (std::size_t i = 0; i < TargetBallLevel::kWallCount; ++i) {
      // A brick outside the field could never be reached, and a NaN or an infinity breaks the
      // physics world.
      constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
      constexpr std::string_view kPlaced = "the brick is placed again at a free spot";
      const float x = stored.repair.Finite(fmt::format("xPositions[{}]", i), level.xPositions[i], minXPos,
                                           maxXPos, kNaN, kPlaced);
      // One unusable coordinate is enough to move the brick, so y is not examined when x has
      // already failed.
      const float y = std::isnan(x)
                          ? level.yPositions[i]
                          : stored.repair.Finite(fmt::format("yPositions[{}]", i), level.yPositions[i],
                                                 minYPos, maxYPos, kNaN, kPlaced);
      if (std::isnan(x) || std::isnan(y)) m_placeAgain[i] = true;
    }
    // Finish comes before the move below, because level refers to the record inside stored and the
    // move would empty it.
    stored.Finish(data, GetScene().GetLog());
    _lastSavedLevel = std::move(level);
  }
  return *_lastSavedLevel;
}

// Taken by value because SaveLevel passes the cached record itself: the copy is complete before
// the cache is assigned. The mirrors are written before storing so that the stored text contains
// them.
void WallManager::SetLastSavedLevel(TargetBallLevel value) {
  _lastSavedLevel = std::move(value);
  _lastSavedLevel->WriteMirrors();
  StoreRecord(*Context().data, kLastSavedLevelKey, *_lastSavedLevel);
}

// Integer division rounds down to whole percent: with a total of 1000 and 750 left the result is
// 0.25, and with 995 left it is still 0. A total of zero or less returns 0 instead of dividing by
// it.
float WallManager::LevelProgressPercentage() const {
  if (totalLevelLife.Sign() <= 0) return 0.0F;
  BigInteger share = (totalLevelLife - currentLevelLife) * 100 / totalLevelLife;
  share = std::clamp(share, BigInteger(0), BigInteger(100));
  return share.ToFloat() / 100.0F;
}

void WallManager::LevelProgressChanged() { Context().events->Raise(GameEvent::LevelProgressChanged); }

bool WallManager::HasNoSavedLevel() { return LastSavedLevel().isNull; }

void WallManager::StartNewLevel(int level) {
  Context().sound->Play_Sound("teleport", kNewLevelVolume);
  // The record still holds the finished level's target here; the save at the end of SpawnWalls
  // replaces it with the new one.
  const BigInteger newTargetLife = EconomyManager::GetTargetLife(LastSavedLevel().TargetHealth);
  ClearLevel();
  // Both totals are set before SpawnWalls, which lowers currentLevelLife for bricks it has to
  // place without life.
  totalLevelLife = newTargetLife * targetCountPerLevel;
  currentLevelLife = totalLevelLife;
  SpawnWalls(newTargetLife);
  LevelProgressChanged();
  ShowBoostersHint(level);
}

void WallManager::ShowBoostersHint(int level) {
  // The HUD greens its Boosters label unless the player has opened that tab once.
  if (level >= kBoostersHintLevel) Context().events->Raise(GameEvent::BoostersHint);
}

void WallManager::ClearLevel() {
  // A copy: the children list is the parent's own and Destroy must not see it change.
  const std::vector<engine::GameObject*> bricks = Blocks()->Children();
  for (engine::GameObject* brick : bricks) {
    // Destruction waits for the end of the frame, so the name is what lets Counts skip old bricks
    // while the new level is spawned and saved in the same frame.
    brick->SetName(std::string(kDeadName));
    GetScene().Destroy(*brick);
  }
}

int WallManager::NextLevelNumber() {
  if (Level() == std::numeric_limits<int>::max()) {
    // The counter is an int: at its end the field starts again on the same level number.
    GetScene().GetLog().Warnf("Brick field: level {} is the last level number; it starts again", Level());
  }
  return SaturatingAdd(Level(), 1);
}

// Makes up to kDrawLimit + 1 draws. If none is clear, the last spot drawn is returned although it
// is blocked, so the brick keeps its saved life in any case.
glm::vec2 WallManager::DrawFreeSpot() {
  glm::vec2 spot{};
  for (int draw = 0; draw <= kDrawLimit; ++draw) {
    spot = {Context().random->Range(minXPos, maxXPos), Context().random->Range(minYPos, maxYPos)};
    if (IsPositionClear(spot.x, spot.y)) break;
  }
  return spot;
}

// The draw counter is shared by all bricks of the level. Once it exceeds kDrawLimit, each further
// brick gets a single draw and stands without life if that is blocked. With a target of 16 and two
// such bricks, currentLevelLife falls from 160 to 128, and the level opens at 20 % progress.
void WallManager::SpawnWalls(const BigInteger& newTargetLife) {
  int draws = 0;
  for (int id = 0; id < targetCountPerLevel; ++id) {
    while (true) {
      const float x = Context().random->Range(minXPos, maxXPos);
      const float y = Context().random->Range(minYPos, maxYPos);
      ++draws;
      if (IsPositionClear(x, y)) {
        AddTargetWall(x, y, id, newTargetLife, false);
        break;
      }
      if (draws > kDrawLimit) {
        // No free spot in time: the brick stands here without life, and the level owes less.
        AddTargetWall(x, y, id, BigInteger(), false);
        currentLevelLife -= newTargetLife;
        break;
      }
    }
  }
  // When a finished level led here, the outer SaveLevel still holds the lock. It is released so
  // that the next line can store the new bricks and their target.
  newLevelLock = false;
  SaveLevel(newTargetLife, true);
}

bool WallManager::IsPositionClear(float x, float y) {
  auto* physics = GetScene().FindService<engine::PhysicsWorld>();
  // Without a physics world there is nothing to test against, and every spot counts as clear.
  if (physics == nullptr) return true;
  for (const engine::Collider* collider : physics->OverlapBox({x, y, 0.0F}, kFreeSpotHalfExtents)) {
    if (collider->GetGameObject().CompareTag("Ground")) return false;
  }
  return true;
}

void WallManager::AddTargetWall(float x, float y, int id, const BigInteger& life, bool updateColors) {
  engine::GameObject& brick =
      GetScene().Instantiate(wallPrefab, {x, y, 0.0F}, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  brick.SetName("targetBall" + std::to_string(id));
  brick.SetParent(Blocks(), true);
  Wall* wall = WallOf(brick);
  if (wall == nullptr) {
    GetScene().GetLog().Warnf("Brick field: the brick template has no Wall; {} has no life", brick.Name());
    return;
  }
  wall->SetLife(life);
  if (updateColors) wall->UpdateColor();
  // Comes after SetLife and UpdateColor, whose text and colour it replaces.
  if (id == 0 && Level() == 1) wall->SetTutorialWall();
  // A brick without life is hidden but stays a child of "Blocks", because SaveLevel stores the
  // field only when it counts the full number of bricks.
  if (life.Sign() <= 0) wall->HideWall();
}

void WallManager::OpenSavedLevel() {
  const TargetBallLevel saved = LastSavedLevel();
  // The total comes from the target and the remainder from the saved lives, so progress resumes
  // where it stood: target 16 gives 160, and with 40 left the level is at 75 %.
  totalLevelLife = saved.TargetHealth * targetCountPerLevel;
  currentLevelLife = BigInteger();
  bool anyLife = false;
  // Bricks with a good place first, so that those placed again find the spots still free.
  for (const bool placeAgain : {false, true}) {
    for (std::size_t i = 0; i < TargetBallLevel::kWallCount; ++i) {
      if (m_placeAgain[i] != placeAgain) continue;
      const glm::vec2 at = placeAgain ? DrawFreeSpot() : glm::vec2(saved.xPositions[i], saved.yPositions[i]);
      AddTargetWall(at.x, at.y, static_cast<int>(i), saved.points[i], true);
      currentLevelLife += saved.points[i];
      anyLife = anyLife || saved.points[i].Sign() > 0;
    }
  }
  m_placeAgain.fill(false);
  SetLevel(saved.Score);
  // The saved level was already finished, so the bricks just restored are cleared again by
  // StartNewLevel.
  if (!anyLife) {
    SetLevel(NextLevelNumber());
    StartNewLevel(Level());
  }
  LevelProgressChanged();
}

bool WallManager::HasStandingField() {
  const engine::GameObject* blocks = Blocks();
  if (blocks == nullptr) return false;
  const auto& bricks = blocks->Children();
  return std::any_of(bricks.begin(), bricks.end(),
                     [](const engine::GameObject* brick) { return Counts(*brick); });
}

bool WallManager::Counts(const engine::GameObject& child) {
  return child.CompareTag("Enemy") && child.Name() != kDeadName;
}

Wall* WallManager::WallOf(const engine::GameObject& brick) {
  return brick.GetComponentInChildren<Wall>(true);
}

// One living brick ends the check. Otherwise SaveLevel does the level change; the -1 is not used,
// since saveTargetHealth is false.
void WallManager::NewLevelChecker() {
  if (suspended) return;
  for (const engine::GameObject* child : Blocks()->Children()) {
    if (!Counts(*child)) continue;
    const Wall* wall = WallOf(*child);
    if (wall != nullptr && wall->life.Sign() > 0) return;
  }
  SaveLevel(BigInteger(-1), false);
}

void WallManager::AutoSaver() { SaveLevel(BigInteger(-1), false); }

void WallManager::SaveLevel(const BigInteger& targetHealth, bool saveTargetHealth) {
  if (newLevelLock || suspended) return;
  newLevelLock = true;

  // A reference to the cache: the changes below stay in memory even if the record is not stored.
  TargetBallLevel& record = LastSavedLevel();
  record.isNull = false;
  record.Score = Level();
  if (saveTargetHealth) record.TargetHealth = targetHealth;
  record.liveWallCount = 0;

  std::size_t counted = 0;
  for (const engine::GameObject* child : Blocks()->Children()) {
    if (!Counts(*child)) continue;
    const Wall* wall = WallOf(*child);
    if (wall != nullptr && counted < TargetBallLevel::kWallCount) {
      const glm::vec3 position = child->GetTransform().Position();
      record.xPositions[counted] = position.x;
      record.yPositions[counted] = position.y;
      record.points[counted] = wall->life;
      if (wall->life.Sign() > 0) ++record.liveWallCount;
    }
    ++counted;
  }
  // Only a field with exactly the full number of bricks is stored, so a partly built one does not
  // replace the last good save. The record still refers to the cache afterwards.
  if (counted == TargetBallLevel::kWallCount) SetLastSavedLevel(record);

  if (record.liveWallCount > 0) {
    newLevelLock = false;
    return;
  }
  // Reached from the nested save when the new level has no living brick. Releasing the lock and
  // returning ends the recursion, and the level check makes the next attempt.
  if (m_advancing) {
    GetScene().GetLog().Warnf("Brick field: level {} has no living brick either; trying again later",
                              Level());
    newLevelLock = false;
    return;
  }
  m_advancing = true;
  // The number goes up before spawning because the nested save writes Level() into the record.
  // After level 3 the store first holds level 3 without life, then level 4 with its new bricks.
  SetLevel(NextLevelNumber());
  StartNewLevel(Level());
  m_advancing = false;
  Context().stats->ReportScore(Level(), LeaderBoardType::Endless);
}

}  // namespace brikora
