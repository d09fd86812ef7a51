#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// An orthographic camera looking down +z at the z = 0 plane, fitted to a portrait view.
// Screen coordinates are pixels with y up (0 at the bottom), as touches are.
class Camera : public Component {
 public:
  // Half the height of the view in world units.
  float OrthographicSize() const { return m_orthographicSize; }
  void SetOrthographicSize(float size) { m_orthographicSize = size; }

  // The pixel area the camera draws into and reads touches from.
  struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 540;
    float height = 960;
  };
  const PixelRect& GetPixelRect() const { return m_pixelRect; }
  // Sizes below one pixel are taken as one pixel.
  void SetPixelRect(const PixelRect& rect);
  // Width over height of the view: the pixel rectangle's, unless one was set. A set aspect
  // keeps the view's height and stretches OrthographicSize() x aspect across the rectangle.
  float Aspect() const;
  // Not positive or not finite: logged and ignored.
  void SetAspect(float aspect);
  // Back to the pixel rectangle's aspect.
  void ResetAspect() { m_aspect = 0.0F; }
  // Size of the whole screen (window) in pixels; the pixel rect lies inside it.
  glm::vec2 ScreenSize() const { return m_screenSize; }
  void SetScreenSize(glm::vec2 size) { m_screenSize = size; }

  // Layers drawn by this camera: bit n set draws objects on layer n. All layers by default.
  std::uint32_t CullingMask() const { return m_cullingMask; }
  void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }

  const glm::vec4& BackgroundColor() const { return m_background; }
  void SetBackgroundColor(const glm::vec4& colour) { m_background = colour; }

  // Screen pixel (y up) to the world point on the z = 0 plane.
  glm::vec3 ScreenToWorldPoint(glm::vec2 screen) const;
  // World point to screen pixel (y up).
  glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;
  // World units per pixel, vertically.
  float UnitsPerPixel() const { return 2.0F * m_orthographicSize / m_pixelRect.height; }
  // World units per pixel across and up: equal unless an aspect was set.
  glm::vec2 UnitsPerPixel2() const;

  // Enabled cameras are known to the scene's Renderer, which draws through the main one.
  void OnEnable() override;
  void OnDisable() override;

 private:
  float m_orthographicSize = 16.0F;
  PixelRect m_pixelRect;
  float m_aspect = 0.0F;  // 0: the pixel rectangle's
  glm::vec2 m_screenSize{540.0F, 960.0F};
  glm::vec4 m_background{0.0F, 0.0F, 0.0F, 1.0F};
  std::uint32_t m_cullingMask = 0xFFFFFFFFU;
};

}  // namespace engine
