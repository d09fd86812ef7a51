#pragma once

namespace engine {
class Scene;
}

namespace brikora {

class GameModesCanvas;
class UnlockLevelCanvas;
struct GameContext;

// The pictures of the modes screens and of the throw-ball hints: "lockIcon", "checkIcon",
// "tutorialFingerUp" and "tutorialFingerDown".
void RegisterModesSprites(engine::Scene& scene);

// The modes screen from ModesCanvas.xml, hidden: its buttons bound, each level button numbered.
GameModesCanvas& LoadGameModesCanvas(engine::Scene& scene, const GameContext& context);
// The level-unlock screen from UnlockLevelCanvas.xml, hidden.
UnlockLevelCanvas& LoadUnlockLevelCanvas(engine::Scene& scene, const GameContext& context);

}  // namespace brikora
