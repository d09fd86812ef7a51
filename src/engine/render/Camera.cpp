/*
 * Converts between screen pixels and world points on the z = 0 plane, and registers the camera
 * with the scene's Renderer while it is enabled. Both conversions measure offsets from the centre
 * of the pixel rectangle, which shows the transform's position, and scale them by UnitsPerPixel2,
 * so they are inverses in x and y. The transform's rotation plays no part.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

void Camera::SetPixelRect(const PixelRect& rect) {
  m_pixelRect = rect;
  m_pixelRect.width = std::max(rect.width, 1.0F);
  m_pixelRect.height = std::max(rect.height, 1.0F);
}

float Camera::Aspect() const { return m_aspect > 0.0F ? m_aspect : m_pixelRect.width / m_pixelRect.height; }

void Camera::SetAspect(float aspect) {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(aspect > 0.0F) || !std::isfinite(aspect)) {
    GetScene().GetLog().Warnf("Camera {}: aspect {} ignored", GetGameObject().Name(), aspect);
    return;
  }
  m_aspect = aspect;
}

glm::vec2 Camera::UnitsPerPixel2() const {
  const float up = UnitsPerPixel();
  // With size 16 in 540 x 960 and no aspect set, across is 32 * 0.5625 / 540 = 1/30, the same as
  // up.
  return {2.0F * m_orthographicSize * Aspect() / m_pixelRect.width, up};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen) const {
  const glm::vec3 centre = GetTransform().Position();
  const glm::vec2 rectCentre{m_pixelRect.x + m_pixelRect.width * 0.5F,
                             m_pixelRect.y + m_pixelRect.height * 0.5F};
  const glm::vec2 offset = (screen - rectCentre) * UnitsPerPixel2();
  return {centre.x + offset.x, centre.y + offset.y, 0.0F};
}

glm::vec2 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 centre = GetTransform().Position();
  const glm::vec2 rectCentre{m_pixelRect.x + m_pixelRect.width * 0.5F,
                             m_pixelRect.y + m_pixelRect.height * 0.5F};
  return rectCentre + glm::vec2(world.x - centre.x, world.y - centre.y) / UnitsPerPixel2();
}

void Camera::OnEnable() {
  if (Renderer* renderer = GetScene().FindService<Renderer>()) renderer->RegisterCamera(*this);
}

void Camera::OnDisable() {
  if (Renderer* renderer = GetScene().FindService<Renderer>()) renderer->UnregisterCamera(*this);
}

}  // namespace engine
