#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase {
  Began,       // touched down in this frame (only in this frame)
  Moved,       // moved since the last frame
  Stationary,  // down, not moved since the last frame
  Ended,       // lifted in this frame; gone in the next
  Canceled,    // taken away by the system in this frame; gone in the next
};

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0F};       // screen pixels, y up (0 at the bottom)
  glm::vec2 deltaPosition{0.0F};  // since the last frame; 0 when it began
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
