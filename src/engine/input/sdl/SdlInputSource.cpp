/*
 * Translates SDL events into InputEvents in y-up pixels and stores them until Pump passes them to
 * Input. The left mouse button acts as a finger with a fixed id, while real fingers get small ids
 * that m_fingers keeps from touch-down to lift. SDL also reports touches as mouse events and the
 * reverse; those copies are dropped so that one press doesn't count twice. Losing the window's
 * focus cancels whatever pointers are down.
 */
#include "engine/input/sdl/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

#include "engine/app/sdl/Window.h"
#include "engine/input/Input.h"

namespace engine {

// The window keeps a pointer to this object until the destructor removes it, so the window must
// live longer than this source.
SdlInputSource::SdlInputSource(Window& window) : m_window(&window) {
  m_events.reserve(64);
  m_window->AddListener(this);
}

// Works without a window: the sizes are fixed here and no listener is registered, so events come
// only from direct calls of OnSdlEvent.
SdlInputSource::SdlInputSource(glm::ivec2 pixelSize, glm::ivec2 windowSize)
    : m_pixelSize(pixelSize), m_windowSize(windowSize) {
  m_events.reserve(64);
}

SdlInputSource::~SdlInputSource() {
  if (m_window != nullptr) m_window->RemoveListener(this);
}

void SdlInputSource::Sizes(glm::vec2& pixels, glm::vec2& points) const {
  if (m_window == nullptr) {
    pixels = glm::vec2(m_pixelSize);
    points = glm::vec2(m_windowSize);
    return;
  }
  // Asked anew for each conversion, so a resized window is right from the next event on.
  pixels = glm::vec2(m_window->PixelSize());
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(m_window->Sdl(), &w, &h);
  points = glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

// Mouse positions come in window points from the top left. With 800x600 points on 1600x1200 pixels
// the scale is 2, so (100, 50) becomes (200, 1100). A window size of zero falls back to a scale of
// 1 instead of dividing by zero.
glm::vec2 SdlInputSource::FromWindowPoint(float x, float y) const {
  glm::vec2 pixels;
  glm::vec2 points;
  Sizes(pixels, points);
  // High-DPI windows have more pixels than points.
  const glm::vec2 scale(points.x > 0 ? pixels.x / points.x : 1.0F, points.y > 0 ? pixels.y / points.y : 1.0F);
  return {x * scale.x, pixels.y - y * scale.y};
}

// SDL gives finger positions as fractions of the window from the top left, so no point scale is
// needed: (0.25, 0.25) on 1000x2000 pixels becomes (250, 1500).
glm::vec2 SdlInputSource::FromNormalised(float x, float y) const {
  glm::vec2 pixels;
  glm::vec2 points;
  Sizes(pixels, points);
  return {x * pixels.x, (1.0F - y) * pixels.y};
}

// Gives an SDL finger the lowest id not in use: with 0, 1 and 2 down, lifting 1 makes the next
// finger 1 again. An unknown finger that may not be created gets -2, which is negative like the
// mouse's -1 but distinct from it.
int SdlInputSource::FingerId(std::int64_t sdlFinger, bool create) {
  for (const auto& [sdl, id] : m_fingers) {
    if (sdl == sdlFinger) return id;
  }
  if (!create) return -2;
  int id = 0;
  const auto taken = [this](int candidate) {
    return std::any_of(m_fingers.begin(), m_fingers.end(),
                       [candidate](const auto& f) { return f.second == candidate; });
  };
  while (taken(id)) ++id;
  m_fingers.emplace_back(sdlFinger, id);
  return id;
}

void SdlInputSource::Emit(InputEvent::Type type, int id, glm::vec2 position, Key key) {
  m_events.push_back(InputEvent{type, id, position, key});
}

void SdlInputSource::OnSdlEvent(const SDL_Event& event) {
  using Type = InputEvent::Type;
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL's copies of mouse presses as touches: the mouse is already a finger of its own.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      const glm::vec2 at = FromNormalised(event.tfinger.x, event.tfinger.y);
      // Only a touch-down may create an id. Motion or a lift from a finger whose touch was
      // cancelled by a loss of focus is therefore ignored.
      const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return;
      if (event.type == SDL_FINGERDOWN) {
        Emit(Type::PointerDown, id, at);
      } else if (event.type == SDL_FINGERMOTION) {
        Emit(Type::PointerMove, id, at);
      } else {
        Emit(Type::PointerUp, id, at);
        // Comes after the lift is emitted; from here on the id is free for another finger.
        std::erase_if(m_fingers, [&](const auto& f) { return f.first == event.tfinger.fingerId; });
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const glm::vec2 at =
          FromWindowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      m_mouseAt = at;
      if (event.button.button == SDL_BUTTON_LEFT) {
        // Passes on only real changes. After a loss of focus has cancelled the press, the release
        // that may still arrive finds m_mouseDown false and is dropped.
        if (down == m_mouseDown) return;
        m_mouseDown = down;
        Emit(down ? Type::PointerDown : Type::PointerUp, Input::kMouseFingerId, at);
      } else if (event.button.button == SDL_BUTTON_RIGHT || event.button.button == SDL_BUTTON_MIDDLE) {
        Emit(down ? Type::MouseButtonDown : Type::MouseButtonUp,
             event.button.button == SDL_BUTTON_RIGHT ? 1 : 2, at);
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      m_mouseAt = FromWindowPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      // Sent with or without a button, so the mouse position follows a hovering pointer. The
      // finger's own move follows only while the left button is down.
      Emit(Type::MouseMove, 0, m_mouseAt);
      if (m_mouseDown) Emit(Type::PointerMove, Input::kMouseFingerId, m_mouseAt);
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL's y is positive when the wheel turns away from the player, which shows what lies
      // above: the content moves down. A touchpad gives fractions of a notch.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0F : 1.0F;
      m_mouseAt =
          FromWindowPoint(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
      InputEvent scroll{Type::Scroll, 0, m_mouseAt, Key::None};
      // Turned so that positive y moves the content up: a notch towards the player arrives as -1
      // and leaves as 1. A flipped device reports both axes reversed, which `flip` undoes.
      scroll.scroll = flip * glm::vec2(event.wheel.preciseX, -event.wheel.preciseY);
      m_events.push_back(scroll);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key makes the system repeat its key-down; only the first one is passed on.
      if (event.key.repeat != 0) return;
      const Key key = MapKey(event.key.keysym.sym);
      if (key != Key::None) Emit(event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp, 0, m_mouseAt, key);
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The lifts may never reach this window once it has lost focus, so each finger is ended
        // here. The zero position does no harm, because Input keeps the last position on a cancel.
        for (const auto& [sdl, id] : m_fingers) Emit(Type::PointerCancel, id, glm::vec2(0.0F));
        m_fingers.clear();
        if (m_mouseDown) Emit(Type::PointerCancel, Input::kMouseFingerId, m_mouseAt);
        m_mouseDown = false;
      }
      return;
    default:
      return;
  }
}

void SdlInputSource::Pump(Input& input) {
  for (const InputEvent& event : m_events) input.Push(event);
  m_events.clear();
}

// The three ranges rely on consecutive values on both sides: SDLK_c is SDLK_a + 2 and Key::C is
// Key::A + 2. Reordering the letters, digits or function keys in Key, or putting something between
// them, would map keys wrongly. A key not listed gives Key::None, and OnSdlEvent then emits
// nothing.
Key SdlInputSource::MapKey(std::int32_t sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (sdlKeycode - SDLK_a));
  }
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sdlKeycode - SDLK_0));
  }
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (sdlKeycode - SDLK_F1));
  }
  switch (sdlKeycode) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::None;
  }
}

}  // namespace engine
