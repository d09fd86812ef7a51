#pragma once

#include <string_view>

#include "engine/render/Image.h"

namespace engine {
class Renderer;
class Scene;
}  // namespace engine
namespace engine::ui {
class UiSystem;
}

namespace brikora {

struct GameContent;

// Adds the screens' sprites to the UI, drawn once at start at twice the reference size:
// - a button for each of the content's button colours ("greenButton", "blueButton",
//   "orangeButton", "redButton", "greyButton" in the game's colours), rounded with
//   a vertical gradient, a top gloss and a darker lip along the bottom, sliced to any size from
//   about 40 x 40 units up; each has a "<name>Pressed" twin (pushed in, darker) for sprite swaps;
// - "windowPanel", the sliced rounded window of a dialog, and "headerBar", its title band;
// - "coin", "videoIcon" (a camera with a play sign, cut out to show the button under it), "glow"
//   (a soft white halo to tint) and "confetti" (a small white chip for particles to tint);
// - "tapIcon" and "ballIcon1" ... "ballIcon25", the HUD rows' pictures of the tap and of each
//   ball in its flat skin (as in the field);
// - "skinPicture1" ... "skinPicture25", the shop's pictures of the skins.
// The buttons' colours come from `content`.
void RegisterScreenSprites(engine::ui::UiSystem& ui, engine::Renderer& renderer, const GameContent& content);
// The same with the scene's UiSystem, Renderer and GameContent; logs and does nothing without them.
void RegisterScreenSprites(engine::Scene& scene);

// The pictures behind the sprites, for tests and tools. Unknown names give an empty image.
engine::Image DrawScreenSprite(std::string_view name, const GameContent& content);

}  // namespace brikora
