#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Material;
}

namespace brikora {

// What the lower folders ask of the parts above them. Each is implemented by the part named
// beside it; the scene builder sets them in the GameContext, so a lower folder never includes a
// higher one.

// SoundManager: an effect by name.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void Play_Sound(std::string_view soundName, float vol) = 0;
};

// CanvasManager: a screen by name, shown once it is hidden.
class ScreenShower {
 public:
  virtual ~ScreenShower() = default;
  virtual void ShowCanvasWhenReady(std::string_view canvasName, float delay) = 0;
  // Hides the named screen if it is showing.
  virtual void HideCanvas(std::string_view canvasName) = 0;
  // The scene has a screen of that name.
  virtual bool HasCanvas(std::string_view canvasName) = 0;
};

// WallManager: the main mode's brick field as the controller starts it and the session saves it.
class BrickLevels {
 public:
  virtual ~BrickLevels() = default;
  // No level has been saved yet: the field starts at level 1.
  virtual bool HasNoSavedLevel() = 0;
  // A level's bricks already stand in the field.
  virtual bool HasStandingField() = 0;
  virtual void StartNewLevel(int level) = 0;
  virtual void OpenSavedLevel() = 0;
  // Saves the field as it stands.
  virtual void AutoSaver() = 0;
};

class PlayerManager;

// LevelManager: the throw-ball mode as the controller starts, ends and revives it. While a
// throw-ball game is open the main mode's field is suspended; it comes back as it was when the
// game ends (EndGame).
class ThrowBallMode {
 public:
  virtual ~ThrowBallMode() = default;
  // Suspends the main field and lays out the game: the saved one when there is one, else
  // `level` (0 the endless game). Returns the player's horizontal position.
  virtual float OpenGame(int level) = 0;
  // The player, dressed by the chosen skin, at (x, -12.5) turned to face the camera, its ball
  // count shown and set to Docking. Null when the player cannot be made (logged).
  virtual PlayerManager* SpawnPlayer(float x) = 0;
  // Deactivates the player's object (a shock at game over) or destroys it.
  virtual void DeactivatePlayer(PlayerManager& player) = 0;
  virtual void DestroyPlayer(PlayerManager& player) = 0;
  virtual void CreateReviveLevel() = 0;
  // Makes the revive record the saved game and lays out its bricks (the main field suspended);
  // false when there is nothing to revive (no game over since, or revived already).
  virtual bool OpenReviveLevel() = 0;
  virtual void ClearLevel(bool deleteSavedLevel) = 0;
  // Brings the main field back exactly as it was suspended; nothing when it is not suspended.
  virtual void EndGame() = 0;
  // The saved game's score, first-tour flag, player position and level number (0 endless).
  virtual int SavedScore() = 0;
  virtual bool SavedIsFirstTour() = 0;
  virtual float SavedPlayerX() = 0;
  virtual int CurrentLevelID() const = 0;
};

// GameOverCanvas: what the controller tells the game-over screen before showing it.
class GameOverScreen {
 public:
  virtual ~GameOverScreen() = default;
  // Whether the game that ended had not been revived yet: only such a game counts as played
  // and may be revived.
  virtual void SetFirstTour(bool isFirstTour) = 0;
};

// InGameCanvas: the throw-ball mode's fast-forward button.
class ThrowBallControls {
 public:
  virtual ~ThrowBallControls() = default;
  virtual void ShowFastForward() = 0;
  virtual void HideFastForward() = 0;
};

// EconomyManager: the economy record across the game's absences.
class SessionEconomy {
 public:
  virtual ~SessionEconomy() = default;
  // True when idle money was counted and is waiting to be offered.
  virtual bool CalculateIdleMoney() = 0;
  // The game leaves: the last-play time stands still until idle money is next counted.
  virtual void FreezeLastPlayed() = 0;
  // Moves the money earned into the record and stores it.
  virtual void TransferEarnedMoneyToEcoPack() = 0;
};

// RateManager: the rate prompt at a start.
class RatePrompt {
 public:
  virtual ~RatePrompt() = default;
  virtual void TryOpeningRatePopup() = 0;
};

// NotificationManager: the reminders, rebuilt when the game is left.
class ReminderSchedule {
 public:
  virtual ~ReminderSchedule() = default;
  virtual void RefreshSchedule() = 0;
};

// IdleCanvas: whether the idle-earnings screen is open (touches then reach no brick, and no
// idle money is counted on return).
class IdleScreen {
 public:
  virtual ~IdleScreen() = default;
  virtual bool IsIdleScreenOpen() const = 0;
};

// CostumeManager: how the main mode's balls look.
class BallLooks {
 public:
  virtual ~BallLooks() = default;
  // The look of ball type `ballType` (1 to 25), a material of the ball's own; null for none.
  virtual std::shared_ptr<engine::Material> BallLook(int ballType) = 0;
};

// HitBallManager: the balls the economy's purchases bring.
class BallOwner {
 public:
  virtual ~BallOwner() = default;
  // A ball type bought for the first time.
  virtual void SpawnBall(int id) = 0;
  // A bought ball type upgraded: its ball takes the new damage.
  virtual void UpgradeBall(int id) = 0;
};

}  // namespace brikora
