/*
 * Moves the window around a remembered resting place. Shake records that place and the timing,
 * BeginFrame applies the offset for the elapsed time, and the end of the shake or the destructor
 * puts the window back. The Window must outlive this object.
 */
#include "engine/app/sdl/WindowShaker.h"

#include <cmath>
#include <numbers>

#include <SDL.h>

#include "engine/app/sdl/Window.h"
#include "engine/scene/Scene.h"

namespace engine {

WindowShaker::~WindowShaker() {
  if (m_active) Place({0, 0});
}

glm::ivec2 WindowShaker::OffsetAt(double elapsed, double seconds, int amplitudePx) {
  if (elapsed <= 0.0 || elapsed >= seconds || seconds <= 0.0) return {0, 0};
  // A fast wobble that dies away; x and y out of step so it reads as a rattle, not a slide.
  constexpr double kHz = 30.0;
  // Halfway through a 0.2 second shake of 6 pixels, fade is 0.5 and reach is 3. The angle is then
  // three full turns, so x is 0 and y rounds to 1.
  const double fade = 1.0 - elapsed / seconds;
  const double angle = 2.0 * std::numbers::pi * kHz * elapsed;
  const double reach = amplitudePx * fade;
  return {static_cast<int>(std::lround(reach * std::sin(angle))),
          static_cast<int>(std::lround(reach * 0.6 * std::sin(angle * 1.3 + 1.0)))};
}

void WindowShaker::Shake(double seconds, int amplitudePx) {
  SDL_Window* window = m_window.Sdl();
  if (window == nullptr || seconds <= 0.0 || amplitudePx <= 0) return;
  if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) return;
  // The resting place is read only when no shake is running. Reading it mid-shake would take a
  // displaced position as home, and repeated shakes would make the window drift.
  if (m_active) {
    Place({0, 0});
  } else {
    SDL_GetWindowPosition(window, &m_home.x, &m_home.y);
  }
  m_elapsed = 0.0;
  m_seconds = seconds;
  m_amplitude = amplitudePx;
  m_active = true;
}

void WindowShaker::BeginFrame(Scene& scene) {
  if (!m_active) return;
  // Unscaled time keeps the shake's length the same when game time is slowed or stopped.
  m_elapsed += scene.GetTime().UnscaledDeltaTime();
  if (m_elapsed >= m_seconds) {
    m_active = false;
    Place({0, 0});
    return;
  }
  Place(OffsetAt(m_elapsed, m_seconds, m_amplitude));
}

void WindowShaker::Place(glm::ivec2 offset) const {
  if (SDL_Window* window = m_window.Sdl()) {
    SDL_SetWindowPosition(window, m_home.x + offset.x, m_home.y + offset.y);
  }
}

}  // namespace engine
