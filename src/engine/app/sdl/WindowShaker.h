#pragma once

#include <glm/glm.hpp>

#include "engine/scene/SceneSystem.h"

namespace engine {

class Window;

// Shakes the desktop window for a moment, where a phone would buzz. A scene service added after
// the window (so that it goes first); a maximised or full-screen window stays put.
class WindowShaker final : public SceneSystem {
 public:
  explicit WindowShaker(Window& window) : m_window(window) {}
  ~WindowShaker() override;
  WindowShaker(const WindowShaker&) = delete;
  WindowShaker& operator=(const WindowShaker&) = delete;

  // A shake already under way starts over from where the window rests.
  void Shake(double seconds = 0.2, int amplitudePx = 6);
  bool Shaking() const { return m_active; }

  void BeginFrame(Scene& scene) override;

  // How far the window stands from its resting place `elapsed` seconds into a shake: at rest at
  // the start and from `seconds` on, never more than amplitudePx on either axis.
  static glm::ivec2 OffsetAt(double elapsed, double seconds, int amplitudePx);

 private:
  void Place(glm::ivec2 offset) const;

  Window& m_window;
  glm::ivec2 m_home{0, 0};
  double m_elapsed = 0.0;
  double m_seconds = 0.0;
  int m_amplitude = 0;
  bool m_active = false;
};

}  // namespace engine
