#pragma once

#include <array>

#include <glm/glm.hpp>

#include "core/GameContext.h"

namespace brikora {

// Top and bottom background colours from a palette of 10 pairs chosen by the level number,
// eased towards every frame, and pushed into the controller's backdrop material.
class ColorChanger : public GameComponent {
 public:
  explicit ColorChanger(const GameContext& context) : GameComponent(context) {}

  // Palette entry k (1 to 10) is (paletteTop[k-1], paletteBottom[k-1]); set by the scene.
  std::array<glm::vec4, 10> paletteTop{};
  std::array<glm::vec4, 10> paletteBottom{};

  glm::vec4 currentColorT{1.0F};
  glm::vec4 currentColorB{1.0F};
  glm::vec4 colorTFrom{1.0F};
  glm::vec4 colorTTo{1.0F};
  glm::vec4 colorBFrom{1.0F};
  glm::vec4 colorBTo{1.0F};
  float blendValue = 1.0F;
  float stepSize = 0.0F;
  int currentColorID = 0;

  void Start() override;
  void Update() override;

  // Entry id's colour for id 1 to 10; any other id gives entry 1 and resets currentColorID to 1.
  glm::vec4 GetColorByID(int id, bool isTopColor);
  void UpdateColorByScore(float seconds);
  void SwitchNextColor(float seconds);

 private:
  void BlendTowards(float seconds);
};

}  // namespace brikora
