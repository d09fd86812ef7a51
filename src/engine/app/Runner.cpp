/*
 * Drives a scene frame by frame; a quit requested during a frame ends the run right after it.
 */
#include "engine/app/Runner.h"

#include <cmath>

#include "engine/app/AppControl.h"
#include "engine/scene/Scene.h"

namespace engine {
bool StepFrame(Scene& scene, double unscaledSeconds) {
  scene.Frame(unscaledSeconds);
  AppControl* control = scene.FindService<AppControl>();
  if (control != nullptr && control->QuitRequested()) {
    scene.SendApplicationQuit();
    return false;
  }
  return true;
}

int RunHeadless(Scene& scene, double seconds) {
  // Rounded, as 1/120 is not exact in binary: 1 second gives 120 frames.
  const auto frames = static_cast<long long>(std::llround(seconds / kHeadlessFrameSeconds));
  for (long long i = 0; i < frames; ++i) {
    // StepFrame has already sent the quit here.
    if (!StepFrame(scene, kHeadlessFrameSeconds)) return 0;
  }
  scene.SendApplicationQuit();
  return 0;
}

}  // namespace engine
