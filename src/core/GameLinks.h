#pragma once

#include <string_view>

namespace brikora {

// What the core and the economy ask of the parts above them. Each is implemented by the part
// named beside it; the scene builder sets them in the GameContext, so the lower folders never
// include the higher ones.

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

// WallManager: the main mode's brick field as the controller starts it.
class BrickLevels {
 public:
  virtual ~BrickLevels() = default;
  // No level has been saved yet: the field starts at level 1.
  virtual bool HasNoSavedLevel() = 0;
  // A level's bricks already stand in the field.
  virtual bool HasStandingField() = 0;
  virtual void StartNewLevel(int level) = 0;
  virtual void OpenSavedLevel() = 0;
};

// EconomyManager: the money earned while the game was closed.
class IdleMoneyCounter {
 public:
  virtual ~IdleMoneyCounter() = default;
  // True when idle money was counted and is waiting to be offered.
  virtual bool CalculateIdleMoney() = 0;
};

// RateManager: the rate prompt at a start.
class RatePrompt {
 public:
  virtual ~RatePrompt() = default;
  virtual void TryOpeningRatePopup() = 0;
};

}  // namespace brikora
