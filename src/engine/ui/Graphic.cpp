/*
 * Gives graphics what they share: a rectangle to draw on, a touch test against the node's screen
 * rectangle and clip, and the final colour with tint and inherited opacity multiplied in.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Graphic::Awake() {
  if (RectTransform::Of(GetGameObject()) == nullptr) GetGameObject().AddComponent<RectTransform>();
}

bool Graphic::HitTest(const UiNode& node, glm::vec2 screenPoint) const {
  if (!node.screenRect.Contains(screenPoint)) return false;
  return !node.clipped || node.clip.Contains(screenPoint);
}

glm::u8vec4 Graphic::DrawColour(const glm::vec4& colour, const UiNode& node) const {
  glm::vec4 c = colour * m_tint;
  c.a *= node.alpha;
  return ToRgba8(c);
}

}  // namespace engine::ui
