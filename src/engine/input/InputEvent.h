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
  };

  Type type = Type::PointerDown;
  int id = 0;                // finger id, or mouse button
  glm::vec2 position{0.0F};  // screen pixels, y up
  Key key = Key::None;
};

}  // namespace engine
