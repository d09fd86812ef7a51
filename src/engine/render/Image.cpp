/*
 * Stores pixels as one flat byte array, four bytes per pixel and row after row, so pixel (x, y)
 * starts at byte (y * width + x) * 4. Reads and writes check the coordinates before that index is
 * formed, and float colours pass through ToRgba8 on their way to Set.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

Image::Image(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4U, 0) {}

glm::u8vec4 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
  const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4U];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 rgba) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4U];
  p[0] = rgba.r;
  p[1] = rgba.g;
  p[2] = rgba.b;
  p[3] = rgba.a;
}

void Image::SetColor(int x, int y, const glm::vec4& rgba) { Set(x, y, ToRgba8(rgba)); }

glm::u8vec4 ToRgba8(const glm::vec4& colour) {
  // Adding 0.5 makes the truncating casts below round to nearest: 0.5 gives 127.5, then 128, while
  // 1.0 gives 255.5 and still truncates to 255. Clamping first keeps the casts within a byte.
  const glm::vec4 c = glm::clamp(colour, 0.0F, 1.0F) * 255.0F + 0.5F;
  return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
          static_cast<std::uint8_t>(c.a)};
}

}  // namespace engine
