#pragma once

#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "screens/FadeControl.h"

namespace brikora {

// What the screen loaders share: a layout loaded asleep, its dark panel's fade, a named sprite.

// The layout is built awake; the screen's components go on while it sleeps, so that they all
// wake together on a complete tree.
engine::GameObject& LoadAsleep(engine::Scene& scene, std::string_view file);

// The fade of the layout's "DarkPanel", or null when it has none.
FadeControl* AddFade(engine::GameObject& root);

// The UI's sprite of that name; an empty sprite, logged, when there is none.
engine::ui::Sprite SpriteNamed(const engine::Scene& scene, std::string_view name);

}  // namespace brikora
