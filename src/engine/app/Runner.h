#pragma once

#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// Frames of the headless runner: 1/120 s each, whatever the target frame rate.
inline constexpr double kHeadlessFrameSeconds = 1.0 / 120.0;

// Runs one frame; returns false once the application has quit (OnApplicationQuit was sent).
bool StepFrame(Scene& scene, double unscaledSeconds);

// Runs `seconds` of headless frames, then quits the application. Returns the exit status.
int RunHeadless(Scene& scene, double seconds);

}  // namespace engine
