#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "core/GameLinks.h"
#include "engine/scene/Prefab.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/Level.h"

namespace engine {
class GameObject;
}

namespace brikora {

class PlayerManager;
class Wall;

// The field of the throw-ball mode: rows of numbered bricks, 7 columns by at most 9 rows, that
// move down one row after every throw while a new row enters at the top; the numbered levels
// with their unlock and completion marks; and the saved game (BallsLevel under
// "LastSavedBallsLevel"), from which a failed game can be continued once.
//
// Its bricks live in their own container (kBlocksName), never in the main mode's "Blocks": the
// main field is suspended for the whole throw-ball game (its bricks, balls and walls inactive, its
// saver, level check and taps idle) and comes back exactly as it was (EndGame). A throw-ball
// brick earns no money.
class LevelManager : public GameComponent, public ThrowBallMode {
 public:
  explicit LevelManager(const GameContext& context) : GameComponent(context) {}

  static constexpr std::string_view kLastSavedLevelKey = "LastSavedBallsLevel";
  static constexpr std::string_view kBlocksName = "LevelBlocks";
  static constexpr std::string_view kThrowBallsName = "ThrowBalls";
  static constexpr std::string_view kFieldName = "ThrowBallField";
  static constexpr int kColumns = BallsLevel::kColumns;
  static constexpr int kRows = BallsLevel::kRows;
  static constexpr float kRowStep = 2.75F;
  static constexpr float kFirstColumnX = -8.25F;
  static constexpr float kFirstRowY = 10.5F;
  static constexpr float kPlayerY = -12.5F;
  static constexpr int kMoveSteps = 20;
  // New rows enter at row 0 and move to row 1 at once, so at rest row 0 is empty: the opening
  // row is laid in row 1, where no new row can ever land on it.
  static constexpr int kOpeningRow = 1;
  // Every fourth new row (the one entering at a score that is a multiple of 4) brings a gem
  // pickup in one of its empty columns, so that the mode earns gems as it is played.
  static constexpr int kGemRowEvery = 4;
  static constexpr std::string_view kGemName = "gem";

  int levelCount = 50;
  std::optional<Level> activeLevel;
  int currentLevelID = 0;
  int levelToUnlockID = 0;
  // The brick template (a Wall under a root tagged "Enemy"), set by the scene builder.
  engine::Prefab brickPrefab;
  // The gem pickup's template (a Gem), set by the scene builder; none: rows bring no gems.
  engine::Prefab gemPrefab;
  engine::GameObject* blockObjects = nullptr;
  engine::GameObject* throwBallObjects = nullptr;
  std::optional<BallsLevel> reviveLevel;
  float RowsTargetYDif = 0.0F;
  // The score that completes level n is levelScores[n - 1]; a level without one never ends.
  std::vector<int> levelScores;

  void Start() override;
  void FixedUpdate() override;

  // Every read parses the stored text again; a damaged text is mended field by field (logged,
  // kept aside), an empty one gives a fresh record.
  BallsLevel LastSavedLevel();
  void SetLastSavedLevel(const BallsLevel& level);
  int CompletedLevelCount();
  void SetCompletedLevelCount(int count);
  bool GetLevelLockStatus(int level);
  bool GetLevelCompleteStatus(int level);
  void UnlockLevel(int level);
  void CompleteLevel(int level);
  void OpenLevel(int level);
  void AddRowToLevel(int currentScore, int rowIndex = 0);
  void MoveRows();
  void SaveLevel();
  void OpenSavedLevel(bool isOpenReviveLevel = false);
  // The brick at `rowIndex`, `columnIndex`; a brick of row 0 takes a fresh life (`life` is then
  // ignored): currentScore + 1, or 2 x currentScore + 2 one time in four.
  void AddBrick(int rowIndex, int columnIndex, int currentScore, int life);
  // A gem pickup at `position` was taken: the saved game forgets it at once, so that a game
  // continued from the last save cannot pay it again.
  void GemTaken(const glm::vec3& position);
  // The score reached the active level's target: marks it completed and ends the game.
  bool CheckLevelComplete(int score);

  // ThrowBallMode.
  float OpenGame(int level) override;
  PlayerManager* SpawnPlayer(float x) override;
  void DeactivatePlayer(PlayerManager& player) override;
  void DestroyPlayer(PlayerManager& player) override;
  void CreateReviveLevel() override;
  bool OpenReviveLevel() override;
  void ClearLevel(bool deleteSavedLevel) override;
  void EndGame() override;
  int SavedScore() override;
  bool SavedIsFirstTour() override;
  float SavedPlayerX() override;
  int CurrentLevelID() const override { return currentLevelID; }

  bool IsMainFieldSuspended() const { return m_suspended; }
  // Changes whenever a brick is laid, moved or cleared away: between two equal values no brick
  // has come nearer the bottom.
  std::uint64_t FieldVersion() const { return m_fieldVersion; }
  // Row and column of a world position on the field's grid (rounded).
  static int RowOf(float y);
  static int ColumnOf(float x);
  static glm::vec3 CellPosition(int row, int column);
  // The bricks that stand: children of the container not named "dead" that are bricks.
  std::vector<engine::GameObject*> Bricks() const;
  // Everything that moves with the rows: the bricks and the gem pickups among them.
  std::vector<engine::GameObject*> RowObjects() const;
  // The gem pickups standing in the rows.
  std::vector<engine::GameObject*> Gems() const;
  // The column of a new row at `currentScore` that gets a gem, or -1 for none; `taken` marks the
  // columns that have a brick.
  static int GemColumn(int currentScore, const std::vector<bool>& taken);
  static Wall* WallOf(const engine::GameObject& brick);

 private:
  void FindContainers();
  // A gem pickup in that cell, if the scene gave a template.
  void AddGem(int rowIndex, int columnIndex);
  void SuspendMainField();
  int LevelScoreOf(int level) const;

  bool m_suspended = false;
  std::uint64_t m_fieldVersion = 0;
  int m_mainScore = 0;
  int m_moveStepsLeft = 0;
  // The main field's objects made inactive by SuspendMainField, to be made active again.
  std::vector<engine::GameObject*> m_suspendedObjects;
};

}  // namespace brikora
