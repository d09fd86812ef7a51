#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// RGBA pixels in memory, 8 bits per channel, straight (not premultiplied) alpha, rows top
// to bottom. What procedural art is drawn into before it becomes a texture.
class Image {
 public:
  Image() = default;
  // Transparent black; negative sizes are taken as 0.
  Image(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width == 0 || m_height == 0; }

  // Pixels outside the image read as transparent black and are not written.
  glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 rgba);
  // Channels in 0..1, clamped.
  void SetColor(int x, int y, const glm::vec4& rgba);

  std::uint8_t* Data() { return m_pixels.data(); }
  const std::uint8_t* Data() const { return m_pixels.data(); }
  int Pitch() const { return m_width * 4; }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_pixels;
};

// 0..1 float colour to 8-bit channels, rounded and clamped.
glm::u8vec4 ToRgba8(const glm::vec4& colour);

}  // namespace engine
