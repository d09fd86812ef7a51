#pragma once

#include <string_view>

#include "engine/render/Image.h"

namespace engine {
class Scene;
}

namespace brikora {

// Adds the gift screen's sprites to the scene's UI, drawn once at start at twice the reference
// size: "giftFace" (a side of the box: red card with a gold ribbon down its middle),
// "giftLidFace" (the lid's band), "giftBow", "gem" (a cut gem, the prizes' picture) and
// "giftLocked" (a grey box with a clock: no gift now). Logs and does nothing without a UI and a
// renderer.
void RegisterGiftSprites(engine::Scene& scene);

// The picture behind a gift sprite, for tests and tools; unknown names give an empty image.
engine::Image DrawGiftSprite(std::string_view name);

}  // namespace brikora
