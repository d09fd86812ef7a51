/*
 * Draws the two icons of the throw-ball end screens with Cairo and builds those screens from their
 * layouts. RegisterResultSprites turns each drawing into a texture and hands it to the UI under
 * its name; LoadGameOverCanvas looks the same names up, so registering has to come first. Both
 * loaders keep one order: load the layout switched off, add fade, confetti and canvas component,
 * bind texts and buttons, and only then activate the root.
 */
#include "content/ResultScreens.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "content/CairoCanvas.h"
#include "content/LayoutBinder.h"
#include "content/ScreenLoading.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/BreakPointCanvas.h"
#include "screens/FadeControl.h"
#include "screens/GameOverCanvas.h"
#include "screens/ScreenConfetti.h"

namespace brikora {
namespace {

constexpr int kIconSize = 112;
constexpr float kPixelsPerUnit = 2.0F;
constexpr double kPi = std::numbers::pi;
// Each name needs its own branch in DrawResultSprite; one without a branch would be registered
// with an empty picture.
constexpr std::array<std::string_view, 2> kSpriteNames = {"replayIcon", "nextIcon"};

// A shadow a little below, then the white shape over it, so the icon reads on any button.
template <class Path>
void DrawWithShadow(cairo_t* cr, Path path) {
  // `path` runs twice, since cairo_fill uses up the path it fills, so it has to begin a new path
  // and draw the same shape each time. Only the first run sees the 4-pixel shift, which the
  // restore takes back.
  cairo_save(cr);
  cairo_translate(cr, 0.0, 4.0);
  path(cr);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  path(cr);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_fill(cr);
}

engine::Image DrawReplayIcon() {
  CairoCanvas canvas(kIconSize, kIconSize);
  const double c = kIconSize / 2.0;
  DrawWithShadow(canvas.Cr(), [c](cairo_t* cr) {
    // Three quarters of a ring, open at the top right, with an arrow head at its end.
    constexpr double kOuter = 40.0;
    constexpr double kInner = 26.0;
    // Angles grow clockwise because y points down. The band runs from about -50 to 261 degrees, a
    // sweep of 1.73 pi or some 311 degrees, which leaves the gap at the top.
    const double from = -0.28 * kPi;
    const double to = 1.45 * kPi;
    cairo_new_path(cr);
    cairo_arc(cr, c, c + 2.0, kOuter, from, to);
    // Running back along the inner radius joins both arcs into one closed band.
    cairo_arc_negative(cr, c, c + 2.0, kInner, to, from);
    cairo_close_path(cr);
    const double tipAngle = from;
    const double mid = (kOuter + kInner) / 2.0;
    // The head sits on the band's middle radius, 33, at angle `from`: x = 56 + 33 * 0.637 = 77 and
    // y = 58 - 33 * 0.771 = 32.6. It winds the same way as the band, so under Cairo's default fill
    // rule their overlap stays filled.
    const double x = c + mid * std::cos(tipAngle);
    const double y = c + 2.0 + mid * std::sin(tipAngle);
    cairo_move_to(cr, x - 22.0, y - 4.0);
    cairo_line_to(cr, x + 16.0, y - 14.0);
    cairo_line_to(cr, x + 8.0, y + 24.0);
    cairo_close_path(cr);
  });
  return canvas.ToImage();
}

engine::Image DrawNextIcon() {
  CairoCanvas canvas(kIconSize, kIconSize);
  const double c = kIconSize / 2.0;
  DrawWithShadow(canvas.Cr(), [c](cairo_t* cr) {
    cairo_new_path(cr);
    // Both chevrons share one path and one fill. Each arm is 20 wide and the second chevron lies
    // 32 further right, leaving an even gap of 12: the first spans x 22 to 70, the second 54 to
    // 102.
    for (const double dx : {-18.0, 14.0}) {
      cairo_move_to(cr, c + dx - 16.0, c - 34.0);
      cairo_line_to(cr, c + dx + 4.0, c - 34.0);
      cairo_line_to(cr, c + dx + 32.0, c);
      cairo_line_to(cr, c + dx + 4.0, c + 34.0);
      cairo_line_to(cr, c + dx - 16.0, c + 34.0);
      cairo_line_to(cr, c + dx + 12.0, c);
      cairo_close_path(cr);
    }
  });
  return canvas.ToImage();
}

}  // namespace

engine::Image DrawResultSprite(std::string_view name) {
  if (name == "replayIcon") return DrawReplayIcon();
  if (name == "nextIcon") return DrawNextIcon();
  return {};
}

void RegisterResultSprites(engine::Scene& scene) {
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  auto* renderer = scene.FindService<engine::Renderer>();
  if (ui == nullptr || renderer == nullptr) {
    scene.GetLog().Warn("The throw-ball screens' sprites need the UI and the renderer: none registered");
    return;
  }
  for (std::string_view name : kSpriteNames) {
    const engine::Image image = DrawResultSprite(name);
    engine::ui::Sprite sprite;
    sprite.texture = renderer->CreateTexture(image, engine::TextureFilter::Linear);
    sprite.size = glm::vec2(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
    // 112 pixels at 2 per unit make the icon 56 units across.
    sprite.pixelsPerUnit = kPixelsPerUnit;
    ui->AddSprite(std::string(name), sprite);
  }
}

GameOverCanvas& LoadGameOverCanvas(engine::Scene& scene, const GameContext& context,
                                   engine::ui::Toast& toast) {
  engine::GameObject& root = LoadAsleep(scene, "GameOverCanvas.xml");
  FadeControl* fade = AddFade(root);
  ScreenConfetti& confetti = AddScreenConfetti(scene, root);
  // From the top of the window, clear of the score it celebrates.
  confetti.heightShare = 0.85F;
  auto& over = root.AddComponent<GameOverCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  // `fade` is null when the layout has no DarkPanel, and `toast` is kept by address, so it has to
  // outlive this screen.
  over.darkPanelFade = fade;
  over.konfetiParticle = &confetti;
  over.toast = &toast;
  over.titleText = bind.Get<engine::ui::Text>("Window/Header/Title");
  over.scoreText = bind.Get<engine::ui::Text>("Window/ScoreText");
  over.bestScoreText = bind.Get<engine::ui::Text>("Window/BestScoreText");
  over.newRecordObject = bind.Object("Window/NewRecord");
  over.medalGoldObject = bind.Object("Window/Medals/MedalGold");
  over.medalSilverObject = bind.Object("Window/Medals/MedalSilver");
  over.medalBronzeObject = bind.Object("Window/Medals/MedalBronze");
  over.reviveButton = bind.Button("Window/ExtraLifeButton", [&over] { over.ExtraLifeButton_Click(); });
  over.replayNextButton = bind.Button("Window/ReplayNextButton", [&over] { over.ReplayNextButton_Click(); });
  over.replayNextButtonImage = bind.Get<engine::ui::Image>("Window/ReplayNextButton/Icon");
  bind.Button("Window/ShareButton", [&over] { over.ShareButton_Click(); });
  bind.Button("Window/BackButton", [&over] { over.BackButton_Click(); });
  over.replayIcon = SpriteNamed(scene, "replayIcon");
  over.nextIcon = SpriteNamed(scene, "nextIcon");
  // Waking the root comes last, when the references and click handlers are in place.
  root.SetActive(true);
  return over;
}

BreakPointCanvas& LoadBreakPointCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "BreakPointCanvas.xml");
  FadeControl* fade = AddFade(root);
  ScreenConfetti& confetti = AddScreenConfetti(scene, root);
  auto& breakPoint = root.AddComponent<BreakPointCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  breakPoint.darkPanelFade = fade;
  breakPoint.konfetiParticle = &confetti;
  breakPoint.titleText = bind.Get<engine::ui::Text>("Window/Header/Title");
  bind.Button("Window/OKButton", [&breakPoint] { breakPoint.OKButton_Click(); });
  root.SetActive(true);
  return breakPoint;
}

}  // namespace brikora
