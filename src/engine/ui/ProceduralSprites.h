#pragma once

#include "engine/ui/Sprite.h"

namespace engine {
class Image;
class Renderer;
}  // namespace engine

namespace engine::ui {

// A white rounded rectangle with antialiased corners of `radiusPixels`, the straight middle
// two pixels long each way: the picture behind RoundedRectSprite.
Image MakeRoundedRectImage(int radiusPixels);

// The rounded rectangle as a sliced sprite with corners of `radius` canvas units, drawn at
// twice that resolution for sharp corners on large screens. With no renderer the sprite has
// no texture (it draws as a plain rectangle) but keeps its border.
Sprite MakeRoundedRectSprite(Renderer* renderer, float radius);

}  // namespace engine::ui
