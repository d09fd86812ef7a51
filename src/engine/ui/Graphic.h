#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

struct UiNode;
class UiMesh;

// Base of what a canvas draws on an object's rectangle: a colour, a tint set by a button's
// colour transition, and whether touches hit it. The drawn colour is colour x tint, with the
// alpha of the groups and fades above.
class Graphic : public UiBehaviour {
 public:
  Graphic() : UiBehaviour(Kind::Graphic) {}

  const glm::vec4& Color() const { return m_colour; }
  void SetColor(const glm::vec4& colour) { m_colour = colour; }
  void SetAlpha(float alpha) { m_colour.a = alpha; }
  const glm::vec4& Tint() const { return m_tint; }
  void SetTint(const glm::vec4& tint) { m_tint = tint; }

  // Off: touches go through this graphic to whatever lies beneath.
  bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool on) { m_raycastTarget = on; }
  // The graphic's object rectangle, cut to the node's clip.
  bool HitTest(const UiNode& node, glm::vec2 screenPoint) const;

  // Gives the object a RectTransform if it has none.
  void Awake() override;

  // Appends this graphic's quads. Called while drawing, for an active and enabled graphic.
  virtual void Populate(UiMesh& mesh, const UiNode& node, Renderer& renderer) = 0;

 protected:
  // colour x tint, alpha times the node's, as 8-bit channels.
  glm::u8vec4 DrawColour(const glm::vec4& colour, const UiNode& node) const;

 private:
  glm::vec4 m_colour{1.0F};
  glm::vec4 m_tint{1.0F};
  bool m_raycastTarget = true;
};

}  // namespace engine::ui
