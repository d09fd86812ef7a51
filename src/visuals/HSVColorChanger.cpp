/*
 * Advances a hue by a fixed step a frame and converts it into three colour variants, of which only
 * the pale one goes to the lava material.
 */
#include "visuals/HSVColorChanger.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/render/Material.h"

namespace brikora {

glm::vec4 HSVColorChanger::HsvToRgb(float h, float s, float v, float alpha) {
  // Only the fraction of the hue counts: 1.25 becomes 0.25, scaled to 1.5, which is sector 1 with
  // f at 0.5.
  const float scaled = (h - std::floor(h)) * 6.0F;
  // A tiny negative hue can round up to exactly 6 here; the remainder brings it back to sector 0.
  const int sector = static_cast<int>(scaled) % 6;
  const float f = scaled - std::floor(scaled);
  const float p = v * (1.0F - s);
  const float q = v * (1.0F - s * f);
  const float t = v * (1.0F - s * (1.0F - f));
  switch (sector) {
    case 0:
      return {v, t, p, alpha};
    case 1:
      return {q, v, p, alpha};
    case 2:
      return {p, v, t, alpha};
    case 3:
      return {p, q, v, alpha};
    case 4:
      return {t, p, v, alpha};
    default:
      return {v, p, q, alpha};
  }
}

void HSVColorChanger::Start() {
  hueValue = 0.0F;
  currentColor = HsvToRgb(0.0F, SATURATION, 1.0F);
  currentColorSaturated = HsvToRgb(0.0F, SATURATED_SATURATION, 1.0F);
  currentColorEmission = HsvToRgb(0.0F, SATURATED_SATURATION, 0.125F);
}

void HSVColorChanger::Update() {
  hueValue += stepSize;
  if (hueValue >= 1.0F) hueValue = 0.0F;
  // Start leaves this colour opaque; from the first update its alpha is 0.5.
  currentColor = HsvToRgb(hueValue, SATURATION, 1.0F, 0.5F);
  currentColorSaturated = HsvToRgb(hueValue, SATURATED_SATURATION, 1.0F, 0.5F);
  currentColorEmission = HsvToRgb(hueValue, SATURATED_SATURATION, 0.125F, 1.0F);
  if (engine::Material* lava = Context().game->lavaMaterial) lava->SetColor(currentColor);
}

}  // namespace brikora
