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
