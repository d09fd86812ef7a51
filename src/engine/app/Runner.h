#pragma once

#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;
class Window;

// Frames of the headless runner: 1/120 s each, whatever the target frame rate.
inline constexpr double kHeadlessFrameSeconds = 1.0 / 120.0;

// Runs one frame; returns false once the application has quit (OnApplicationQuit was sent).
bool StepFrame(Scene& scene, double unscaledSeconds);

// Runs `seconds` of headless frames, then quits the application. Returns the exit status.
int RunHeadless(Scene& scene, double seconds);

// Polls the window's events and runs frames until the window closes, a quit is requested or,
// when `seconds` is not negative, that much real time has passed. Minimising pauses the
// application, restoring resumes it.
int RunWindowed(Scene& scene, Window& window, double seconds = -1.0);

}  // namespace engine
