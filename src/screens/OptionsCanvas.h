#pragma once

#include "engine/ui/Sprite.h"
#include "screens/BaseCanvas.h"

namespace engine::ui {
class Button;
}

namespace brikora {

class FadeControl;

// Three on/off pairs: sound effects, music and vibration. The side of each pair that matches the
// present setting shows the green sprite, the other the blue one. A press that asks for the
// present state does nothing (the music pair still redraws).
class OptionsCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kFadeSeconds = 0.5F;
  static constexpr float kClickVolume = 0.25F;

  FadeControl* darkPanelFade = nullptr;
  engine::ui::Button* soundsOffButton = nullptr;
  engine::ui::Button* soundsOnButton = nullptr;
  engine::ui::Button* musicOffButton = nullptr;
  engine::ui::Button* musicOnButton = nullptr;
  engine::ui::Button* vibrateOffButton = nullptr;
  engine::ui::Button* vibrateOnButton = nullptr;
  engine::ui::Sprite greenButtonSprite;
  engine::ui::Sprite blueButtonSprite;
  engine::ui::Button* okButton = nullptr;
  // Opened by ForceShow: closing it starts a game.
  bool isForceShow = false;

  // Hidden from the first frame.
  void Start() override;
  void Show() override;
  void ForceShow();
  void UpdateModeButtons();
  void Sound_Click(bool openSounds);
  void Music_Click(bool openMusic);
  void Vibrate_Click(bool isVibrate);
  void OK_Click();
  // The back key: closes the open screen as its OK button does; false when it is not open.
  bool BackKey();

 private:
  void PlayClick() const;
  void Paint(engine::ui::Button* onButton, engine::ui::Button* offButton, bool on) const;

  // Shown and not yet closed (the object stays active for its move-out).
  bool m_open = false;
};

}  // namespace brikora
