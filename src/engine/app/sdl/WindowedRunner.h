#pragma once

namespace engine {

class Scene;
class Window;

// Polls the window's events and runs frames until the window closes, a quit is requested or,
// when `seconds` is not negative, that much real time has passed. Minimising pauses the
// application, restoring resumes it.
int RunWindowed(Scene& scene, Window& window, double seconds = -1.0);

}  // namespace engine
