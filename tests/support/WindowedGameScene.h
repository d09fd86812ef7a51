#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "engine/app/LeakCheck.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/ScopedEnv.h"

namespace testing_support {

// The whole game scene as the binary builds it, drawn in a real 540 x 960 window (on the X
// server of an XvfbSession the test holds), with an in-memory store and dummy audio. Check
// Ok() before use; Error() says why not.
class WindowedGameScene {
 public:
  explicit WindowedGameScene(engine::Log& log, std::uint64_t seed = 5) : m_log(log) {
    scene = std::make_unique<engine::Scene>(log);
    brikora::LaunchOptions options;
    options.seed = seed;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    brikora::AddCoreServices(*scene, options);
    engine::Window::Options windowOptions;
    windowOptions.resizable = false;
    std::unique_ptr<engine::Window> owned = engine::Window::Open(windowOptions, log);
    if (owned == nullptr) {
      m_error = "no window: " + (log.Captured().empty() ? std::string() : log.Captured().back());
      return;
    }
    engine::Window& window = *owned;
    scene->AddService(std::move(owned));
    brikora::AddEngineServices(*scene, options, &window);
    brikora::BuildGameScene(*scene);
    game = brikora::GameManager::Current;
    // The first frame drawn loads the X and GL libraries, which keep a few blocks for good.
    const engine::IgnoreLeaksInScope systemLibraries;
    scene->Frame(1.0 / 60.0);
  }
  ~WindowedGameScene() {
    scene.reset();
    brikora::GameManager::Current = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowedGameScene(const WindowedGameScene&) = delete;
  WindowedGameScene& operator=(const WindowedGameScene&) = delete;

  bool Ok() const { return game != nullptr; }
  const std::string& Error() const { return m_error; }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(1.0 / 60.0);
  }
  // False, with the last log line in Error(), when the picture could not be saved.
  bool Screenshot(const std::string& path) {
    if (scene->Service<engine::Renderer>().Screenshot(path)) return true;
    m_error = m_log.Captured().empty() ? std::string("no screenshot") : m_log.Captured().back();
    return false;
  }

  std::unique_ptr<engine::Scene> scene;
  brikora::GameManager* game = nullptr;

 private:
  ScopedEnv m_video{"SDL_VIDEODRIVER", "x11"};
  ScopedEnv m_sound{"SDL_AUDIODRIVER", "dummy"};
  engine::Log& m_log;
  std::string m_error;
};

}  // namespace testing_support
