#pragma once

namespace engine {
class Scene;
class Window;
}  // namespace engine

namespace brikora {

struct LaunchOptions;

// Engine services of the game's scene: physics, input, renderer, audio, vibration. With a window
// they are the SDL ones; without one (headless) the null backends and a scripted input source.
void AddEngineServices(engine::Scene& scene, const LaunchOptions& options, engine::Window* window);

// The objects of the game's scene: camera, background, lava, the brick field and the managers,
// each handed the scene's GameContext (a service of the scene). Needs AddCoreServices and
// AddEngineServices first.
void BuildGameScene(engine::Scene& scene);

}  // namespace brikora
