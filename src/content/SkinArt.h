#pragma once

#include "engine/render/Image.h"

namespace brikora {

// The flat look of ball skin `id` (1 golf ball ... 25 sun) on a transparent square `size`
// pixels wide: a disc framed by a dark line inside a light rim, so that it stands out from
// every background colour, and darkened towards its edge. `shine` adds a highlight at the upper
// left, for pictures that stay upright (a renderer that turns the disc lights it itself). Other
// ids give a plain grey ball.
engine::Image DrawFlatSkin(int id, int size, bool shine = false);

}  // namespace brikora
