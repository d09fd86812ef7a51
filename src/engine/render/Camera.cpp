#include "engine/render/Camera.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen) const {
  const glm::vec3 centre = GetTransform().Position();
  const glm::vec2 rectCentre{m_pixelRect.x + m_pixelRect.width * 0.5F, m_pixelRect.y + m_pixelRect.height * 0.5F};
  const glm::vec2 offset = (screen - rectCentre) * UnitsPerPixel();
  return {centre.x + offset.x, centre.y + offset.y, 0.0F};
}

glm::vec2 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 centre = GetTransform().Position();
  const glm::vec2 rectCentre{m_pixelRect.x + m_pixelRect.width * 0.5F, m_pixelRect.y + m_pixelRect.height * 0.5F};
  return rectCentre + glm::vec2(world.x - centre.x, world.y - centre.y) / UnitsPerPixel();
}

void Camera::OnEnable() {
  if (Renderer* renderer = GetScene().FindService<Renderer>()) renderer->RegisterCamera(*this);
}

void Camera::OnDisable() {
  if (Renderer* renderer = GetScene().FindService<Renderer>()) renderer->UnregisterCamera(*this);
}

}  // namespace engine
