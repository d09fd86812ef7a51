/*
 * Draws the screens' sprites with Cairo and registers them with the UI as textures. AllSprites
 * lists the names and slice borders, DrawScreenSprite maps a name to the function that paints it,
 * and RegisterScreenSprites joins the two. The two lists must agree: a name that DrawScreenSprite
 * does not know yields an empty image. Borders are derived from the radii and insets used in the
 * drawing, so a change to one needs a look at the other.
 */
#include "content/ScreenSprites.h"

#include "content/GameContent.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "content/CairoCanvas.h"
#include "content/SkinArt.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "field/HitBallManager.h"

namespace brikora {
namespace {

// Texture pixels for one canvas unit: the 128-pixel button is 64 units at its natural size.
constexpr float kPixelsPerUnit = 2.0F;
constexpr double kPi = std::numbers::pi;

Rgb ToRgb(const glm::vec4& colour) { return {colour.r, colour.g, colour.b}; }

// Button art, in texture pixels (two per canvas unit).
constexpr int kButtonSize = 128;
// The slice borders follow from these: 2 of padding and 28 of radius make the side border of 30,
// and the lip's 10 more make the bottom border of 40. Smaller borders would let the stretched
// middle cut into the round corners.
constexpr double kButtonRadius = 28.0;
constexpr double kButtonLip = 10.0;
constexpr double kButtonPad = 2.0;
constexpr float kButtonSide = 30.0F;
constexpr float kButtonBottom = 40.0F;

// Lays down a path and leaves filling or stroking to the caller. The radius is cut to half the
// shorter side, so a flat box gets round ends instead of crossing arcs. With y pointing down the
// arcs run clockwise from the top right corner, and Cairo joins them with the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2.0, h / 2.0});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2.0, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kPi / 2.0);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2.0, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3.0 * kPi / 2.0);
  cairo_close_path(cr);
}

// Fills the current path and uses it up, so an outline over the same shape needs the path laid
// again. Above y0 and below y1 the end colours simply continue. The pattern can be released here
// because the context holds its own reference to the source until another is set.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alphaTop = 1.0,
                  double alphaBottom = 1.0) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
  cairo_pattern_add_color_stop_rgba(gradient, 0.0, top.r, top.g, top.b, alphaTop);
  cairo_pattern_add_color_stop_rgba(gradient, 1.0, bottom.r, bottom.g, bottom.b, alphaBottom);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

engine::Image DrawButton(const ButtonColours& colours, bool pressed) {
  CairoCanvas canvas(kButtonSize, kButtonSize);
  cairo_t* cr = canvas.Cr();
  const double shade = pressed ? 0.86 : 1.0;
  const Rgb top = Darker(ToRgb(colours.top), shade);
  const Rgb bottom = Darker(ToRgb(colours.bottom), shade);
  const Rgb lip = Darker(ToRgb(colours.lip), shade);
  const double s = kButtonSize;
  const double inner = s - 2.0 * kButtonPad;

  // The body in the lip's colour, with a soft dark edge that keeps it apart from any backdrop.
  RoundedRect(cr, kButtonPad, kButtonPad, inner, inner, kButtonRadius);
  cairo_set_source_rgb(cr, lip.r, lip.g, lip.b);
  // Keeps the path, so the stroke below follows the same edge.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);

  // A pressed button sinks most of the way into its lip.
  const double faceTop = kButtonPad + (pressed ? kButtonLip * 0.7 : 0.0);
  // The face is 124 - 10 = 114 high. Unpressed it runs from 2 to 116 and leaves 10 pixels of lip
  // below; pressed it starts at 9, ends at 123 and leaves 3. Its height stays the same, so the
  // button appears to move, not shrink.
  const double faceHeight = inner - kButtonLip;
  RoundedRect(cr, kButtonPad + 1.0, faceTop + 1.0, inner - 2.0, faceHeight - 1.0, kButtonRadius - 1.0);
  FillVertical(cr, faceTop, faceTop + faceHeight, top, bottom);

  // Gloss over the upper part of the face.
  RoundedRect(cr, kButtonPad + 5.0, faceTop + 4.0, inner - 10.0, faceHeight * 0.42, kButtonRadius - 5.0);
  FillVertical(cr, faceTop + 4.0, faceTop + 4.0 + faceHeight * 0.42, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0},
               pressed ? 0.18 : 0.32, 0.04);
  return canvas.ToImage();
}

// The corners end 3 + 52 = 55 pixels from the edge, inside the border of 58. That leaves 160 - 2 *
// 58 = 44 pixels in the middle to stretch.
constexpr int kPanelSize = 160;
constexpr double kPanelRadius = 52.0;
constexpr float kPanelBorder = 58.0F;

engine::Image DrawWindowPanel() {
  CairoCanvas canvas(kPanelSize, kPanelSize);
  cairo_t* cr = canvas.Cr();
  const double s = kPanelSize;
  RoundedRect(cr, 3.0, 3.0, s - 6.0, s - 6.0, kPanelRadius);
  FillVertical(cr, 3.0, s - 3.0, Hex(0x3D4396), Hex(0x1F2257));
  // Laid again because the gradient fill has used up the first path.
  RoundedRect(cr, 3.0, 3.0, s - 6.0, s - 6.0, kPanelRadius);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.16, 1.0);
  cairo_set_line_width(cr, 5.0);
  cairo_stroke(cr);
  // Five pixels further in with a radius five smaller: the corner centres stay at 55, so the light
  // line runs parallel to the dark one.
  RoundedRect(cr, 8.0, 8.0, s - 16.0, s - 16.0, kPanelRadius - 5.0);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.22);
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
  return canvas.ToImage();
}

// The base's corners end at 2 + 34 = 36, within the border of 40. AllSprites gives the bottom 10
// more, since the face stops at 89 and its lower corners begin at 56, which is 44 pixels above the
// bottom edge.
constexpr int kHeaderWidth = 128;
constexpr int kHeaderHeight = 100;
constexpr double kHeaderRadius = 34.0;
constexpr float kHeaderBorder = 40.0F;

engine::Image DrawHeaderBar() {
  CairoCanvas canvas(kHeaderWidth, kHeaderHeight);
  cairo_t* cr = canvas.Cr();
  const double w = kHeaderWidth;
  const double h = kHeaderHeight;
  RoundedRect(cr, 2.0, 2.0, w - 4.0, h - 4.0, kHeaderRadius);
  cairo_set_source_rgb(cr, 0.62, 0.27, 0.05);
  cairo_fill(cr);
  // The face covers 3 to 89 and the base reaches 98, so 9 pixels of the darker base show below as
  // a lip.
  RoundedRect(cr, 3.0, 3.0, w - 6.0, h - 14.0, kHeaderRadius - 1.0);
  FillVertical(cr, 3.0, h - 11.0, Hex(0xFFC24A), Hex(0xF2782C));
  RoundedRect(cr, 8.0, 6.0, w - 16.0, (h - 14.0) * 0.42, kHeaderRadius - 6.0);
  FillVertical(cr, 6.0, 6.0 + (h - 14.0) * 0.42, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, 0.35, 0.05);
  return canvas.ToImage();
}

constexpr int kCoinSize = 128;

// Ten points 36 degrees apart, alternately on the outer and inner radius, make five tips. The
// first points straight up because y grows downwards. As with RoundedRect, the caller fills the
// path.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner) {
  for (int i = 0; i < 10; ++i) {
    const double angle = -kPi / 2.0 + static_cast<double>(i) * kPi / 5.0;
    const double r = i % 2 == 0 ? outer : inner;
    const double x = cx + r * std::cos(angle);
    const double y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

engine::Image DrawCoin() {
  CairoCanvas canvas(kCoinSize, kCoinSize);
  cairo_t* cr = canvas.Cr();
  const double c = kCoinSize / 2.0;
  // Edge, then the face a little higher so the coin shows its thickness.
  cairo_arc(cr, c, c + 4.0, c - 4.0, 0.0, 2.0 * kPi);
  cairo_set_source_rgb(cr, 0.72, 0.42, 0.04);
  cairo_fill(cr);
  // The edge disc spans 8 to 128 vertically and this face 4 to 120, so 8 pixels of edge show at
  // the bottom. The gradient's inner circle lies up and to the left of the centre, which puts the
  // highlight there.
  cairo_arc(cr, c, c - 2.0, c - 6.0, 0.0, 2.0 * kPi);
  cairo_pattern_t* face = cairo_pattern_create_radial(c - 18.0, c - 26.0, 6.0, c, c, c);
  cairo_pattern_add_color_stop_rgb(face, 0.0, 1.0, 0.96, 0.62);
  cairo_pattern_add_color_stop_rgb(face, 0.6, 1.0, 0.80, 0.20);
  cairo_pattern_add_color_stop_rgb(face, 1.0, 0.93, 0.60, 0.08);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  cairo_arc(cr, c, c - 2.0, c - 20.0, 0.0, 2.0 * kPi);
  cairo_set_source_rgba(cr, 0.75, 0.45, 0.02, 0.55);
  cairo_set_line_width(cr, 4.0);
  cairo_stroke(cr);
  Star(cr, c, c, 30.0, 13.0);
  cairo_set_source_rgba(cr, 0.80, 0.48, 0.03, 0.85);
  cairo_fill(cr);
  // Smaller and 3 pixels higher than the dark star under it, which is left showing as a shadow
  // that makes the star look raised.
  Star(cr, c, c - 3.0, 28.0, 12.0);
  cairo_set_source_rgb(cr, 1.0, 0.93, 0.55);
  cairo_fill(cr);
  return canvas.ToImage();
}

constexpr int kVideoWidth = 96;
constexpr int kVideoHeight = 64;

engine::Image DrawVideoIcon() {
  CairoCanvas canvas(kVideoWidth, kVideoHeight);
  cairo_t* cr = canvas.Cr();
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  RoundedRect(cr, 4.0, 6.0, 62.0, 52.0, 12.0);
  cairo_fill(cr);
  // The camera's lens: 12 pixels high beside the body and 40 at the far end, with a gap of 4
  // between it and the body.
  cairo_move_to(cr, 70.0, 26.0);
  cairo_line_to(cr, 92.0, 12.0);
  cairo_line_to(cr, 92.0, 52.0);
  cairo_line_to(cr, 70.0, 38.0);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The play sign is cut out: the button's own colour shows through it.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The clear operator stays in force from here on and erases whatever is filled, so further
  // drawing has to come before the cut-out or restore the operator.
  cairo_move_to(cr, 27.0, 19.0);
  cairo_line_to(cr, 49.0, 32.0);
  cairo_line_to(cr, 27.0, 45.0);
  cairo_close_path(cr);
  cairo_fill(cr);
  return canvas.ToImage();
}

constexpr int kGlowSize = 128;

engine::Image DrawGlow() {
  CairoCanvas canvas(kGlowSize, kGlowSize);
  cairo_t* cr = canvas.Cr();
  const double c = kGlowSize / 2.0;
  // The alpha reaches zero at radius 64, the middle of the canvas's sides. The corners lie further
  // out and take that last stop, so painting the whole canvas leaves no visible square.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0.0, c, c, c);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 1.0, 1.0, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 1.0, 1.0, 1.0, 0.35);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 1.0, 1.0, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  return canvas.ToImage();
}

constexpr int kConfettiSize = 16;

engine::Image DrawConfetti() {
  CairoCanvas canvas(kConfettiSize, kConfettiSize);
  cairo_t* cr = canvas.Cr();
  // A chip of 14 by 10 pixels, white so that a tint multiplied onto it gives the tint's own
  // colour.
  RoundedRect(cr, 1.0, 3.0, kConfettiSize - 2.0, kConfettiSize - 6.0, 2.5);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_fill(cr);
  return canvas.ToImage();
}

// Name and slicing of one sprite. A zero border means the picture is not sliced.
struct SpriteArt {
  std::string name;
  glm::vec4 border{0.0F};  // left, bottom, right, top; texture pixels
};

// The shop windows' pictures of the skins, 104 canvas units: a little above their size on the
// reference screen, since drawing them costs start-up time.
constexpr int kSkinPictureSize = 128;

// The HUD rows' pictures: 44 canvas units.
constexpr int kBallIconSize = 88;

// The tap's row: a finger's target, two rings round a dot.
engine::Image DrawTapIcon() {
  constexpr int kSize = kBallIconSize;
  const CairoCanvas canvas(kSize, kSize);
  cairo_t* cr = canvas.Cr();
  const double c = kSize / 2.0;
  cairo_set_source_rgb(cr, 1.0, 0.84, 0.29);
  cairo_set_line_width(cr, 6.0);
  // With a line of 6 the rings cover 35 to 41 and 21 to 27 pixels from the centre, inside the
  // canvas's half width of 44. Stroking inside the loop clears the path; otherwise Cairo would
  // draw a line from one ring to the next.
  for (const double r : {38.0, 24.0}) {
    cairo_arc(cr, c, c, r, 0.0, 2.0 * kPi);
    cairo_stroke(cr);
  }
  cairo_arc(cr, c, c, 10.0, 0.0, 2.0 * kPi);
  cairo_fill(cr);
  return canvas.ToImage();
}

// `name` is `prefix` followed by a decimal number, put in `number`.
bool NumberAfter(std::string_view name, std::string_view prefix, int& number) {
  if (!name.starts_with(prefix)) return false;
  const std::string_view digits = name.substr(prefix.size());
  // The number must use up the rest of the name: "ballIcon7" passes, while "ballIcon" and
  // "ballIcon7x" fail.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc() && end == digits.data() + digits.size();
}

// Lists what gets registered. A new sprite needs an entry here and a matching case in
// DrawScreenSprite.
std::vector<SpriteArt> AllSprites(const GameContent& content) {
  std::vector<SpriteArt> all;
  const glm::vec4 buttonBorder(kButtonSide, kButtonBottom, kButtonSide, kButtonSide);
  for (const ButtonColours& button : content.buttons) {
    all.push_back({button.name, buttonBorder});
    all.push_back({std::string(button.name) + "Pressed", buttonBorder});
  }
  all.push_back({"windowPanel", glm::vec4(kPanelBorder)});
  all.push_back({"headerBar", glm::vec4(kHeaderBorder, kHeaderBorder + 10.0F, kHeaderBorder, kHeaderBorder)});
  all.push_back({"coin", glm::vec4(0.0F)});
  all.push_back({"videoIcon", glm::vec4(0.0F)});
  all.push_back({"glow", glm::vec4(0.0F)});
  all.push_back({"confetti", glm::vec4(0.0F)});
  all.push_back({"tapIcon", glm::vec4(0.0F)});
  for (int id = HitBallManager::kFirstBallType; id <= HitBallManager::kLastBallType; ++id) {
    all.push_back({fmt::format("ballIcon{}", id), glm::vec4(0.0F)});
    all.push_back({fmt::format("skinPicture{}", id), glm::vec4(0.0F)});
  }
  return all;
}

}  // namespace

// Finds the painter by name. The content's buttons are tried first, so a button that shared a
// fixed sprite's name would take its place.
engine::Image DrawScreenSprite(std::string_view name, const GameContent& content) {
  for (const ButtonColours& button : content.buttons) {
    if (name == button.name) return DrawButton(button, false);
    // Seven is the length of "Pressed": "blueButtonPressed" is cut to "blueButton" before the
    // comparison.
    if (name.size() > 7 && name.ends_with("Pressed") && name.substr(0, name.size() - 7) == button.name) {
      return DrawButton(button, true);
    }
  }
  if (name == "windowPanel") return DrawWindowPanel();
  if (name == "headerBar") return DrawHeaderBar();
  if (name == "coin") return DrawCoin();
  if (name == "videoIcon") return DrawVideoIcon();
  if (name == "glow") return DrawGlow();
  if (name == "confetti") return DrawConfetti();
  if (name == "tapIcon") return DrawTapIcon();
  int id = 0;
  if (NumberAfter(name, "skinPicture", id)) return DrawFlatSkin(id, kSkinPictureSize, true);
  if (NumberAfter(name, "ballIcon", id)) return DrawFlatSkin(id, kBallIconSize, true);
  return {};
}

void RegisterScreenSprites(engine::ui::UiSystem& ui, engine::Renderer& renderer, const GameContent& content) {
  for (const SpriteArt& art : AllSprites(content)) {
    // Goes by name through the same function as tests and tools, so the registered picture and the
    // one they see cannot differ.
    const engine::Image image = DrawScreenSprite(art.name, content);
    engine::ui::Sprite sprite;
    sprite.texture = renderer.CreateTexture(image, engine::TextureFilter::Linear);
    // The size is taken from the finished image in pixels; the border is in the same unit, and
    // pixelsPerUnit gives the scale to canvas units.
    sprite.size = glm::vec2(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
    sprite.border = art.border;
    sprite.pixelsPerUnit = kPixelsPerUnit;
    ui.AddSprite(art.name, sprite);
  }
}

void RegisterScreenSprites(engine::Scene& scene) {
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  auto* renderer = scene.FindService<engine::Renderer>();
  const auto* content = scene.FindService<GameContent>();
  // All three services are needed: the content for the colours, the renderer for the textures and
  // the UI to hold the sprites. One missing means a warning, not a crash.
  if (ui == nullptr || renderer == nullptr || content == nullptr) {
    scene.GetLog().Warn("Screen sprites need the UI, the renderer and the content: none registered");
    return;
  }
  RegisterScreenSprites(*ui, *renderer, *content);
}

}  // namespace brikora
