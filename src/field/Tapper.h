#pragma once

#include <glm/glm.hpp>

#include "core/GameContext.h"

namespace brikora {

// Turns touches into hits: a touch that begins on a brick deals the tap damage (entry 0 of the
// economy record's damages, x10 while the tap booster runs). Taps count only at a time scale of
// exactly 1 and while the idle-earnings screen is closed; a touch counts in the frame it began
// and never later. A touch that lands on a screen's graphic (the UI takes it) is no tap.
class Tapper : public GameComponent {
 public:
  explicit Tapper(const GameContext& context) : GameComponent(context) {}

  static constexpr float kRayLength = 100.0F;
  static constexpr int kTapBoostMultiplier = 10;

  void Update() override;
  // A tap at a screen point (pixels, y up) through the context's main camera.
  void Tap(glm::vec2 screenPosition);
};

}  // namespace brikora
