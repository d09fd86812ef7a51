/*
 * Plays the blink as two chained coroutines: the first waits and starts the fade-in, the second
 * waits, starts the fade-out and hides the screen.
 */
#include "screens/FadeCanvas.h"

#include "screens/FadeControl.h"

namespace brikora {

void FadeCanvas::Blink(float delaySeconds, float fadeInTime, float fadeOutDelay, float fadeOutTime) {
  StartCoroutine(BlinkRoutine(delaySeconds, fadeInTime, fadeOutDelay, fadeOutTime), "Blink");
}

engine::Routine FadeCanvas::BlinkRoutine(float delaySeconds, float fadeInTime, float fadeOutDelay,
                                         float fadeOutTime) {
  co_await engine::WaitForSeconds{delaySeconds};
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(fadeInTime);
  // Counted from the start of the fade-in: 0.5 in and 0.2 of pause wait 0.7 seconds.
  StartCoroutine(FadeOutRoutine(fadeInTime + fadeOutDelay, fadeOutTime), "BlinkOut");
}

engine::Routine FadeCanvas::FadeOutRoutine(float wait, float fadeOutTime) {
  co_await engine::WaitForSeconds{wait};
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(fadeOutTime);
  Hide();
}

}  // namespace brikora
