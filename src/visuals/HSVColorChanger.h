#pragma once

#include <glm/glm.hpp>

#include "core/GameContext.h"

namespace brikora {

// A slow endless walk through every hue, offered in three variants: pale, saturated and a dark
// emission colour. A cycle takes 1350 frames whatever the frame rate. The pale one is pushed
// into the controller's lava material every frame.
class HSVColorChanger : public GameComponent {
 public:
  explicit HSVColorChanger(const GameContext& context) : GameComponent(context) {}

  static constexpr float SATURATION = 0.3F;
  static constexpr float SATURATED_SATURATION = 0.8F;
  static constexpr float CYCLETIME = 45.0F;

  float hueValue = 0.0F;
  float stepSize = 1.0F / (CYCLETIME * 30.0F);
  glm::vec4 currentColor{1.0F};
  glm::vec4 currentColorSaturated{1.0F};
  glm::vec4 currentColorEmission{1.0F};

  void Start() override;
  void Update() override;

  // Standard hexcone conversion, all on 0..1.
  static glm::vec4 HsvToRgb(float h, float s, float v, float alpha = 1.0F);
};

}  // namespace brikora
