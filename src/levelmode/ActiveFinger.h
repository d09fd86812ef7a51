#pragma once

#include "engine/input/Touch.h"

namespace brikora {

// The finger being tracked by a SwipeController: where it went down and where it is now, in
// screen pixels with y upwards.
struct ActiveFinger {
  engine::Touch Touch;
  bool Status = false;
  float initialX = 0.0F;
  float initialY = 0.0F;
  float finalX = 0.0F;
  float finalY = 0.0F;
};

}  // namespace brikora
