#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "economy/BigInteger.h"
#include "engine/scene/Prefab.h"
#include "field/TargetBallLevel.h"

namespace brikora {

class Wall;

// The brick field of the main mode: levels of ten bricks at random free spots, every brick of a
// level starting with the level's target life; when all are broken the level number
// (GameManager::Score) goes up and ten new bricks with 1.6 times the life appear. The
// field is saved as a TargetBallLevel under "LastSavedLevel", so a later launch continues the
// same level with the same bricks.
//
// Bricks are made from wallPrefab (root tagged "Enemy", a descendant tagged "Ground" carrying the
// Wall) as direct children of the scene object "Blocks". The random source and the store are the
// context's.
class WallManager : public GameComponent, public BrickLevels {
 public:
  explicit WallManager(const GameContext& context) : GameComponent(context) {}

  static constexpr int targetCountPerLevel = 10;
  static constexpr float minXPos = -8.25F;
  static constexpr float maxXPos = 8.25F;
  static constexpr float minYPos = -3.0F;
  static constexpr float maxYPos = 10.5F;
  // Half extents of the box around a candidate centre that must not touch another brick.
  static constexpr glm::vec3 kFreeSpotHalfExtents{2.0F, 2.0F, 2.0F};
  // Draws in one level after which a brick whose draw is blocked is placed without life.
  static constexpr int kDrawLimit = 1000;
  static constexpr double kAutoSaveFirstDelay = 30.0;
  static constexpr double kAutoSavePeriod = 60.0;
  static constexpr double kLevelCheckFirstDelay = 1.0;
  static constexpr double kLevelCheckPeriod = 0.33;
  static constexpr int kBoostersHintLevel = 5;
  static constexpr float kNewLevelVolume = 0.05F;
  static constexpr std::string_view kLastSavedLevelKey = "LastSavedLevel";
  static constexpr std::string_view kBlocksName = "Blocks";
  static constexpr std::string_view kDeadName = "dead";

  // The brick template, set by the scene builder.
  engine::Prefab wallPrefab;
  // "Blocks": the parent of every brick of the level. Found on the first frame, or by the first
  // call that needs it.
  engine::GameObject* blockObjects = nullptr;
  // 10 x the level's target life.
  BigInteger totalLevelLife{1};
  // The lives the level's bricks still have, summed; every hit lowers it.
  BigInteger currentLevelLife{1};
  // Set while a save (and the level change it may start) runs; a save asked for meanwhile is
  // dropped.
  bool newLevelLock = false;
  // Set while a throw-ball game runs: the field's bricks are asleep, and no save, level check or
  // tap may touch them.
  bool suspended = false;

  // Finds "Blocks" and starts the auto-save (every 60 s, the first after 30 s) and the level
  // check (every 0.33 s, the first after 1 s).
  void Start() override;

  // The cached saved record, read from "LastSavedLevel" on first use: a new record when nothing
  // is stored, and a new one too (the text kept under "LastSavedLevel.corrupt") when the stored
  // text is not a record.
  TargetBallLevel& LastSavedLevel();
  // Caches the record and stores it with its mirrors.
  void SetLastSavedLevel(TargetBallLevel value);

  // The broken share of the level's life, 0 to 1 in steps of 0.01.
  float LevelProgressPercentage() const;

  // LastSavedLevel() is the fresh record: nothing was ever saved.
  bool HasNoSavedLevel() override;
  // A new level: `level` only decides the boosters hint; the level number is the controller's.
  void StartNewLevel(int level) override;
  // Rebuilds the saved level in the empty field and restores the level number; a saved level
  // with no life left goes on to the next level at once.
  void OpenSavedLevel() override;
  // Saves the field; when no brick has life left, finishes the level and starts the next one.
  void SaveLevel(const BigInteger& targetHealth, bool saveTargetHealth = false);
  void AutoSaver() override;
  // Finishes the level when no brick of it has life left.
  void NewLevelChecker();
  void SpawnWalls(const BigInteger& newTargetLife);
  // No brick ("Ground") collider touches the free-spot box around (x, y, 0).
  bool IsPositionClear(float x, float y);
  void AddTargetWall(float x, float y, int id, const BigInteger& life, bool updateColors = false);
  // Renames every brick "dead" and destroys it (at the end of the frame).
  void ClearLevel();
  // A level's bricks stand in the field (broken ones included, until the level check moves on).
  bool HasStandingField() override;

  // Raises GameEvent::LevelProgressChanged: after every hit and every new or restored level.
  void LevelProgressChanged();

 private:
  engine::GameObject* Blocks();
  int Level() const;
  void SetLevel(int level);
  // The bricks that count: direct children of "Blocks" tagged "Enemy" and not named "dead".
  static bool Counts(const engine::GameObject& child);
  static Wall* WallOf(const engine::GameObject& brick);
  void ShowBoostersHint(int level);
  // A free spot for a brick whose saved place could not be used: as SpawnWalls draws one.
  glm::vec2 DrawFreeSpot();
  // The level after this one; the last int stays the last level, with a log line.
  int NextLevelNumber();

  std::optional<TargetBallLevel>
      _lastSavedLevel;  // NOLINT(readability-identifier-naming): the game's own name
  // A save that finishes a level spawns and saves the next one inside it; a field so crowded that
  // the next level has no living brick either must not recurse without end.
  bool m_advancing = false;
  // Saved bricks whose position was not a finite point of the field: OpenSavedLevel places them
  // again at a free spot.
  std::array<bool, TargetBallLevel::kWallCount> m_placeAgain{};
};

}  // namespace brikora
