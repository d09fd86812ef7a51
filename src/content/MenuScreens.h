#pragma once

namespace engine {
class Scene;
}

namespace brikora {

class HomeCanvas;
class OptionsCanvas;
class PauseCanvas;
struct GameContext;

// Load the home and options screens from their layouts (assets/ui/HomeCanvas.xml and
// OptionsCanvas.xml), put their screen components on them with the backdrop fades, and bind the
// references and buttons by the layouts' names. The scene builder wires what lies outside them.
HomeCanvas& LoadHomeCanvas(engine::Scene& scene, const GameContext& context);
OptionsCanvas& LoadOptionsCanvas(engine::Scene& scene, const GameContext& context);
// The pause screen of the throw-ball mode from PauseCanvas.xml, hidden.
PauseCanvas& LoadPauseCanvas(engine::Scene& scene, const GameContext& context);

}  // namespace brikora
