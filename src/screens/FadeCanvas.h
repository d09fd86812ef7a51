#pragma once

#include "screens/BaseCanvas.h"

namespace brikora {

class FadeControl;

// A screen that only darkens: Blink fades its backdrop in and, after a pause, out again while
// the screen hides. It neither hides itself at start nor overrides Show or Hide.
class FadeCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  FadeControl* darkPanelFade = nullptr;

  // On a showing screen: waits delaySeconds, fades in over fadeInTime, and fadeInTime +
  // fadeOutDelay later fades out over fadeOutTime and hides the screen.
  void Blink(float delaySeconds, float fadeInTime, float fadeOutDelay, float fadeOutTime);
  void Blink(float fadeInTime, float fadeOutTime) { Blink(0.0F, fadeInTime, 0.0F, fadeOutTime); }

 private:
  engine::Routine BlinkRoutine(float delaySeconds, float fadeInTime, float fadeOutDelay, float fadeOutTime);
  engine::Routine FadeOutRoutine(float wait, float fadeOutTime);
};

}  // namespace brikora
