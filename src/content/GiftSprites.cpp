#include "content/GiftSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <cairo.h>

#include "content/CairoCanvas.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace brikora {
namespace {

constexpr double kPi = std::numbers::pi;
// Two image pixels to one UI unit: the 400 by 280 face covers 200 by 140 units.
constexpr float kPixelsPerUnit = 2.0F;

// Fills the current path with a gradient running from y0 to y1, so the caller lays the path first.
// The fill clears that path, and the gradient stays the context's source afterwards, so a
// following stroke must set its own colour. The context holds its own reference to the pattern,
// which is why it can be released here.
void Vertical(cairo_t* cr, double y0, double y1, std::array<double, 3> top, std::array<double, 3> bottom) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
  cairo_pattern_add_color_stop_rgb(gradient, 0.0, top[0], top[1], top[2]);
  cairo_pattern_add_color_stop_rgb(gradient, 1.0, bottom[0], bottom[1], bottom[2]);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// A side of the box: the red card edge to edge (so two sides meet without a seam), a gold
// ribbon down the middle, a soft shade at the bottom.
engine::Image DrawFace(int width, int height, bool lid) {
  const CairoCanvas painter(width, height);
  cairo_t* cr = painter.Cr();
  const double w = width;
  const double h = height;
  cairo_rectangle(cr, 0.0, 0.0, w, h);
  if (lid) {
    Vertical(cr, 0.0, h, {0.98, 0.30, 0.36}, {0.70, 0.08, 0.16});
  } else {
    Vertical(cr, 0.0, h, {0.92, 0.20, 0.28}, {0.62, 0.05, 0.14});
  }
  const double ribbon = w * 0.2;
  cairo_rectangle(cr, (w - ribbon) / 2.0, 0.0, ribbon, h);
  Vertical(cr, 0.0, h, {1.0, 0.88, 0.40}, {0.90, 0.62, 0.12});
  cairo_set_source_rgba(cr, 0.55, 0.32, 0.02, 0.55);
  cairo_set_line_width(cr, 3.0);
  cairo_move_to(cr, (w - ribbon) / 2.0, 0.0);
  cairo_line_to(cr, (w - ribbon) / 2.0, h);
  cairo_move_to(cr, (w + ribbon) / 2.0, 0.0);
  cairo_line_to(cr, (w + ribbon) / 2.0, h);
  cairo_stroke(cr);
  // Edges of the card, darker, so the turning sides read as separate planes.
  cairo_set_source_rgba(cr, 0.30, 0.0, 0.05, 0.6);
  cairo_set_line_width(cr, 4.0);
  cairo_rectangle(cr, 2.0, 2.0, w - 4.0, h - 4.0);
  cairo_stroke(cr);
  if (lid) {
    cairo_rectangle(cr, 0.0, h * 0.78, w, h * 0.22);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.22);
    cairo_fill(cr);
  }
  return painter.ToImage();
}

engine::Image DrawBow() {
  constexpr int kWidth = 280;
  constexpr int kHeight = 160;
  const CairoCanvas painter(kWidth, kHeight);
  cairo_t* cr = painter.Cr();
  const double cx = kWidth / 2.0;
  const double cy = kHeight * 0.72;
  for (const double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + side * 40.0, cy - 120.0, cx + side * 140.0, cy - 90.0, cx + side * 60.0,
                   cy - 10.0);
    cairo_close_path(cr);
    Vertical(cr, cy - 110.0, cy, {1.0, 0.90, 0.45}, {0.88, 0.58, 0.10});
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + side * 30.0, cy - 80.0, cx + side * 95.0, cy - 70.0, cx + side * 48.0, cy - 16.0);
    cairo_set_source_rgba(cr, 0.62, 0.36, 0.02, 0.55);
    cairo_set_line_width(cr, 4.0);
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy - 8.0, 20.0, 0.0, 2.0 * kPi);
  Vertical(cr, cy - 28.0, cy + 12.0, {1.0, 0.93, 0.55}, {0.86, 0.55, 0.08});
  return painter.ToImage();
}

// A cut gem seen from the front: a crown over a pointed pavilion, facets in shades of cyan.
void GemPath(cairo_t* cr, double cx, double top, double w, double h) {
  // Lays the outline only; the caller fills or strokes it. With DrawGem's numbers the top edge
  // runs from x = 49 to 151 at y = 28, the widest corners are at x = 15 and 185 at y = 76, and the
  // tip is at (100, 178).
  cairo_move_to(cr, cx - w * 0.30, top);
  cairo_line_to(cr, cx + w * 0.30, top);
  cairo_line_to(cr, cx + w * 0.50, top + h * 0.32);
  cairo_line_to(cr, cx, top + h);
  cairo_line_to(cr, cx - w * 0.50, top + h * 0.32);
  cairo_close_path(cr);
}

engine::Image DrawGem() {
  constexpr int kSize = 200;
  const CairoCanvas painter(kSize, kSize);
  cairo_t* cr = painter.Cr();
  const double cx = kSize / 2.0;
  const double top = 28.0;
  const double w = 170.0;
  const double h = 150.0;
  GemPath(cr, cx, top, w, h);
  Vertical(cr, top, top + h, {0.55, 0.95, 1.0}, {0.10, 0.45, 0.85});
  const double girdle = top + h * 0.32;
  const std::array<std::array<double, 4>, 4> facets = {{
      {cx - w * 0.50, girdle, cx - w * 0.18, 0.85},
      {cx - w * 0.18, girdle, cx + w * 0.18, 0.55},
      {cx + w * 0.18, girdle, cx + w * 0.50, 0.30},
      {cx - w * 0.30, top, cx + w * 0.30, 0.95},
  }};
  for (std::size_t i = 0; i < 3; ++i) {
    cairo_move_to(cr, facets[i][0], facets[i][1]);
    cairo_line_to(cr, facets[i][2], facets[i][1]);
    cairo_line_to(cr, cx, top + h);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.25 * facets[i][3]);
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx - w * 0.30, top);
  cairo_line_to(cr, cx - w * 0.18, girdle);
  cairo_line_to(cr, cx + w * 0.18, girdle);
  cairo_line_to(cr, cx + w * 0.30, top);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.35);
  cairo_fill(cr);
  GemPath(cr, cx, top, w, h);
  cairo_set_source_rgba(cr, 0.02, 0.20, 0.45, 0.9);
  cairo_set_line_width(cr, 5.0);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - w * 0.50, girdle);
  cairo_line_to(cr, cx + w * 0.50, girdle);
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
  // A glint.
  cairo_arc(cr, cx - w * 0.16, top + 16.0, 7.0, 0.0, 2.0 * kPi);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.9);
  cairo_fill(cr);
  return painter.ToImage();
}

// A closed box in grey with a clock in front: nothing to open now.
engine::Image DrawLocked() {
  constexpr int kSize = 320;
  const CairoCanvas painter(kSize, kSize);
  cairo_t* cr = painter.Cr();
  cairo_rectangle(cr, 60.0, 140.0, 200.0, 150.0);
  Vertical(cr, 140.0, 290.0, {0.62, 0.66, 0.74}, {0.38, 0.42, 0.50});
  cairo_rectangle(cr, 44.0, 100.0, 232.0, 50.0);
  Vertical(cr, 100.0, 150.0, {0.74, 0.78, 0.86}, {0.50, 0.54, 0.62});
  cairo_rectangle(cr, 142.0, 100.0, 36.0, 190.0);
  cairo_set_source_rgb(cr, 0.82, 0.85, 0.90);
  cairo_fill(cr);
  const double cx = 220.0;
  const double cy = 230.0;
  cairo_arc(cr, cx, cy, 62.0, 0.0, 2.0 * kPi);
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.30);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 52.0, 0.0, 2.0 * kPi);
  cairo_set_source_rgb(cr, 0.98, 0.98, 1.0);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.30);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 8.0);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - 34.0);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + 24.0, cy + 10.0);
  cairo_stroke(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = static_cast<double>(i) * kPi / 6.0;
    cairo_arc(cr, cx + 42.0 * std::cos(a), cy + 42.0 * std::sin(a), 3.0, 0.0, 2.0 * kPi);
    cairo_fill(cr);
  }
  return painter.ToImage();
}

// The names that get registered. Each needs a branch in DrawGiftSprite, or an empty image would be
// registered under it.
constexpr std::array<std::string_view, 5> kNames = {"giftFace", "giftLidFace", "giftBow", "gem",
                                                    "giftLocked"};

}  // namespace

engine::Image DrawGiftSprite(std::string_view name) {
  if (name == "giftFace") return DrawFace(400, 280, false);
  // The lid band is 48 pixels wider than the face, an overhang of 24 on each side when centred.
  if (name == "giftLidFace") return DrawFace(448, 104, true);
  if (name == "giftBow") return DrawBow();
  if (name == "gem") return DrawGem();
  if (name == "giftLocked") return DrawLocked();
  return {};
}

// The UI and the renderer must be in the scene before this call, as it does not try again later.
void RegisterGiftSprites(engine::Scene& scene) {
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  auto* renderer = scene.FindService<engine::Renderer>();
  if (ui == nullptr || renderer == nullptr) {
    scene.GetLog().Warn("Gift sprites need the UI and the renderer: none registered");
    return;
  }
  for (const std::string_view name : kNames) {
    const engine::Image image = DrawGiftSprite(name);
    engine::ui::Sprite sprite;
    sprite.texture = renderer->CreateTexture(image, engine::TextureFilter::Linear);
    // The size is given in image pixels; pixelsPerUnit carries the scale down to the reference
    // size.
    sprite.size = glm::vec2(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
    sprite.pixelsPerUnit = kPixelsPerUnit;
    ui->AddSprite(std::string(name), sprite);
  }
}

}  // namespace brikora
