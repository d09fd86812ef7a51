#pragma once

#include "screens/BaseCanvas.h"

namespace engine::ui {
class Text;
}

namespace brikora {

class FadeControl;

// Offers to unlock the level the modes screen chose (LevelManager::levelToUnlockID) by watching
// a rewarded video; the video's reward unlocks it and redraws the level grid.
class UnlockLevelCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kClickVolume = 0.25F;

  FadeControl* darkPanelFade = nullptr;
  // Names the level on offer; may be absent.
  engine::ui::Text* levelText = nullptr;

  void Start() override;
  void Show() override;
  void UnlockButton_Click();
  void Close_Click();
  // The back key: closes the offer while it is open; true when it took the key.
  bool BackKey();

 private:
  // Shown and not yet closed.
  bool m_open = false;
};

}  // namespace brikora
