#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace brikora {

// The flat look of ball skin `id` (1 golf ball ... 25 sun) on a transparent square `size`
// pixels wide: a disc framed by a dark line inside a light rim, so that it stands out from
// every background colour, and darkened towards its edge. `shine` adds a highlight at the upper
// left, for pictures that stay upright (a renderer that turns the disc lights it itself). Other
// ids give a plain grey ball.
engine::Image DrawFlatSkin(int id, int size, bool shine = false);

// The throw-ball character's body in skin `id` (1 to 20), framed as the flat looks: the same
// colours and patterns without the eyes, noses and mouths the character wears itself.
engine::Image DrawCharacterSkin(int id, int size);

// The character in an electric shock: a glowing blue ball crossed by white bolts.
engine::Image DrawElectroShock(int size);

// The character's open eyes on a transparent strip `width` x width/2, for a quad 1 x 0.5 units
// centred on the face; and its brows, `width` x width/4.
engine::Image DrawOpenEyes(int width);
engine::Image DrawBrows(int width);

// One of the character's fifteen accessories ("cowEars", "pigBurun", ...) for a quad of `size`
// world units, at `pixelsPerUnit`; transparent for an unknown name.
engine::Image DrawAccessory(std::string_view name, glm::vec2 size, int pixelsPerUnit);

}  // namespace brikora
