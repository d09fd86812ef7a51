#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace brikora {

// The screen shown while the brick field is played. It also carries the economy across trips to
// the background: it saves when the game is left and offers the idle earnings when it comes back.
class InGameCanvas : public engine::Component {
 public:
  static constexpr double kMinimumRunSeconds = 5.0;
  static constexpr const char* kBoosterPanelKey = "IsBoosterButtonGreened";

  // Calls into parts that may be absent, wired by the scene builder; skipped while empty:
  //   refreshNotifications -> NotificationManager::RefreshSchedule()
  //   isIdleCanvasOpen     -> IdleCanvas::isOpen
  std::function<void()> refreshNotifications;
  std::function<bool()> isIdleCanvasOpen;

  // The boosters tab was opened once; until then new levels from level 5 on colour its label.
  bool IsBoosterPanelOpenned() const;
  void SetIsBoosterPanelOpenned(bool value);

  // Redraws the level's progress bar from WallManager::LevelProgressPercentage().
  void UpdateLevelPertentage();
  float LevelSliderValue() const { return m_levelSlider; }

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // Moves the earned money into the record, saves the field and reschedules the reminders.
  void SaveForAbsence();

  float m_levelSlider = 0.0F;
};

}  // namespace brikora
