#pragma once

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace engine {

// A raw happening from an input source; the Input service turns these into frame states.
struct InputEvent {
  enum class Type {
    PointerDown,  // a finger (or the left mouse button as a finger) touches down
    PointerMove,
    PointerUp,
    PointerCancel,
    KeyDown,
    KeyUp,
    MouseButtonDown,  // buttons other than the left one (1 right, 2 middle)
    MouseButtonUp,
    MouseMove,  // the mouse moved, button or not
    Scroll,     // the mouse wheel or a touchpad's scroll, at `position`, by `scroll`
  };

  Type type = Type::PointerDown;
  int id = 0;                // finger id, or mouse button
  glm::vec2 position{0.0F};  // screen pixels, y up
  Key key = Key::None;
  // Scroll: notches (fractions from a touchpad); y positive moves the content under the pointer
  // up, showing what lies below it; x positive moves it left.
  glm::vec2 scroll{0.0F};
};

}  // namespace engine
