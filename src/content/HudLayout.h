#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace brikora {

class InGameCanvas;
struct GameContext;

// Loads the in-game screen's layout, puts an InGameCanvas on it and binds its references and
// buttons by the layout's names.
InGameCanvas& AddInGameCanvas(engine::Scene& scene, const GameContext& context);

}  // namespace brikora
