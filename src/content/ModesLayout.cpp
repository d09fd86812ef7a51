/*
 * Draws four small icons in code and registers them as UI sprites, and builds the modes and
 * level-unlock screens from their layouts. RegisterModesSprites walks kSpriteNames, has
 * DrawModesSprite paint each picture with Cairo, uploads it as a texture and files it in the
 * UiSystem under its name. The sprites have to be there before a screen that looks them up by name
 * is built. The two loaders load the layout, add the fade and the component, bind fields and
 * clicks, and activate the root last, so the component wakes with its references filled.
 */
#include "content/ModesLayout.h"

#include <array>
#include <numbers>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/CairoCanvas.h"
#include "content/LayoutBinder.h"
#include "content/ScreenLoading.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/FadeControl.h"
#include "screens/GameModesCanvas.h"
#include "screens/UnlockLevelCanvas.h"

namespace brikora {
namespace {

// At 2 pixels per unit a 96 pixel icon measures 48 units.
constexpr float kPixelsPerUnit = 2.0F;
constexpr double kPi = std::numbers::pi;
constexpr int kIconSize = 96;

// A padlock: a white shackle over a white body with a dark keyhole.
engine::Image DrawLockIcon() {
  const CairoCanvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  const double c = kIconSize / 2.0;
  cairo_set_line_width(cr, 10.0);
  SetSource(cr, Hex(0xF4F6FA));
  // Cairo's y axis points down, so the angles from pi to 2 pi trace the upper half circle, from
  // (28, 38) over (48, 18) to (68, 38).
  cairo_arc(cr, c, 38.0, 20.0, kPi, 2.0 * kPi);
  // The legs run to y = 50 while the body starts at 46, so the overlap leaves no gap at the joint.
  cairo_move_to(cr, c - 20.0, 38.0);
  cairo_line_to(cr, c - 20.0, 50.0);
  cairo_move_to(cr, c + 20.0, 38.0);
  cairo_line_to(cr, c + 20.0, 50.0);
  cairo_stroke(cr);
  cairo_rectangle(cr, c - 32.0, 46.0, 64.0, 44.0);
  cairo_fill(cr);
  SetSource(cr, Hex(0x535962));
  cairo_arc(cr, c, 62.0, 7.0, 0.0, 2.0 * kPi);
  cairo_fill(cr);
  cairo_rectangle(cr, c - 3.5, 62.0, 7.0, 16.0);
  cairo_fill(cr);
  return canvas.ToImage();
}

// A check mark on a white disc.
engine::Image DrawCheckIcon() {
  const CairoCanvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  const double c = kIconSize / 2.0;
  SetSource(cr, Hex(0xFFFFFF));
  // Radius 44 leaves a clear margin of 4 pixels on each side.
  cairo_arc(cr, c, c, c - 4.0, 0.0, 2.0 * kPi);
  cairo_fill(cr);
  SetSource(cr, Hex(0x2FA52F));
  cairo_set_line_width(cr, 12.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 26.0, 50.0);
  cairo_line_to(cr, 42.0, 66.0);
  cairo_line_to(cr, 72.0, 32.0);
  cairo_stroke(cr);
  return canvas.ToImage();
}

// A pointing hand seen from above; pressed, the finger tip shows a ring where it touches.
engine::Image DrawFinger(bool pressed) {
  const CairoCanvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  if (pressed) {
    // The ring is stroked before the scaling below, so it keeps its size, and the hand is painted
    // over it.
    SetSource(cr, Hex(0xFFFFFF), 0.8);
    cairo_set_line_width(cr, 4.0);
    cairo_arc(cr, 40.0, 16.0, 13.0, 0.0, 2.0 * kPi);
    cairo_stroke(cr);
  }
  const double shrink = pressed ? 0.92 : 1.0;
  // These three calls scale about (48, 52), which stays put: pressed, the top of the finger moves
  // from y = 10 to 52 - 42 * 0.92, about 13.4.
  cairo_translate(cr, 48.0, 52.0);
  cairo_scale(cr, shrink, shrink);
  cairo_translate(cr, -48.0, -52.0);
  // The raised finger, then the fist.
  cairo_new_path(cr);
  cairo_move_to(cr, 32.0, 50.0);
  cairo_line_to(cr, 32.0, 18.0);
  cairo_arc(cr, 40.0, 18.0, 8.0, kPi, 2.0 * kPi);
  cairo_line_to(cr, 48.0, 50.0);
  cairo_close_path(cr);
  // Finger and fist are two closed shapes in one path. Both run clockwise, so under Cairo's
  // default winding rule their overlap from y = 44 to 50 is filled, not cut out.
  cairo_rectangle(cr, 24.0, 44.0, 48.0, 40.0);
  SetSource(cr, Hex(0xFFE0BD));
  // The path is kept because the outline below strokes the same shapes.
  cairo_fill_preserve(cr);
  SetSource(cr, Hex(0x6B4A2E));
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
  return canvas.ToImage();
}

// Any name not tested here gives the pressed finger, so a name added to kSpriteNames needs its own
// branch.
engine::Image DrawModesSprite(std::string_view name) {
  if (name == "lockIcon") return DrawLockIcon();
  if (name == "checkIcon") return DrawCheckIcon();
  if (name == "tutorialFingerUp") return DrawFinger(false);
  return DrawFinger(true);
}

constexpr std::array<std::string_view, 4> kSpriteNames = {"lockIcon", "checkIcon", "tutorialFingerUp",
                                                          "tutorialFingerDown"};

}  // namespace

void RegisterModesSprites(engine::Scene& scene) {
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  auto* renderer = scene.FindService<engine::Renderer>();
  if (ui == nullptr || renderer == nullptr) {
    scene.GetLog().Warn("Modes sprites need the UI and the renderer: none registered");
    return;
  }
  for (const std::string_view name : kSpriteNames) {
    const engine::Image image = DrawModesSprite(name);
    engine::ui::Sprite sprite;
    sprite.texture = renderer->CreateTexture(image, engine::TextureFilter::Linear);
    sprite.size = glm::vec2(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
    sprite.pixelsPerUnit = kPixelsPerUnit;
    ui->AddSprite(std::string(name), sprite);
  }
}

GameModesCanvas& LoadGameModesCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "ModesCanvas.xml");
  FadeControl* fade = AddFade(root);
  auto& modes = root.AddComponent<GameModesCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  modes.darkPanelFade = fade;
  modes.levelProgressText = bind.Get<engine::ui::Text>("Window/LevelProgressText");
  modes.bestScoreText = bind.Get<engine::ui::Text>("Window/BestScoreText");
  modes.levelsPanelScrollBar = bind.Get<engine::ui::Scrollbar>("Window/LevelsPanelScroll");
  // The scroll area is handed the bar from the field, so the field must be filled first.
  if (auto* scroll = bind.Get<engine::ui::ScrollRect>("Window/LevelsPanel")) {
    scroll->SetVerticalScrollbar(modes.levelsPanelScrollBar);
  }
  modes.levelsPanelRect = bind.Object("Window/LevelsPanel/Panel");
  if (modes.levelsPanelRect != nullptr) {
    int level = 0;
    for (engine::GameObject* button : modes.levelsPanelRect->Children()) {
      // Counted before the label is looked for, so a button without a text still takes its number:
      // the third child is level 3 either way.
      ++level;
      engine::GameObject* text = button->FindChild("Text");
      if (auto* label = text != nullptr ? text->GetComponent<engine::ui::Text>() : nullptr) {
        label->SetText(std::to_string(level));
      }
    }
  }
  modes.greenButtonImage = SpriteNamed(scene, "greenButton");
  modes.blueButtonImage = SpriteNamed(scene, "blueButton");
  modes.grayButtonImage = SpriteNamed(scene, "greyButton");
  modes.orangeButtonImage = SpriteNamed(scene, "orangeButton");
  bind.Button("Window/EndlessPlayButton", [&modes] { modes.EndlessPlayButton_Click(); });
  bind.Button("Window/CloseButton", [&modes] { modes.CloseButton_Click(); });
  root.SetActive(true);
  return modes;
}

UnlockLevelCanvas& LoadUnlockLevelCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "UnlockLevelCanvas.xml");
  FadeControl* fade = AddFade(root);
  auto& unlock = root.AddComponent<UnlockLevelCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  unlock.darkPanelFade = fade;
  unlock.levelText = bind.Get<engine::ui::Text>("Window/LevelText");
  bind.Button("Window/UnlockButton", [&unlock] { unlock.UnlockButton_Click(); });
  bind.Button("Window/CloseButton", [&unlock] { unlock.Close_Click(); });
  root.SetActive(true);
  return unlock;
}

}  // namespace brikora
