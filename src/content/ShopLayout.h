#pragma once

#include <string_view>

namespace engine {
class Scene;
}

namespace brikora {

class ShopCanvas;
struct GameContext;

// The skins' names as the shop shows them, by id (0 and 26 have none).
std::string_view SkinDisplayName(int id);

// Builds the shop from assets/ui/ShopCanvas.xml: its backdrop fade, the windows' pictures and
// names, the scroll bar, and every button bound to the shop's handler (each window to choosing
// its skin, its buy button to buying it).
ShopCanvas& LoadShopCanvas(engine::Scene& scene, const GameContext& context);

}  // namespace brikora
