#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace brikora {

// Turns touches into hits: a touch that begins on a brick deals the tap damage (entry 0 of the
// economy record's damages, x10 while the tap booster runs). Taps count only at a time scale of
// exactly 1 and while the idle-earnings screen is closed; a touch counts in the frame it began
// and never later. A touch that lands on a screen's graphic (the UI takes it) is no tap.
class Tapper : public engine::Component {
 public:
  static constexpr float kRayLength = 100.0F;
  static constexpr int kTapBoostMultiplier = 10;

  // IdleCanvas is open (BaseCanvas::IsShown of the idle-earnings screen), connected by the scene
  // builder; while empty the screen counts as closed.
  std::function<bool()> isIdleScreenOpen;

  void Update() override;
  // A tap at a screen point (pixels, y up) through GameManager::Current->mainCamera, or the
  // renderer's main camera while the controller has none.
  void Tap(glm::vec2 screenPosition);
};

}  // namespace brikora
