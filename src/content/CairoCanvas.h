#pragma once

#include <cstdint>

#include <cairo.h>

#include "engine/render/Image.h"

namespace brikora {

// A colour of the procedural art, channels 0..1.
struct Rgb {
  double r;
  double g;
  double b;
};

constexpr Rgb Hex(std::uint32_t rgb) {
  return {static_cast<double>((rgb >> 16U) & 0xFFU) / 255.0, static_cast<double>((rgb >> 8U) & 0xFFU) / 255.0,
          static_cast<double>(rgb & 0xFFU) / 255.0};
}

constexpr Rgb Darker(Rgb c, double factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

// A cairo image surface with its drawing context, transparent at first. Not copyable.
class CairoCanvas {
 public:
  CairoCanvas(int width, int height);
  ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  cairo_t* Cr() const { return m_cr; }

  // What was drawn, as straight (not premultiplied) RGBA.
  engine::Image ToImage() const;

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

void SetSource(cairo_t* cr, Rgb colour, double alpha = 1.0);

}  // namespace brikora
