#pragma once

#include "screens/BaseCanvas.h"

namespace engine::ui {
class Button;
}

namespace brikora {

class FadeControl;

// The pause screen of the throw-ball mode, opened by the HUD's pause button while time stands
// still: resume, replay, and home (greyed unless the player is docked). Each button first lets
// time run again, so that the screen's move-out (in game time) finishes.
class PauseCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kClickVolume = 0.25F;

  FadeControl* darkPanelFade = nullptr;
  engine::ui::Button* homeButton = nullptr;

  // Hidden from the first frame.
  void Start() override;
  void Show() override;
  void Resume_Click();
  void RePlay_Click();
  void Home_Click();

 private:
  void Leave();
};

}  // namespace brikora
