/*
 * Moves the two background colours towards the palette pair for the score and writes them to the
 * backdrop material. Update restarts the blend from the current colours on each frame.
 */
#include "visuals/ColorChanger.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/render/Material.h"

namespace brikora {

void ColorChanger::Start() {
  blendValue = 1.0F;
  currentColorID = 0;
  currentColorT = colorTFrom = colorTTo = paletteTop[0];
  currentColorB = colorBFrom = colorBTo = paletteBottom[0];
}

glm::vec4 ColorChanger::GetColorByID(int id, bool isTopColor) {
  if (id < 1 || id > 10) {
    currentColorID = 1;
    id = 1;
  }
  const auto index = static_cast<std::size_t>(id - 1);
  return isTopColor ? paletteTop[index] : paletteBottom[index];
}

void ColorChanger::BlendTowards(float seconds) {
  colorTFrom = currentColorT;
  colorBFrom = currentColorB;
  colorTTo = GetColorByID(currentColorID, true);
  colorBTo = GetColorByID(currentColorID, false);
  blendValue = 0.0F;
  stepSize = (1.0F / 60.0F) / seconds;
}

void ColorChanger::UpdateColorByScore(float seconds) {
  // Scores 1 to 9 pick those entries; 10 or 20 gives 0, which GetColorByID turns into entry 1.
  currentColorID = Context().game->Score() % 10;
  BlendTowards(seconds);
}

void ColorChanger::SwitchNextColor(float seconds) {
  currentColorID += 1;
  BlendTowards(seconds);
}

void ColorChanger::Update() {
  // The blend restarts at 0 with a step of 1/60, so a frame covers a sixtieth of the remaining
  // distance and the change slows near the target.
  UpdateColorByScore(1.0F);
  if (blendValue != 1.0F) {
    blendValue = std::clamp(blendValue + stepSize, 0.0F, 1.0F);
    currentColorT = glm::mix(colorTFrom, colorTTo, blendValue);
    currentColorB = glm::mix(colorBFrom, colorBTo, blendValue);
  }
  if (engine::Material* background = Context().game->bgMaterial) {
    background->SetColor("_TopColor", currentColorT);
    background->SetColor("_BottomColor", currentColorB);
  }
}

}  // namespace brikora
