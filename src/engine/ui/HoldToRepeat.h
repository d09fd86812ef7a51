#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class Button;

// Holding the button on the same object presses it again and again: first after `delay`
// seconds, then every `interval` seconds, each time exactly as a click would (its listeners run
// while it is interactable). A hold that has repeated ends without the click of the lift, and
// repeating stops for good in that hold once the button is no longer interactable. Real time,
// so it works while the game is paused.
class HoldToRepeat : public UiBehaviour {
 public:
  static constexpr float kDefaultDelay = 0.4F;
  static constexpr float kDefaultInterval = 1.0F / 8.0F;

  float delay = kDefaultDelay;
  float interval = kDefaultInterval;

  // The presses this hold has made so far (the lift's click not counted).
  int Repeats() const { return m_repeats; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  Button* m_button = nullptr;
  bool m_holding = false;
  bool m_stopped = false;
  float m_held = 0.0F;
  float m_nextAt = 0.0F;
  int m_repeats = 0;
};

}  // namespace engine::ui
