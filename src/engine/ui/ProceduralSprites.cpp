/*
 * Draws a white rounded square with cairo and wraps it as a sprite whose borders equal its corner
 * radius, so slicing can stretch the middle while the corners keep their shape. Only alpha varies
 * between pixels, which leaves the colour to whoever draws the sprite.
 */
#include "engine/ui/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <cairo.h>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine::ui {
namespace {

constexpr float kSupersample = 2.0F;
// Pixels left between the corners; they also keep the surface 2x2 rather than empty at radius 0.
constexpr int kMiddle = 2;

}  // namespace

Image MakeRoundedRectImage(int radiusPixels) {
  const int r = std::max(radiusPixels, 0);
  const int size = 2 * r + kMiddle;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  const double s = size;
  const double rd = r;
  constexpr double kPi = std::numbers::pi;
  cairo_new_sub_path(cr);
  // Each arc starts with a straight line from the previous one's end, which forms the sides.
  cairo_arc(cr, s - rd, rd, rd, -kPi / 2.0, 0.0);
  cairo_arc(cr, s - rd, s - rd, rd, 0.0, kPi / 2.0);
  cairo_arc(cr, rd, s - rd, rd, kPi / 2.0, kPi);
  cairo_arc(cr, rd, rd, rd, kPi, 3.0 * kPi / 2.0);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  Image image(size, size);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t pixel = 0;
      // Rows are stepped by stride, since cairo may pad them; reading whole native-endian words
      // keeps alpha in the top byte.
      std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4,
                  4);
      // Cairo keeps premultiplied ARGB words; the art is white, so only the alpha matters.
      const auto alpha = static_cast<std::uint8_t>(pixel >> 24U);
      image.Set(x, y, glm::u8vec4(255, 255, 255, alpha));
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

Sprite MakeRoundedRectSprite(Renderer* renderer, float radius) {
  // Radius 24 gives 48 pixels, a 98-pixel square and 48-pixel borders, which at 2 pixels per unit
  // measure 24 units again.
  const int pixels = static_cast<int>(std::ceil(std::max(radius, 0.0F) * kSupersample));
  Sprite sprite;
  const float size = static_cast<float>(2 * pixels + kMiddle);
  sprite.size = glm::vec2(size);
  sprite.border = glm::vec4(static_cast<float>(pixels));
  sprite.pixelsPerUnit = kSupersample;
  // Without a renderer the sprite still carries its size and borders, just no new texture.
  if (renderer != nullptr) {
    sprite.texture = renderer->CreateTexture(MakeRoundedRectImage(pixels), TextureFilter::Linear);
  }
  return sprite;
}

}  // namespace engine::ui
