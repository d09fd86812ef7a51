#pragma once

#include "screens/BaseCanvas.h"

namespace engine::ui {
class Text;
}

namespace brikora {

class FadeControl;
class ScreenConfetti;

// A short celebration at every tenth point of a throw-ball game: "Level N", 25 gems and confetti.
// The player waits until its OK button, which takes no click for the first second. Hidden from
// its first frame.
class BreakPointCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kClickVolume = 0.25F;
  static constexpr float kFadeSeconds = 0.5F;
  static constexpr float kShowDelay = 0.1F;
  static constexpr float kButtonLockSeconds = 1.0F;

  FadeControl* darkPanelFade = nullptr;
  ScreenConfetti* konfetiParticle = nullptr;
  engine::ui::Text* titleText = nullptr;
  float buttonLock = 0.0F;

  void Start() override;
  void FixedUpdate() override;
  void Show() override;
  void Hide() override;
  // Once per showing: a second click while the screen leaves would undo the player's aim.
  void OKButton_Click();

 private:
  bool m_waiting = false;
};

}  // namespace brikora
