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
  void SetPixelRect(const PixelRect& rect) { m_pixelRect = rect; }
  float Aspect() const { return m_pixelRect.width / m_pixelRect.height; }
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
  // World units per pixel.
  float UnitsPerPixel() const { return 2.0F * m_orthographicSize / m_pixelRect.height; }

  // Enabled cameras are known to the scene's Renderer, which draws through the main one.
  void OnEnable() override;
  void OnDisable() override;

 private:
  float m_orthographicSize = 16.0F;
  PixelRect m_pixelRect;
  glm::vec2 m_screenSize{540.0F, 960.0F};
  glm::vec4 m_background{0.0F, 0.0F, 0.0F, 1.0F};
  std::uint32_t m_cullingMask = 0xFFFFFFFFU;
};

}  // namespace engine
