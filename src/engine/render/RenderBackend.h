#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"

namespace engine {

class Image;
class Log;

// One corner of a triangle, in output pixels (y down, 0 at the top). The layout matches what
// SDL_RenderGeometry takes, so the SDL backend passes vertices through untouched.
struct Vertex {
  glm::vec2 position;
  std::uint8_t r, g, b, a;
  glm::vec2 uv;
};

// A rectangle of output pixels, y down.
struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct TextRasterRequest {
  std::string_view text;
  std::string_view font;  // a font name ("DejaVuSans-Bold") or a path to a font file
  int pixelSize = 32;
  int outline = 0;  // pixels of dark outline around the glyphs
  TextAlignment alignment = TextAlignment::Center;
};

// White glyphs (with a black outline when asked) on transparent: vertex colours tint them.
struct TextRaster {
  TextureHandle texture;
  glm::ivec2 size{0};
};

// What the Renderer draws through. The Renderer does every world-to-pixel step itself, so all
// backends see the same pixel-space draws.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // False for a backend that shows nothing and wants no frames built (headless runs).
  virtual bool BuildsFrames() const { return true; }
  virtual glm::ivec2 OutputSize() const = 0;

  // An invalid handle, with a log line, when the texture cannot be made.
  virtual TextureHandle CreateTexture(const Image& image, TextureFilter filter) = 0;
  // Unknown or already destroyed handles are ignored.
  virtual void DestroyTexture(TextureHandle texture) = 0;
  virtual glm::ivec2 TextureSize(TextureHandle texture) const = 0;
  // An invalid texture with a zero size when there is nothing to draw or no font.
  virtual TextRaster RasterizeText(const TextRasterRequest& request) = 0;

  virtual void Clear(const glm::vec4& colour) = 0;
  virtual void FillRect(const PixelBox& box, const glm::vec4& colour) = 0;
  // Draws are cut to the box; null lifts the cut.
  virtual void SetClip(const PixelBox* box) = 0;
  // Triangles by index; an invalid texture draws the vertex colours alone. The Renderer always
  // sends quads: four corners each (top-left, top-right, bottom-right, bottom-left of the
  // texture) with the indices 0 1 2, 2 3 0 repeated for every quad.
  virtual void DrawGeometry(TextureHandle texture, std::span<const Vertex> vertices,
                            std::span<const int> indices) = 0;

  // Saves what has been drawn since the last Present as a PNG. False, with a log line, on failure.
  virtual bool SaveScreenshot(const std::string& path, Log& log) = 0;
  virtual void Present() = 0;
};

}  // namespace engine
