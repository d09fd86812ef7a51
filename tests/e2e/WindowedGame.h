#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "e2e/GameProcess.h"
#include "e2e/WindowHelpers.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "support/ScreenHelpers.h"
#include "support/TempDir.h"

namespace testing_support {

// The game in a window on the test's X server: brikora on the data folder `data` for `seconds` of
// real time, saving the frame on screen at its end to `screenshot`, with dummy audio and the
// folder's own settings. Stop() ends it sooner as the desktop's close would (SIGTERM, which SDL
// turns into a quit, so the frame is saved then); the destructor stops a game still running.
class WindowedGame {
 public:
  struct Options {
    double seconds = 120.0;
    // The game's PATH when set (the programs it may start, such as a browser opener).
    const char* path = nullptr;
  };

  WindowedGame(const TempDir& data, const std::string& screenshot)
      : WindowedGame(data, screenshot, Options{}) {}
  WindowedGame(const TempDir& data, const std::string& screenshot, double seconds)
      : WindowedGame(data, screenshot, Options{.seconds = seconds}) {}
  WindowedGame(const TempDir& data, const std::string& screenshot, const Options& options)
      : m_data(data),
        m_homesBefore(CountInLog(data, kHomeSettled)),
        m_goneBefore(CountInLog(data, kHomeGone)),
        m_start(Clock::now()) {
    const std::string dir = data.Path().string();
    const std::string length = std::to_string(options.seconds);
    const std::string config = ConfigHome(data);
    m_pid = fork();
    if (m_pid == 0) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (options.path != nullptr) setenv("PATH", options.path, 1);
      // The X client libraries keep a few blocks for good; the game's own leaks are checked headless.
      const char* asan = std::getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      execl(BRIKORA_BINARY, BRIKORA_BINARY, "--data-dir", dir.c_str(), "--seconds", length.c_str(),
            "--screenshot", screenshot.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowedGame() { Stop(); }
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  // Waits until the window is up (a minute at most): the game's own clock starts about then.
  bool WaitForWindow() const {
    return Shell("timeout 60 xdotool search --sync --name Brikora >/dev/null 2>&1") == 0;
  }
  // Waits until the window is up and the home screen of this run has moved in, so that a click
  // lands on a button at rest (under load the move-in takes longer than any fixed wait).
  bool WaitForHome(double seconds = 30.0) const {
    return WaitForWindow() && WaitForLog(m_data, kHomeSettled, m_homesBefore + 1, seconds);
  }
  // Waits until the home screen of this run has finished leaving (after Play, Throw mode...), so
  // that the screens under it take the next click.
  bool WaitForHomeGone(double seconds = 30.0) const {
    return WaitForLog(m_data, kHomeGone, m_goneBefore + 1, seconds);
  }
  // Waits for the end; true when the game ended well.
  bool Finish() { return Reap(false); }
  // Ends the game now; true when it ended well.
  bool Stop() { return Reap(true); }
  // Seconds from the start to the end Finish() or Stop() saw.
  double Elapsed() const { return m_elapsed; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr const char* kHomeSettled = "HomeCanvas: settled";
  static constexpr const char* kHomeGone = "HomeCanvas: gone";

  bool Reap(bool stop) {
    if (m_pid <= 0) return m_ok;
    if (stop) kill(m_pid, SIGTERM);
    int status = 0;
    m_ok = waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m_elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
    m_pid = -1;
    return m_ok;
  }

  const TempDir& m_data;
  std::size_t m_homesBefore = 0;
  std::size_t m_goneBefore = 0;
  Clock::time_point m_start;
  pid_t m_pid = -1;
  bool m_ok = false;
  double m_elapsed = 0.0;
};

// Where the centre of the object at `path` ("HomeCanvas/ModesButton") stands once the home screen
// has moved in, in window pixels (y from the top): the real scene laid out headless, so a click
// aims at the middle of the button whatever its layout says. (-1, -1) when there is no such object.
inline glm::ivec2 HomeCentreOf(std::string_view path) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  glm::ivec2 centre(-1);
  {
    engine::Scene scene(log);
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 5;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    brikora::AddCoreServices(scene, options);
    scene.Service<brikora::Settings>().gamesServerUrl.clear();
    brikora::AddEngineServices(scene, options, nullptr);
    brikora::BuildGameScene(scene);
    for (int frame = 0; frame < 3 * 120; ++frame) scene.Frame(engine::kHeadlessFrameSeconds);
    if (const engine::GameObject* object = FindPath(scene, path)) {
      const glm::vec2 at = TopDownCentre(scene, *object);
      centre = glm::ivec2(std::lround(at.x), std::lround(at.y));
    }
  }
  brikora::GameManager::Current = nullptr;
  return centre;
}

}  // namespace testing_support
