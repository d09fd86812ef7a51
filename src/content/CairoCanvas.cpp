/*
 * Owns a cairo surface and its context for drawing, and converts the finished pixels to the
 * engine's straight-alpha image.
 */
#include "content/CairoCanvas.h"

#include <algorithm>
#include <cstring>

namespace brikora {

// Sizes below 1 are raised to 1. The context is created from the surface, so the surface member
// must be initialised first.
CairoCanvas::CairoCanvas(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1))),
      m_cr(cairo_create(m_surface)) {}

CairoCanvas::~CairoCanvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

engine::Image CairoCanvas::ToImage() const {
  // Cairo keeps premultiplied native-endian ARGB.
  cairo_surface_flush(m_surface);
  const int width = cairo_image_surface_get_width(m_surface);
  const int height = cairo_image_surface_get_height(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  const unsigned char* data = cairo_image_surface_get_data(m_surface);
  engine::Image image(width, height);
  if (data == nullptr) return image;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t v = 0;
      std::memcpy(&v, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
      const unsigned a = (v >> 24U) & 0xFFU;
      // Undoes the premultiplication, rounding to nearest: c = 64 with a = 128 gives (16320 + 64)
      // / 128 = 128. Zero alpha yields 0 instead of a division by zero, and the cap keeps the
      // result within a byte.
      const auto straight = [a](unsigned c) {
        return static_cast<std::uint8_t>(a == 0 ? 0U : std::min(255U, (c * 255U + a / 2U) / a));
      };
      image.Set(x, y,
                glm::u8vec4(straight((v >> 16U) & 0xFFU), straight((v >> 8U) & 0xFFU), straight(v & 0xFFU),
                            static_cast<std::uint8_t>(a)));
    }
  }
  return image;
}

void SetSource(cairo_t* cr, Rgb colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

}  // namespace brikora
