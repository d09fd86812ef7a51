/*
 * Paints round ball skins, small accessories, eyes and brows as vector art through cairo and
 * returns each as an engine image. A skin request looks up a painter by id, and DrawDisc runs it
 * inside a circular clip between the rim and the rounding, so the painters can spill past the disc
 * freely. Accessories are looked up by name instead and drawn without a clip, so the requested
 * quad cuts off whatever reaches beyond it. All painters share one convention: the origin is in
 * the middle, y points down, and lengths are in units rather than pixels. The helpers pass state
 * through the cairo context, chiefly its current path, so the order of path, source and fill or
 * stroke calls matters.
 */
#include "content/SkinArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "content/CairoCanvas.h"

namespace brikora {
namespace {

// Angles are in radians and, because y points down, grow clockwise on screen: 0 is right, kPi / 2
// is the bottom and -kPi / 2 is the top.
constexpr double kPi = std::numbers::pi;

// Radii of the disc in units of its outer radius: the face, the dark line round it, the light rim.
constexpr double kFace = 0.86;
constexpr double kLine = 0.92;

// Appends a circle to the current path without clearing it, so several circles can share one fill
// or stroke, as in EightBall. The new sub-path keeps cairo_arc from joining the previous point to
// the start of the circle with a straight line.
void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0.0, 2.0 * kPi);
}

// Clears the path first, so any path a caller has begun and not yet filled or stroked is lost.
void FillCircle(cairo_t* cr, double x, double y, double r, Rgb colour, double alpha = 1.0) {
  cairo_new_path(cr);
  Circle(cr, x, y, r);
  SetSource(cr, colour, alpha);
  cairo_fill(cr);
}

// A new path: the ellipse at (x, y) with radii rx, ry, turned by `angle`.
void EllipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0.0) {
  // The path is not part of what cairo saves, and its points are transformed as they are added.
  // After the restore the ellipse therefore keeps its shape, while a later stroke uses the even
  // pen of the outer coordinates instead of a squashed one. rx and ry must not be zero, since
  // cairo rejects a matrix that cannot be inverted.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // The transform set last acts on the points first: the unit circle is stretched, then turned,
  // then moved. Another order would skew the ellipse or swing it round the origin.
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  Circle(cr, 0.0, 0.0, 1.0);
  cairo_restore(cr);
}

void FillEllipse(cairo_t* cr, double x, double y, double rx, double ry, Rgb colour, double angle = 0.0) {
  EllipsePath(cr, x, y, rx, ry, angle);
  SetSource(cr, colour);
  cairo_fill(cr);
}

// Appends a regular polygon to the current path, with its first corner in the direction `angle`;
// -kPi / 2 puts a corner at the top. Callers clear the path beforehand and fill it afterwards.
void Polygon(cairo_t* cr, double x, double y, double r, int sides, double angle) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < sides; ++i) {
    const double a = angle + 2.0 * kPi * static_cast<double>(i) / static_cast<double>(sides);
    cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// Covers everything inside the current clip, which DrawDisc sets to the face circle. Without a
// clip it would flood the whole image, so the accessory painters do not use it.
void Paint(cairo_t* cr, Rgb colour) {
  SetSource(cr, colour);
  cairo_paint(cr);
}

// Paints the whole picture as a lit ball: `lit` at the highlight (x, y), `shade` at the rim.
void PaintLit(cairo_t* cr, double x, double y, Rgb lit, Rgb shade) {
  // The gradient runs from a small circle round the highlight to the unit circle. The highlight
  // must stay well inside the unit circle for the gradient to cover the whole face. As the face is
  // cut at kFace, the visible edge comes close to `shade` without quite reaching it.
  cairo_pattern_t* light = cairo_pattern_create_radial(x, y, 0.1, 0.0, 0.0, 1.0);
  cairo_pattern_add_color_stop_rgb(light, 0.0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(light, 1.0, shade.r, shade.g, shade.b);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  // The context holds its own reference to the pattern set as source, so this gives up just the
  // one from its creation.
  cairo_pattern_destroy(light);
}

// A round-cornered blob: a circle pushed out by a few harmonics, the same for the same seed.
void Blob(cairo_t* cr, double x, double y, double r, int seed) {
  cairo_new_sub_path(cr);
  const double p1 = 0.7 * seed;
  const double p2 = 1.3 * seed + 0.5;
  // Step 36 lands on the same point as step 0, because the harmonics are whole multiples of the
  // angle, so the outline closes without a jump.
  for (int i = 0; i <= 36; ++i) {
    const double a = 2.0 * kPi * i / 36.0;
    // The two waves add up to at most 0.28, so the radius stays between 0.72 r and 1.28 r. A blob
    // with r = 0.32, for example, can reach about 0.41 from its centre.
    const double k = 1.0 + 0.18 * std::sin(3.0 * a + p1) + 0.1 * std::sin(5.0 * a + p2);
    cairo_line_to(cr, x + r * k * std::cos(a), y + r * k * std::sin(a));
  }
  cairo_close_path(cr);
}

void FillBlob(cairo_t* cr, double x, double y, double r, int seed, Rgb colour) {
  cairo_new_path(cr);
  Blob(cr, x, y, r, seed);
  SetSource(cr, colour);
  cairo_fill(cr);
}

// Two eyes: white, a pupil, a glint.
void Eyes(cairo_t* cr, double dx, double y, double r, Rgb white = Hex(0xFFFFFF)) {
  for (const double side : {-1.0, 1.0}) {
    FillCircle(cr, side * dx, y, r, white);
    // The pupil's shift is not multiplied by `side`, so both eyes look the same way, slightly
    // right and down. With r = 0.15 the pupil has radius 0.09 and sits 0.03 to the right.
    FillCircle(cr, side * dx + 0.2 * r, y + 0.1 * r, 0.6 * r, Hex(0x141414));
    FillCircle(cr, side * dx + 0.4 * r, y - 0.15 * r, 0.22 * r, Hex(0xFFFFFF));
  }
}

// Plain black eyes with a glint, for small faces.
void DotEyes(cairo_t* cr, double dx, double y, double r) {
  for (const double side : {-1.0, 1.0}) {
    FillCircle(cr, side * dx, y, r, Hex(0x141414));
    FillCircle(cr, side * dx + 0.35 * r, y - 0.35 * r, 0.35 * r, Hex(0xFFFFFF));
  }
}

// Strokes the current path and clears it. The width is in the units in force at this call, and the
// round caps reach half a width beyond each end of an open line.
void Stroke(cairo_t* cr, Rgb colour, double width) {
  SetSource(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Pseudo-random but fixed per cell: the same picture at every start.
double Hash(int a, int b) {
  // Negative cells are fine: the casts to unsigned wrap, and so do the products. The low 16 bits
  // divided by 65535 give a value from 0 to 1, both included; Hash(0, 0) is exactly 0.
  std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093U ^ static_cast<std::uint32_t>(b) * 19349663U;
  h ^= h >> 13U;
  h *= 0x5bd1e995U;
  h ^= h >> 15U;
  return static_cast<double>(h & 0xFFFFU) / 65535.0;
}

void GolfBall(cairo_t* cr) {
  Paint(cr, Hex(0xF4F6F8));
  constexpr double kStep = 0.25;
  for (int row = -4; row <= 4; ++row) {
    const double y = row * kStep * 0.87;
    // Odd rows move by half a step, which with the row spacing of 0.2175 packs the dimples almost
    // hexagonally. Comparing with 0 also works for negative rows, where the remainder of an odd
    // row is -1.
    const double shift = (row % 2 == 0) ? 0.0 : kStep * 0.5;
    for (int col = -4; col <= 4; ++col) {
      const double x = col * kStep + shift;
      // The larger white circle goes first, shifted right and down, so the grey dimple drawn over
      // it leaves a bright crescent on that side.
      FillCircle(cr, x + 0.015, y + 0.02, 0.085, Hex(0xFFFFFF));
      FillCircle(cr, x, y, 0.075, Hex(0xB9C2CC));
    }
  }
}

// Builds the pattern from a centre pentagon, five spokes and five outer pentagons that the clip
// cuts off. The outer ones repeat every 72 degrees, starting at the top.
void Football(cairo_t* cr) {
  Paint(cr, Hex(0xFAFAFA));
  const Rgb black = Hex(0x202020);
  constexpr double kInner = 0.3;
  constexpr double kOuter = 0.86;
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2.0 + 2.0 * kPi * i / 5.0;
    cairo_new_path(cr);
    cairo_move_to(cr, kInner * std::cos(a), kInner * std::sin(a));
    // The spoke ends at 0.58, while the outer patch's inner corner lies at 0.86 - 0.3 = 0.56, so
    // the two overlap by 0.02 and no gap opens.
    cairo_line_to(cr, (kOuter - 0.28) * std::cos(a), (kOuter - 0.28) * std::sin(a));
    Stroke(cr, black, 0.06);
    cairo_new_path(cr);
    // Turning the patch by half a circle points one of its corners back at the centre, where the
    // spoke arrives.
    Polygon(cr, kOuter * std::cos(a), kOuter * std::sin(a), 0.3, 5, a + kPi);
    SetSource(cr, black);
    cairo_fill(cr);
    // The seam between this outer patch and the next one closes a white hexagon.
    const double next = a + 2.0 * kPi / 5.0;
    // The patch's corners lie at a + 180 degrees and in steps of 72 from there, so a + 108 degrees
    // is a corner, and next - 108 is the matching one of the neighbour. For the top patch the seam
    // runs from about (0.29, -0.77) to (0.64, -0.51). Changing the patch's turn or side count
    // means changing these angles too.
    const double from = a + 0.6 * kPi;
    const double to = next - 0.6 * kPi;
    cairo_new_path(cr);
    cairo_move_to(cr, kOuter * std::cos(a) + 0.3 * std::cos(from),
                  kOuter * std::sin(a) + 0.3 * std::sin(from));
    cairo_line_to(cr, kOuter * std::cos(next) + 0.3 * std::cos(to),
                  kOuter * std::sin(next) + 0.3 * std::sin(to));
    Stroke(cr, black, 0.05);
  }
  cairo_new_path(cr);
  // The corners of this pentagon point along the five spokes and lie where they begin. Drawn last,
  // it covers most of their round caps.
  Polygon(cr, 0.0, 0.0, kInner, 5, -kPi / 2.0);
  SetSource(cr, black);
  cairo_fill(cr);
}

void Smiley(cairo_t* cr) {
  PaintLit(cr, -0.2, -0.3, Rgb{1.0, 0.90, 0.35}, Rgb{1.0, 0.72, 0.05});
  const Rgb ink = Hex(0x3A2400);
  FillEllipse(cr, -0.28, -0.22, 0.1, 0.17, ink);
  FillEllipse(cr, 0.28, -0.22, 0.1, 0.17, ink);
  cairo_new_path(cr);
  // From 36 to 144 degrees the arc passes through the bottom of the circle, which makes it a
  // smile.
  cairo_arc(cr, 0.0, 0.02, 0.48, 0.2 * kPi, 0.8 * kPi);
  Stroke(cr, ink, 0.11);
}

void NinjaTurtle(cairo_t* cr) {
  Paint(cr, Hex(0x5BB33A));
  FillEllipse(cr, 0.0, 0.55, 0.8, 0.4, Hex(0x4A9A2E));
  // The mask, tied at the side.
  cairo_new_path(cr);
  cairo_rectangle(cr, -1.0, -0.44, 2.0, 0.36);
  SetSource(cr, Hex(0x1F5FD6));
  cairo_fill(cr);
  for (const double side : {-1.0, 1.0}) {
    FillEllipse(cr, side * 0.3, -0.26, 0.17, 0.11, Hex(0xFFFFFF));
    FillCircle(cr, side * 0.3 + 0.03, -0.25, 0.065, Hex(0x141414));
  }
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.12, 0.32, 0.25 * kPi, 0.75 * kPi);
  Stroke(cr, Hex(0x1E4A12), 0.08);
}

void Basketball(cairo_t* cr) {
  PaintLit(cr, -0.3, -0.3, Rgb{1.0, 0.62, 0.28}, Rgb{0.88, 0.40, 0.08});
  const Rgb seam = Hex(0x2E1606);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.0, -1.0);
  cairo_line_to(cr, 0.0, 1.0);
  cairo_move_to(cr, -1.0, 0.0);
  cairo_line_to(cr, 1.0, 0.0);
  Stroke(cr, seam, 0.08);
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    // The circle's centre lies outside the ball, so the clip leaves just the inner arc, which
    // crosses the horizontal seam at 1.2 - 0.82 = 0.38 from the middle.
    cairo_arc(cr, side * 1.2, 0.0, 0.82, 0.0, 2.0 * kPi);
    Stroke(cr, seam, 0.08);
  }
}

void EightBall(cairo_t* cr) {
  Paint(cr, Hex(0x17171C));
  FillCircle(cr, 0.0, -0.08, 0.44, Hex(0xFFFFFF));
  cairo_new_path(cr);
  // Both rings of the digit go into one path under their own squashed matrices. The single stroke
  // comes after the restores, so the pen is equally wide all round. The upper ring ends at -0.12
  // and the lower begins at -0.11, close enough for the 0.085 stroke to merge them.
  cairo_save(cr);
  cairo_translate(cr, 0.0, -0.22);
  cairo_scale(cr, 0.13, 0.1);
  Circle(cr, 0.0, 0.0, 1.0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 0.0, 0.02);
  cairo_scale(cr, 0.16, 0.13);
  Circle(cr, 0.0, 0.0, 1.0);
  cairo_restore(cr);
  Stroke(cr, Hex(0x17171C), 0.085);
}

void Military(cairo_t* cr) {
  Paint(cr, Hex(0x6E8240));
  struct Spot {
    double x, y, r;
    std::uint32_t colour;
  };
  constexpr std::array<Spot, 14> kSpots = {{
      {-0.55, -0.5, 0.32, 0x3C4E22},
      {0.35, -0.62, 0.28, 0x8C7448},
      {0.05, -0.15, 0.3, 0x2B2F1C},
      {0.62, 0.0, 0.3, 0x3C4E22},
      {-0.6, 0.2, 0.3, 0x8C7448},
      {-0.15, 0.55, 0.32, 0x3C4E22},
      {0.45, 0.6, 0.26, 0x2B2F1C},
      {-0.75, 0.7, 0.2, 0x2B2F1C},
      {0.85, -0.55, 0.2, 0xB3A574},
      {-0.25, -0.85, 0.22, 0xB3A574},
      {0.2, 0.25, 0.17, 0xB3A574},
      {-0.35, 0.05, 0.12, 0xB3A574},
      {0.9, 0.4, 0.18, 0x8C7448},
      {-0.95, -0.15, 0.2, 0x2B2F1C},
  }};
  int seed = 1;
  // Later spots cover earlier ones, and each takes its shape from its position in the list.
  // Inserting or moving an entry thus also changes the outlines of the entries after it.
  for (const Spot& spot : kSpots) FillBlob(cr, spot.x, spot.y, spot.r, seed++, Hex(spot.colour));
}

void Rainbow(cairo_t* cr) {
  constexpr std::array<std::uint32_t, 7> kBands = {0xE8383D, 0xF7902B, 0xF9D94A, 0x4CBB4A,
                                                   0x3C8DE0, 0x5B4FCB, 0x9B4FCB};
  // The bands divide the visible face rather than the unit disc: 1.72 / 7 is about 0.246 each, so
  // the first ends at -0.614.
  const double height = 2.0 * kFace / static_cast<double>(kBands.size());
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    // The outer bands run on under the rim so that no gap shows at the top or the bottom.
    const double top = i == 0 ? -1.0 : -kFace + height * static_cast<double>(i);
    const double bottom = i + 1 == kBands.size() ? 1.0 : -kFace + height * static_cast<double>(i + 1);
    cairo_new_path(cr);
    // The extra 0.01 runs under the next band, which is painted over it, so the background cannot
    // shine through along the shared edge.
    cairo_rectangle(cr, -1.0, top, 2.0, bottom - top + 0.01);
    SetSource(cr, Hex(kBands[i]));
    cairo_fill(cr);
  }
}

void Ninja(cairo_t* cr) {
  Paint(cr, Hex(0x23232E));
  // The eye slit, then the red headband above it.
  cairo_new_path(cr);
  cairo_rectangle(cr, -1.0, -0.34, 2.0, 0.32);
  SetSource(cr, Hex(0xF1C39E));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, -1.0, -0.62, 2.0, 0.16);
  SetSource(cr, Hex(0xD62828));
  cairo_fill(cr);
  for (const double side : {-1.0, 1.0}) {
    FillEllipse(cr, side * 0.28, -0.16, 0.09, 0.1, Hex(0x141414));
    // Frowning brows.
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.45, -0.32);
    cairo_line_to(cr, side * 0.12, -0.25);
    Stroke(cr, Hex(0x141414), 0.06);
  }
}

void DiscoBall(cairo_t* cr) {
  Paint(cr, Hex(0x4E5560));
  constexpr double kTile = 0.19;
  for (int row = -5; row <= 5; ++row) {
    for (int col = -5; col <= 5; ++col) {
      // The offsets give each tile its own fixed brightness, between 0.5 and 0.95 once scaled.
      const double shade = Hash(row + 11, col + 23);
      const double v = 0.5 + 0.45 * shade;
      cairo_new_path(cr);
      // Tiles sit 0.19 apart but are 0.16 wide, so 0.03 of the dark ground shows between them as
      // grout. Eleven tiles a side reach 1.045 from the middle, past the edge of the face.
      cairo_rectangle(cr, col * kTile - kTile / 2.0 + 0.015, row * kTile - kTile / 2.0 + 0.015, kTile - 0.03,
                      kTile - 0.03);
      cairo_set_source_rgb(cr, v * 0.95, v * 0.97, v);
      cairo_fill(cr);
    }
  }
  // Coloured glints, then a white star.
  FillCircle(cr, 0.38, 0.3, 0.09, Hex(0xFF6AD5), 0.8);
  FillCircle(cr, -0.3, 0.45, 0.08, Hex(0x6AD5FF), 0.8);
  const double cx = -0.35;
  const double cy = -0.38;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - 0.3);
  cairo_line_to(cr, cx + 0.06, cy - 0.06);
  cairo_line_to(cr, cx + 0.3, cy);
  cairo_line_to(cr, cx + 0.06, cy + 0.06);
  cairo_line_to(cr, cx, cy + 0.3);
  cairo_line_to(cr, cx - 0.06, cy + 0.06);
  cairo_line_to(cr, cx - 0.3, cy);
  cairo_line_to(cr, cx - 0.06, cy - 0.06);
  cairo_close_path(cr);
  SetSource(cr, Hex(0xFFFFFF));
  cairo_fill(cr);
}

void BeachBall(cairo_t* cr) {
  constexpr std::array<std::uint32_t, 6> kWedges = {0xE53935, 0xFFFFFF, 0x1E88E5,
                                                    0xFFFFFF, 0xFDD835, 0xFFFFFF};
  for (std::size_t i = 0; i < kWedges.size(); ++i) {
    // Wedges start at the top and go clockwise, 60 degrees each. The 6.0 here and below has to
    // match the number of colours, or the wedges would overlap or leave part of the circle
    // unpainted.
    const double a0 = -kPi / 2.0 + 2.0 * kPi * static_cast<double>(i) / 6.0;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.0, 0.0);
    // The radius of 1.5 lies well beyond the face, so the clip alone shapes the outer edge.
    cairo_arc(cr, 0.0, 0.0, 1.5, a0, a0 + 2.0 * kPi / 6.0);
    cairo_close_path(cr);
    SetSource(cr, Hex(kWedges[i]));
    cairo_fill(cr);
  }
  // The hub hides the point where the six wedge tips meet.
  FillCircle(cr, 0.0, 0.0, 0.16, Hex(0xFFFFFF));
  cairo_new_path(cr);
  Circle(cr, 0.0, 0.0, 0.16);
  Stroke(cr, Hex(0xA0A0A0), 0.04);
}

void Earth(cairo_t* cr) {
  PaintLit(cr, -0.3, -0.3, Rgb{0.30, 0.62, 0.98}, Rgb{0.10, 0.36, 0.78});
  const Rgb land = Hex(0x46B04A);
  FillBlob(cr, -0.38, -0.3, 0.36, 3, land);
  FillBlob(cr, -0.15, 0.35, 0.26, 7, land);
  FillBlob(cr, 0.45, 0.1, 0.32, 5, land);
  FillBlob(cr, 0.55, -0.55, 0.14, 9, Hex(0x8BC34A));
  FillBlob(cr, -0.1, -0.05, 0.12, 2, Hex(0x8BC34A));
  // Clouds.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.7, 0.05);
  cairo_curve_to(cr, -0.4, -0.05, -0.2, 0.15, 0.1, 0.02);
  cairo_move_to(cr, 0.05, 0.62);
  cairo_curve_to(cr, 0.25, 0.55, 0.45, 0.65, 0.65, 0.5);
  // Both clouds are one path, painted in a single stroke at 85 percent. The Stroke helper sets an
  // opaque colour, so its steps are repeated here.
  SetSource(cr, Hex(0xFFFFFF), 0.85);
  cairo_set_line_width(cr, 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void Cow(cairo_t* cr) {
  Paint(cr, Hex(0xFAFAF6));
  const Rgb black = Hex(0x1B1B1B);
  FillBlob(cr, -0.62, -0.5, 0.38, 4, black);
  FillBlob(cr, 0.7, -0.2, 0.3, 8, black);
  FillBlob(cr, 0.15, -0.82, 0.2, 6, black);
  DotEyes(cr, 0.3, -0.1, 0.09);
  FillEllipse(cr, 0.0, 0.46, 0.5, 0.3, Hex(0xF4A3B4));
  FillEllipse(cr, -0.18, 0.46, 0.07, 0.1, Hex(0xB85A70));
  FillEllipse(cr, 0.18, 0.46, 0.07, 0.1, Hex(0xB85A70));
}

void Ladybug(cairo_t* cr) {
  Paint(cr, Hex(0xE3262B));
  const Rgb black = Hex(0x161616);
  FillEllipse(cr, 0.0, -0.95, 0.75, 0.48, black);
  cairo_new_path(cr);
  // The seam begins at -0.5, just inside the black head, whose lower edge is at -0.95 + 0.48 =
  // -0.47, so the two join.
  cairo_move_to(cr, 0.0, -0.5);
  cairo_line_to(cr, 0.0, 1.0);
  Stroke(cr, black, 0.07);
  struct Dot {
    double x, y, r;
  };
  constexpr std::array<Dot, 6> kDots = {{{-0.42, -0.15, 0.15},
                                         {0.42, -0.15, 0.15},
                                         {-0.52, 0.35, 0.13},
                                         {0.52, 0.35, 0.13},
                                         {-0.2, 0.65, 0.12},
                                         {0.2, 0.65, 0.12}}};
  for (const Dot& dot : kDots) FillCircle(cr, dot.x, dot.y, dot.r, black);
  FillCircle(cr, -0.2, -0.66, 0.08, Hex(0xFFFFFF));
  FillCircle(cr, 0.2, -0.66, 0.08, Hex(0xFFFFFF));
}

void Panda(cairo_t* cr) {
  Paint(cr, Hex(0xFAFAFA));
  const Rgb black = Hex(0x1A1A1A);
  FillCircle(cr, -0.68, -0.62, 0.3, black);
  FillCircle(cr, 0.68, -0.62, 0.3, black);
  // A positive angle turns clockwise on screen, so the left patch leans its top towards the nose;
  // the right one gets the opposite angle to mirror it.
  FillEllipse(cr, -0.32, -0.06, 0.2, 0.27, black, 0.5);
  FillEllipse(cr, 0.32, -0.06, 0.2, 0.27, black, -0.5);
  for (const double side : {-1.0, 1.0}) {
    FillCircle(cr, side * 0.3, -0.1, 0.085, Hex(0xFFFFFF));
    FillCircle(cr, side * 0.3, -0.1, 0.045, black);
  }
  FillEllipse(cr, 0.0, 0.28, 0.12, 0.08, black);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.0, 0.34);
  cairo_line_to(cr, 0.0, 0.44);
  cairo_move_to(cr, -0.14, 0.48);
  cairo_curve_to(cr, -0.07, 0.53, 0.0, 0.5, 0.0, 0.44);
  cairo_curve_to(cr, 0.0, 0.5, 0.07, 0.53, 0.14, 0.48);
  Stroke(cr, black, 0.045);
}

void Bird(cairo_t* cr) {
  Paint(cr, Hex(0x3E9BE6));
  FillEllipse(cr, 0.0, 0.62, 0.62, 0.48, Hex(0xDCEFFF));
  // A tuft on the head.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.1, -0.7);
  cairo_curve_to(cr, -0.15, -0.95, 0.05, -1.0, 0.0, -1.0);
  cairo_move_to(cr, 0.05, -0.7);
  cairo_curve_to(cr, 0.1, -0.9, 0.3, -0.95, 0.3, -0.95);
  Stroke(cr, Hex(0x1F5FA8), 0.08);
  Eyes(cr, 0.27, -0.22, 0.16);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.2, 0.02);
  cairo_line_to(cr, 0.2, 0.02);
  cairo_line_to(cr, 0.0, 0.34);
  cairo_close_path(cr);
  SetSource(cr, Hex(0xFF9A1F));
  cairo_fill(cr);
}

void Giraffe(cairo_t* cr) {
  Paint(cr, Hex(0xF6C65B));
  constexpr double kCell = 0.42;
  for (int row = -3; row <= 3; ++row) {
    for (int col = -3; col <= 3; ++col) {
      const double shift = (row % 2 == 0) ? 0.0 : kCell * 0.5;
      // The hash moves each patch by at most 0.04 either way, which breaks up the grid without
      // letting rows drift. The second coordinate swaps the roles of row and col so that the two
      // shifts differ.
      const double x = col * kCell + shift + (Hash(row + 5, col + 9) - 0.5) * 0.08;
      const double y = row * kCell * 0.9 + (Hash(col + 3, row + 7) - 0.5) * 0.08;
      cairo_new_path(cr);
      // The added hash, up to 1 radian, turns each hexagon differently. The middle one, at row 0
      // and col 0, gets exactly 0.3.
      Polygon(cr, x, y, kCell * 0.45, 6, 0.3 + Hash(row, col));
      SetSource(cr, Hex(0xA2581C));
      cairo_fill(cr);
    }
  }
}

void Pig(cairo_t* cr) {
  Paint(cr, Hex(0xF8ABBE));
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.35, -0.95);
    cairo_line_to(cr, side * 0.75, -0.85);
    cairo_line_to(cr, side * 0.55, -0.5);
    cairo_close_path(cr);
    SetSource(cr, Hex(0xE3778F));
    cairo_fill(cr);
  }
  DotEyes(cr, 0.32, -0.22, 0.085);
  FillEllipse(cr, 0.0, 0.22, 0.36, 0.25, Hex(0xEE7E98));
  FillEllipse(cr, -0.13, 0.22, 0.06, 0.1, Hex(0xB3455F));
  FillEllipse(cr, 0.13, 0.22, 0.06, 0.1, Hex(0xB3455F));
}

void Duck(cairo_t* cr) {
  Paint(cr, Hex(0xFFE45C));
  FillEllipse(cr, 0.0, 0.75, 0.9, 0.4, Hex(0xF7CF35));
  Eyes(cr, 0.28, -0.25, 0.14);
  FillEllipse(cr, 0.0, 0.2, 0.48, 0.19, Hex(0xF57C12));
  cairo_new_path(cr);
  cairo_move_to(cr, -0.4, 0.22);
  cairo_curve_to(cr, -0.15, 0.3, 0.15, 0.3, 0.4, 0.22);
  Stroke(cr, Hex(0xB55200), 0.04);
}

void Sealion(cairo_t* cr) {
  Paint(cr, Hex(0x6B5646));
  FillEllipse(cr, 0.0, 0.45, 0.7, 0.5, Hex(0x7E6755));
  FillCircle(cr, -0.16, 0.27, 0.2, Hex(0xB49A82));
  FillCircle(cr, 0.16, 0.27, 0.2, Hex(0xB49A82));
  FillEllipse(cr, 0.0, 0.1, 0.12, 0.08, Hex(0x141414));
  for (const double side : {-1.0, 1.0}) {
    for (int i = 0; i < 3; ++i) {
      // The middle dot of the three sits 0.04 lower than its neighbours, because i % 2 is 1 just
      // for i = 1.
      FillCircle(cr, side * (0.1 + 0.08 * i), 0.27 + 0.04 * (i % 2), 0.022, Hex(0x3B2E25));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.3, 0.25);
    cairo_line_to(cr, side * 0.6, 0.18);
    cairo_move_to(cr, side * 0.3, 0.32);
    cairo_line_to(cr, side * 0.6, 0.36);
    Stroke(cr, Hex(0xEDE3D6), 0.025);
  }
  // The dark colour replaces the white of the eyes, so what stands out is mainly the glint.
  Eyes(cr, 0.3, -0.24, 0.15, Hex(0x2A211B));
}

void Moon(cairo_t* cr) {
  Paint(cr, Hex(0xD6D6CE));
  FillBlob(cr, -0.3, -0.1, 0.45, 11, Hex(0xBFBFB6));
  struct Crater {
    double x, y, r;
  };
  constexpr std::array<Crater, 6> kCraters = {{{-0.35, -0.35, 0.2},
                                               {0.35, -0.25, 0.14},
                                               {0.2, 0.35, 0.24},
                                               {-0.45, 0.35, 0.11},
                                               {0.55, 0.2, 0.08},
                                               {-0.05, 0.05, 0.07}}};
  for (const Crater& c : kCraters) {
    // The light circle is shifted right and down beneath the crater, leaving a thin lit rim on
    // that side. In the other order it would cover the crater.
    FillCircle(cr, c.x + 0.02, c.y + 0.025, c.r, Hex(0xF2F2EC));
    FillCircle(cr, c.x, c.y, c.r, Hex(0x9C9C94));
  }
}

void Mercury(cairo_t* cr) {
  Paint(cr, Hex(0x7A6656));
  FillBlob(cr, 0.3, 0.25, 0.45, 13, Hex(0x5E4E42));
  for (int i = 0; i < 40; ++i) {
    const double a = 2.0 * kPi * Hash(i, 3);
    // The square root spreads the spots evenly over the area: a quarter of them should fall within
    // half the radius, and a hash of 0.25 gives 0.475, half of 0.95. Without it they would crowd
    // the middle.
    const double d = 0.95 * std::sqrt(Hash(i, 17));
    const double r = 0.025 + 0.05 * Hash(i, 29);
    FillCircle(cr, d * std::cos(a), d * std::sin(a), r, Hex(0xD8CFC4));
  }
}

void Mars(cairo_t* cr) {
  Paint(cr, Hex(0xC9501C));
  FillBlob(cr, -0.4, 0.1, 0.35, 14, Hex(0x93361A));
  FillBlob(cr, 0.4, 0.45, 0.25, 15, Hex(0x93361A));
  FillBlob(cr, 0.35, -0.2, 0.2, 16, Hex(0xE98A4D));
  FillEllipse(cr, 0.0, -0.8, 0.42, 0.2, Hex(0xFFFFFF));
}

void Jupiter(cairo_t* cr) {
  constexpr std::array<std::uint32_t, 9> kBands = {0xD9C4A0, 0xB9835A, 0xF1E4C8, 0xC0703F, 0xEBD7B0,
                                                   0xA9633C, 0xF0E2C4, 0xC08860, 0xDCC7A2};
  const double height = 2.0 / static_cast<double>(kBands.size());
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    const double top = -1.0 + height * static_cast<double>(i);
    cairo_new_path(cr);
    cairo_move_to(cr, -1.0, top);
    // Each band is filled from its wavy upper edge down to the bottom of the picture, and the next
    // paints over the rest. This way no gaps open between the waves, but the bands must be drawn
    // from top to bottom.
    cairo_curve_to(cr, -0.4, top - 0.04, 0.3, top + 0.04, 1.0, top);
    cairo_line_to(cr, 1.0, 1.0);
    cairo_line_to(cr, -1.0, 1.0);
    cairo_close_path(cr);
    SetSource(cr, Hex(kBands[i]));
    cairo_fill(cr);
  }
  FillEllipse(cr, 0.3, 0.32, 0.25, 0.14, Hex(0xF4E6CC));
  FillEllipse(cr, 0.3, 0.32, 0.2, 0.1, Hex(0xC4452E));
}

void Sun(cairo_t* cr) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, kFace);
  cairo_pattern_add_color_stop_rgb(glow, 0.0, 1.0, 0.98, 0.75);
  cairo_pattern_add_color_stop_rgb(glow, 0.45, 1.0, 0.86, 0.2);
  cairo_pattern_add_color_stop_rgb(glow, 1.0, 1.0, 0.5, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // A crown of flames along the edge.
  cairo_new_path(cr);
  constexpr int kRays = 12;
  for (int i = 0; i < kRays; ++i) {
    const double a = 2.0 * kPi * i / kRays;
    // Half the base of a flame: 15 degrees times 0.8 is 12, so each base spans 24 of its 30
    // degrees and leaves 6 free.
    const double half = kPi / kRays * 0.8;
    cairo_move_to(cr, 0.55 * std::cos(a - half), 0.55 * std::sin(a - half));
    // The tip at 0.9 lies past kFace, so the clip blunts it slightly at the edge of the disc.
    cairo_line_to(cr, 0.9 * std::cos(a), 0.9 * std::sin(a));
    cairo_line_to(cr, 0.55 * std::cos(a + half), 0.55 * std::sin(a + half));
    cairo_close_path(cr);
  }
  SetSource(cr, Hex(0xFF4A00), 0.75);
  cairo_fill(cr);
  FillCircle(cr, 0.0, 0.0, 0.5, Hex(0xFFE45A), 0.9);
  FillCircle(cr, 0.0, 0.0, 0.33, Hex(0xFFF8C8), 0.9);
}

void Plain(cairo_t* cr) { Paint(cr, Hex(0x7A8290)); }

// The faces by skin id; 0 stands for any id without a look.
constexpr std::array<void (*)(cairo_t*), 26> kFaces = {
    Plain, GolfBall,  Football,  Smiley, NinjaTurtle, Basketball, EightBall, Military, Rainbow,
    Ninja, DiscoBall, BeachBall, Earth,  Cow,         Ladybug,    Panda,     Bird,     Giraffe,
    Pig,   Duck,      Sealion,   Moon,   Mercury,     Mars,       Jupiter,   Sun,
};

}  // namespace

namespace {

// The character's bodies: the flat look without the features the character brings itself
// (its eyes, and the noses, mouths and ears of its accessories).
void SmileyBody(cairo_t* cr) {
  // Keep the ground and the mouth in step with Smiley; the two ink ellipses of the eyes are what
  // is left out.
  PaintLit(cr, -0.2, -0.3, Rgb{1.0, 0.90, 0.35}, Rgb{1.0, 0.72, 0.05});
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.02, 0.48, 0.2 * kPi, 0.8 * kPi);
  Stroke(cr, Hex(0x3A2400), 0.11);
}

void NinjaTurtleBody(cairo_t* cr) {
  Paint(cr, Hex(0x5BB33A));
  FillEllipse(cr, 0.0, 0.55, 0.8, 0.4, Hex(0x4A9A2E));
  cairo_new_path(cr);
  // The mask here spans -0.42 to -0.02, a little taller and lower than the flat face's, and
  // carries no eyes.
  cairo_rectangle(cr, -1.0, -0.42, 2.0, 0.4);
  SetSource(cr, Hex(0x1F5FD6));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0.0, 0.12, 0.32, 0.25 * kPi, 0.75 * kPi);
  Stroke(cr, Hex(0x1E4A12), 0.08);
}

void NinjaBody(cairo_t* cr) {
  Paint(cr, Hex(0x23232E));
  cairo_new_path(cr);
  // The slit starts higher than in Ninja, at -0.4 instead of -0.34, and the headband moves up with
  // it to keep a dark strip between them.
  cairo_rectangle(cr, -1.0, -0.4, 2.0, 0.38);
  SetSource(cr, Hex(0xF1C39E));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, -1.0, -0.66, 2.0, 0.16);
  SetSource(cr, Hex(0xD62828));
  cairo_fill(cr);
}

void CowBody(cairo_t* cr) {
  Paint(cr, Hex(0xFAFAF6));
  const Rgb black = Hex(0x1B1B1B);
  // The seeds match those in Cow, so the patches keep their outlines, though their places and
  // sizes differ; the third moves from the top to the lower left.
  FillBlob(cr, -0.62, -0.55, 0.36, 4, black);
  FillBlob(cr, 0.72, -0.1, 0.3, 8, black);
  FillBlob(cr, -0.55, 0.6, 0.25, 6, black);
}

void LadybugBody(cairo_t* cr) {
  Paint(cr, Hex(0xE3262B));
  const Rgb black = Hex(0x161616);
  // The head is flatter than in Ladybug and ends at -0.53. The seam's round cap reaches 0.035
  // above its start at -0.5, just enough to touch it.
  FillEllipse(cr, 0.0, -0.95, 0.75, 0.42, black);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.0, -0.5);
  cairo_line_to(cr, 0.0, 1.0);
  Stroke(cr, black, 0.07);
  for (const double side : {-1.0, 1.0}) {
    FillCircle(cr, side * 0.55, 0.05, 0.14, black);
    FillCircle(cr, side * 0.5, 0.45, 0.13, black);
    FillCircle(cr, side * 0.2, 0.7, 0.11, black);
  }
}

void PandaBody(cairo_t* cr) {
  Paint(cr, Hex(0xFAFAFA));
  const Rgb black = Hex(0x1A1A1A);
  FillEllipse(cr, -0.3, -0.18, 0.22, 0.27, black, 0.5);
  FillEllipse(cr, 0.3, -0.18, 0.22, 0.27, black, -0.5);
}

void BirdBody(cairo_t* cr) {
  Paint(cr, Hex(0x3E9BE6));
  FillEllipse(cr, 0.0, 0.62, 0.62, 0.48, Hex(0xDCEFFF));
}

void PigBody(cairo_t* cr) {
  Paint(cr, Hex(0xF8ABBE));
  FillEllipse(cr, 0.0, 0.7, 0.8, 0.35, Hex(0xF29AB0));
}

void DuckBody(cairo_t* cr) {
  Paint(cr, Hex(0xFFE45C));
  FillEllipse(cr, 0.0, 0.75, 0.9, 0.4, Hex(0xF7CF35));
}

void SealionBody(cairo_t* cr) {
  Paint(cr, Hex(0x6B5646));
  FillEllipse(cr, 0.0, 0.55, 0.75, 0.45, Hex(0x7E6755));
}

// Character bodies by skin id 1 to 20: the flat faces where nothing overlaps them.
constexpr std::array<void (*)(cairo_t*), 21> kBodies = {
    Plain,       GolfBall,  Football,  SmileyBody, NinjaTurtleBody, Basketball, EightBall,
    Military,    Rainbow,   NinjaBody, DiscoBall,  BeachBall,       Earth,      CowBody,
    LadybugBody, PandaBody, BirdBody,  Giraffe,    PigBody,         DuckBody,   SealionBody,
};

void ElectroShock(cairo_t* cr) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, kFace);
  cairo_pattern_add_color_stop_rgb(glow, 0.0, 0.95, 1.0, 1.0);
  cairo_pattern_add_color_stop_rgb(glow, 0.5, 0.35, 0.85, 1.0);
  cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.1, 0.3, 0.9);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // Bolts from the middle out to the edge.
  for (int i = 0; i < 7; ++i) {
    // The hash pushes each bolt on by up to 0.3 of its 51 degree share, so the spacing looks
    // uneven while the bolts keep their order round the circle.
    const double a = 2.0 * kPi * (i + 0.3 * Hash(i, 5)) / 7.0;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.1 * std::cos(a), 0.1 * std::sin(a));
    for (int k = 1; k <= 4; ++k) {
      const double r = 0.22 * k;
      // Odd steps bend one way and even steps the other, by 0.11 to 0.33 radians, which gives the
      // zigzag. The fourth point, at radius 0.88, lies just beyond the face, so the bolt runs off
      // the edge.
      const double wobble = (k % 2 == 0 ? 0.22 : -0.22) * (0.5 + Hash(i, k));
      cairo_line_to(cr, r * std::cos(a + wobble), r * std::sin(a + wobble));
    }
    Stroke(cr, Hex(0xFFFFFF), 0.07);
  }
  // Hides the inner ends of the bolts, which start at 0.1 from the centre.
  FillCircle(cr, 0.0, 0.0, 0.16, Hex(0xFFFFFF), 0.9);
}

using FaceFunction = void (*)(cairo_t*);

// A disc `size` pixels across with the light rim, the dark line, the face and its rounding.
engine::Image DrawDisc(FaceFunction face, int size, bool shine) {
  // Layers go from back to front: rim, dark line, clipped face, edge shading, then the optional
  // highlight. `size` must be greater than 1, as the scale below would otherwise be zero or
  // negative.
  const CairoCanvas canvas(size, size);
  cairo_t* cr = canvas.Cr();
  // Unit disc coordinates, y down; half a pixel of margin keeps the rim's antialiasing inside.
  const double half = static_cast<double>(size) / 2.0;
  cairo_translate(cr, half, half);
  cairo_scale(cr, half - 0.5, half - 0.5);

  // The light rim, then the dark line: one of the two always differs from what lies behind.
  FillCircle(cr, 0.0, 0.0, 1.0, Hex(0xFFFFFF), 0.92);
  FillCircle(cr, 0.0, 0.0, kLine, Hex(0x14121E));

  // The save is what makes the clip removable, since cairo can otherwise only narrow a clip. A
  // face painter has to balance its own saves and restores, or the restore at the end would undo
  // the wrong state.
  cairo_save(cr);
  cairo_new_path(cr);
  Circle(cr, 0.0, 0.0, kFace);
  cairo_clip(cr);
  face(cr);
  // Rounding: the face darkens towards its edge whichever way the ball has turned.
  cairo_pattern_t* edge = cairo_pattern_create_radial(0.0, 0.0, 0.5 * kFace, 0.0, 0.0, kFace);
  // Clear out to half the face radius, then darkening to 30 percent black at the edge; halfway
  // between, at radius 0.645, it is 15 percent.
  cairo_pattern_add_color_stop_rgba(edge, 0.0, 0.0, 0.0, 0.0, 0.0);
  cairo_pattern_add_color_stop_rgba(edge, 1.0, 0.0, 0.0, 0.0, 0.3);
  cairo_set_source(cr, edge);
  cairo_paint(cr);
  cairo_pattern_destroy(edge);
  if (shine) {
    // Unlike the edge shading, this glow sits off centre at the upper left, so it would travel
    // round with the picture if the image were turned.
    cairo_pattern_t* light = cairo_pattern_create_radial(-0.35, -0.4, 0.0, -0.35, -0.4, 0.5);
    cairo_pattern_add_color_stop_rgba(light, 0.0, 1.0, 1.0, 1.0, 0.6);
    cairo_pattern_add_color_stop_rgba(light, 1.0, 1.0, 1.0, 1.0, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
  }
  cairo_restore(cr);
  return canvas.ToImage();
}

}  // namespace

// Ids 1 to 25 pick their own face; 0, negative ids and anything from 26 up fall back to Plain. The
// table is indexed by id, so its order is fixed, and its declared length must match its entries: a
// spare slot would hold a null function and be called.
engine::Image DrawFlatSkin(int id, int size, bool shine) {
  return DrawDisc(kFaces[id >= 1 && id < static_cast<int>(kFaces.size()) ? static_cast<std::size_t>(id) : 0],
                  size, shine);
}

// Has bodies just for ids 1 to 20. Ids 21 to 25 come out as Plain here although DrawFlatSkin has
// faces for them. The highlight stays off.
engine::Image DrawCharacterSkin(int id, int size) {
  return DrawDisc(
      kBodies[id >= 1 && id < static_cast<int>(kBodies.size()) ? static_cast<std::size_t>(id) : 0], size,
      false);
}

engine::Image DrawElectroShock(int size) { return DrawDisc(ElectroShock, size, false); }

namespace {

// Accessories are drawn in the units of their quad: x from -w/2 to w/2, y from -h/2 to h/2, down.
void Horns(cairo_t* cr, Rgb colour) {
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.3, 0.3);
    // The first curve climbs the outer side to the tip at (0.68, -0.26) and the second returns
    // along the other, giving a tapering horn. Multiplying x by `side` mirrors it.
    cairo_curve_to(cr, side * 0.42, 0.05, side * 0.62, -0.05, side * 0.68, -0.26);
    cairo_curve_to(cr, side * 0.6, -0.02, side * 0.48, 0.1, side * 0.5, 0.3);
    cairo_close_path(cr);
    SetSource(cr, colour);
    // Keeps the path for the outline; a plain fill would clear it and the stroke would draw
    // nothing.
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x5A4630), 0.03);
  }
}

// Places the pair at the height of the quad's centre, so it suits muzzles that are centred there
// too.
void Nostrils(cairo_t* cr, double dx, double rx, double ry, Rgb colour) {
  FillEllipse(cr, -dx, 0.0, rx, ry, colour);
  FillEllipse(cr, dx, 0.0, rx, ry, colour);
}

// Uses the same dark colour as the line round the disc in DrawDisc.
void Outline(cairo_t* cr, double width = 0.035) { Stroke(cr, Hex(0x14121E), width); }

// Fills the current path with `colour` and outlines it.
void FillOutlined(cairo_t* cr, Rgb colour, double outline = 0.035) {
  SetSource(cr, colour);
  cairo_fill_preserve(cr);
  Outline(cr, outline);
}

void CowHorn(cairo_t* cr) { Horns(cr, Hex(0xF3E6C4)); }

void CowEars(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    // The opposite angles lift the outer tip of both ears. With the outline they reach about 1.39
    // from the middle, so a quad narrower than about 2.8 units would cut them.
    EllipsePath(cr, side * 1.05, 0.0, 0.34, 0.2, side * -0.35);
    FillOutlined(cr, Hex(0xFAFAF6));
    FillEllipse(cr, side * 1.08, 0.0, 0.2, 0.1, Hex(0xF4A3B4), side * -0.35);
  }
}

void CowBurun(cairo_t* cr) {
  EllipsePath(cr, 0.0, 0.0, 0.48, 0.26);
  FillOutlined(cr, Hex(0xF4A3B4));
  Nostrils(cr, 0.17, 0.06, 0.09, Hex(0xB85A70));
}

void LadybugHorn(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.12, 0.4);
    cairo_curve_to(cr, side * 0.15, 0.0, side * 0.35, -0.15, side * 0.45, -0.25);
    Stroke(cr, Hex(0x161616), 0.05);
    // The knob comes after the stalk and covers its rounded end.
    FillCircle(cr, side * 0.46, -0.26, 0.1, Hex(0x161616));
  }
}

void PandaEar(cairo_t* cr) {
  FillCircle(cr, -0.68, 0.05, 0.32, Hex(0x1A1A1A));
  FillCircle(cr, 0.68, 0.05, 0.32, Hex(0x1A1A1A));
}

void PandaBurun(cairo_t* cr) {
  FillEllipse(cr, 0.0, -0.08, 0.14, 0.09, Hex(0x1A1A1A));
  cairo_new_path(cr);
  cairo_move_to(cr, 0.0, -0.02);
  cairo_line_to(cr, 0.0, 0.08);
  cairo_move_to(cr, -0.15, 0.12);
  cairo_curve_to(cr, -0.08, 0.18, 0.0, 0.15, 0.0, 0.08);
  cairo_curve_to(cr, 0.0, 0.15, 0.08, 0.18, 0.15, 0.12);
  Stroke(cr, Hex(0x1A1A1A), 0.04);
}

void BirdHair(cairo_t* cr) {
  for (int i = -1; i <= 1; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0.06 * i, 0.33);
    // The strands start 0.06 apart and fan out to tips at x = -0.2, 0.05 and 0.3; the constant
    // 0.05 makes the whole tuft lean to the right.
    cairo_curve_to(cr, 0.1 * i, 0.0, 0.22 * i - 0.05, -0.2, 0.25 * i + 0.05, -0.3);
    Stroke(cr, Hex(0x1F5FA8), 0.09);
  }
}

void BirdMouth(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, -0.22, -0.15);
  cairo_line_to(cr, 0.22, -0.15);
  cairo_line_to(cr, 0.0, 0.22);
  cairo_close_path(cr);
  FillOutlined(cr, Hex(0xFF9A1F), 0.03);
}

void GiraffeHorn(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.22, 0.38);
    cairo_line_to(cr, side * 0.3, -0.1);
    Stroke(cr, Hex(0xE5A93C), 0.12);
    FillCircle(cr, side * 0.3, -0.18, 0.13, Hex(0x8A4A16));
  }
}

void GiraffeEar(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    FillEllipse(cr, side * 1.05, 0.0, 0.3, 0.13, Hex(0xF6C65B), side * -0.3);
    FillEllipse(cr, side * 1.07, 0.0, 0.18, 0.06, Hex(0xE38F6D), side * -0.3);
  }
}

void GiraffeBurun(cairo_t* cr) {
  EllipsePath(cr, 0.0, 0.0, 0.46, 0.25);
  FillOutlined(cr, Hex(0xF5DEB0), 0.03);
  Nostrils(cr, 0.16, 0.05, 0.04, Hex(0x6B3A12));
}

void PigEars(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.35, 0.35);
    cairo_line_to(cr, side * 0.85, -0.3);
    cairo_line_to(cr, side * 0.8, 0.35);
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0xE3778F), 0.03);
  }
}

void PigBurun(cairo_t* cr) {
  EllipsePath(cr, 0.0, 0.0, 0.36, 0.24);
  FillOutlined(cr, Hex(0xEE7E98), 0.03);
  Nostrils(cr, 0.12, 0.05, 0.09, Hex(0xB3455F));
}

void DuckMouth(cairo_t* cr) {
  EllipsePath(cr, 0.0, 0.0, 0.52, 0.2);
  FillOutlined(cr, Hex(0xF57C12), 0.03);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.45, 0.0);
  cairo_curve_to(cr, -0.15, 0.08, 0.15, 0.08, 0.45, 0.0);
  Stroke(cr, Hex(0xB55200), 0.03);
}

void SealionMouth(cairo_t* cr) {
  // The cheeks have a loop of their own so that both lie beneath the nose, which overlaps them in
  // the middle.
  for (const double side : {-1.0, 1.0}) FillCircle(cr, side * 0.17, 0.05, 0.2, Hex(0xB49A82));
  FillEllipse(cr, 0.0, -0.12, 0.12, 0.08, Hex(0x141414));
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.3, 0.02);
    cairo_line_to(cr, side * 0.62, -0.06);
    cairo_move_to(cr, side * 0.3, 0.1);
    cairo_line_to(cr, side * 0.62, 0.14);
    Stroke(cr, Hex(0xEDE3D6), 0.025);
  }
}

// Ties a name to its painter. The name is the key DrawAccessory compares exactly, including case,
// so renaming an entry means changing the callers' strings as well.
struct AccessoryArt {
  std::string_view name;
  FaceFunction draw;
};

constexpr std::array<AccessoryArt, 15> kAccessoryArt = {{
    {"birdHair", BirdHair},
    {"birdMouth", BirdMouth},
    {"cowBurun", CowBurun},
    {"cowEars", CowEars},
    {"cowHorn", CowHorn},
    {"duckMouth", DuckMouth},
    {"giraffeBurun", GiraffeBurun},
    {"giraffeEar", GiraffeEar},
    {"giraffeHorn", GiraffeHorn},
    {"ladybugHorn", LadybugHorn},
    {"pandaBurun", PandaBurun},
    {"pandaEar", PandaEar},
    {"pigBurun", PigBurun},
    {"pigEars", PigEars},
    {"sealionMouth", SealionMouth},
}};

}  // namespace

// Rounds the quad to whole pixels, with at least one each way: 2.8 by 0.6 units at 100 pixels per
// unit gives 280 by 60. `pixelsPerUnit` must be positive. A name that is not in the table is no
// error; nothing is drawn and the image still has the requested size.
engine::Image DrawAccessory(std::string_view name, glm::vec2 size, int pixelsPerUnit) {
  const int width = std::max(1, static_cast<int>(std::lround(size.x * static_cast<float>(pixelsPerUnit))));
  const int height = std::max(1, static_cast<int>(std::lround(size.y * static_cast<float>(pixelsPerUnit))));
  const CairoCanvas canvas(width, height);
  cairo_t* cr = canvas.Cr();
  cairo_translate(cr, width / 2.0, height / 2.0);
  // The same scale on both axes keeps circles round. The size of the quad decides how much of the
  // drawing fits, not how large it is drawn.
  cairo_scale(cr, pixelsPerUnit, pixelsPerUnit);
  for (const AccessoryArt& art : kAccessoryArt) {
    if (art.name == name) art.draw(cr);
  }
  return canvas.ToImage();
}

engine::Image DrawOpenEyes(int width) {
  // The height is half the width, rounded down, so a width of 200 gives 100 and the width must be
  // at least 2.
  const int height = width / 2;
  const CairoCanvas canvas(width, height);
  cairo_t* cr = canvas.Cr();
  // Units: the eyes' quad is 1 wide and 0.5 high, centred; y down.
  cairo_translate(cr, width / 2.0, height / 2.0);
  cairo_scale(cr, width, width);
  for (const double side : {-1.0, 1.0}) {
    // The dark circle is 0.02 larger than the white one and shows as its outline. It spans 0.13 to
    // 0.47 from the middle, within the half width of 0.5.
    FillCircle(cr, side * 0.3, 0.0, 0.17, Hex(0x14121E));
    FillCircle(cr, side * 0.3, 0.0, 0.15, Hex(0xFFFFFF));
    // Shifted the same way in both eyes, so they look in one direction. The pupil's far edge is
    // about 0.12 from the eye's centre, so it stays inside the white.
    FillCircle(cr, side * 0.3 + 0.03, 0.02, 0.085, Hex(0x141414));
    FillCircle(cr, side * 0.3 + 0.06, -0.02, 0.03, Hex(0xFFFFFF));
  }
  return canvas.ToImage();
}

engine::Image DrawBrows(int width) {
  // A quarter of the width, rounded down, so the width must be at least 4. As both axes are scaled
  // by the width, y runs from -0.125 to 0.125.
  const int height = width / 4;
  const CairoCanvas canvas(width, height);
  cairo_t* cr = canvas.Cr();
  cairo_translate(cr, width / 2.0, height / 2.0);
  cairo_scale(cr, width, width);
  for (const double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 0.42, 0.04);
    // The brow arches up from its outer end and finishes slightly higher at the inner one. With
    // its round caps it reaches 0.445 sideways and 0.065 down, so the image does not cut it.
    cairo_curve_to(cr, side * 0.36, -0.05, side * 0.24, -0.05, side * 0.17, 0.0);
    Stroke(cr, Hex(0x2A1C12), 0.05);
  }
  return canvas.ToImage();
}

}  // namespace brikora
