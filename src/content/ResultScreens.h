#pragma once

#include <string_view>

#include "engine/render/Image.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Toast;
}

namespace brikora {

class BreakPointCanvas;
class GameOverCanvas;
struct GameContext;

// Adds the throw-ball end screens' sprites to the UI: "replayIcon" (a circling arrow) and
// "nextIcon" (a double chevron), white, drawn at twice the reference size.
void RegisterResultSprites(engine::Scene& scene);
// The picture behind one of them; unknown names give an empty image.
engine::Image DrawResultSprite(std::string_view name);

// Load the game-over and break-point screens from assets/ui/GameOverCanvas.xml and
// BreakPointCanvas.xml with their backdrop fades and confetti, bind their references and buttons
// by the layouts' names, hidden from their first frame. The game-over screen tells what a share
// did through `toast`.
GameOverCanvas& LoadGameOverCanvas(engine::Scene& scene, const GameContext& context,
                                   engine::ui::Toast& toast);
BreakPointCanvas& LoadBreakPointCanvas(engine::Scene& scene, const GameContext& context);

}  // namespace brikora
