#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "../tests/support/XvfbSession.h"
#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "ProcessRun.h"
#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/EconomyPack.h"
#include "engine/app/Runner.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/DateTime.h"

// The game's own scene in a real window on an X server of its own (or the developer's display),
// as `brikora` builds it, stepped in frames of 1/120 s.

namespace {

constexpr double kFrameSeconds = 1.0 / 120.0;

// Resident memory is no measure inside this process: heap freed by earlier benchmarks stays
// resident and is reused.
struct MemoryUse {
  long long heapBytes = 0;
};

MemoryUse MemoryNow() {
  const struct mallinfo2 info = mallinfo2();
  return {static_cast<long long>(info.uordblks + info.hblkhd)};
}

class WindowGame {
 public:
  explicit WindowGame(bool balls) {
    bench::PrepareAllocationCounting();
    if (std::getenv("DISPLAY") == nullptr) {
      m_xvfb.emplace();
      if (!m_xvfb->Ok()) {
        m_error = "skipped, no X server: " + m_xvfb->Error();
        return;
      }
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!engine::Window::InitVideo()) {
      m_error = std::string("skipped, no video: ") + SDL_GetError();
      return;
    }
    m_scene = std::make_unique<engine::Scene>(m_log);
    brikora::LaunchOptions options;
    options.seed = 99;
    options.dataDir = m_dir.String();
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    options.clockStart =
        *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
    brikora::AddCoreServices(*m_scene, options);
    std::unique_ptr<engine::Window> window = engine::Window::Open(engine::Window::Options{}, m_log);
    if (!window) {
      m_error = std::string("skipped, no window: ") + SDL_GetError();
      m_scene.reset();
      return;
    }
    engine::Window& windowRef = *window;
    m_scene->AddService(std::move(window));
    brikora::AddEngineServices(*m_scene, options, &windowRef);
    brikora::BuildGameScene(*m_scene);
    if (balls) {
      brikora::EconomyManager& economy = *brikora::GameManager::Current->economyManager;
      for (int id = 1; id <= brikora::kBallTypeCount; ++id) {
        economy.EcoPack().damages[static_cast<std::size_t>(id)] =
            brikora::EconomyManager::GetFirstDamageByID(id);
      }
    }
  }
  ~WindowGame() {
    m_scene.reset();
    brikora::GameManager::Current = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  const std::string& Error() const { return m_error; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine::StepFrame(*m_scene, kFrameSeconds);
  }

 private:
  std::optional<testing_support::XvfbSession> m_xvfb;
  std::string m_error;
  bench::ScratchDir m_dir;
  engine::Log m_log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  std::unique_ptr<engine::Scene> m_scene;
};

// A real windowed frame of the game after 2 s of warm-up: its time and its allocations
// (target: allocs_per_frame 0 in a steady frame, that is with range(0) 0, no balls: only the
// HUD's refreshes and the colour cycling change anything).
// Heap in use (malloc'ed and not freed, from mallinfo2) added by a windowed
// game after 5 s of frames with every ball bought: range(0) 0 as SDL picks the renderer (GL, under
// Xvfb Mesa's software GL with its own allocations), 1 on SDL's software renderer with no GL
// driver loaded, which leaves the game's own part with SDL and the X libraries (target: at most
// 32 MB).
void BM_Window_GameMemory(benchmark::State& state) {
  const bool software = state.range(0) != 0;
  if (software) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  double heapMb = 0.0;
  for (auto _ : state) {
    const MemoryUse before = MemoryNow();
    WindowGame game(true);
    if (!game.Error().empty()) {
      state.SkipWithError(game.Error().c_str());
      break;
    }
    game.Run(600);
    const MemoryUse after = MemoryNow();
    heapMb = static_cast<double>(after.heapBytes - before.heapBytes) / 1048576.0;
  }
  if (software) {
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  }
  state.counters["heap_MB"] = heapMb;
}
BENCHMARK(BM_Window_GameMemory)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Window_GameFrame(benchmark::State& state) {
  WindowGame game(state.range(0) != 0);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  game.Run(240);
  if (const char* n = std::getenv("BRIKORA_ALLOC_TRACE")) bench::TraceNextAllocations(std::atoi(n));
  const bench::AllocationCounts before = bench::Allocations();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    game.Run(1);
    ++frames;
  }
  bench::ReportAllocations(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_Window_GameFrame)->ArgName("balls")->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// Whole process: peak resident memory of 10 s of a new game in a window, once as it comes (SDL
// picks its GL renderer, which under Xvfb is Mesa's software GL with large mappings of its own)
// and once on SDL's own software renderer drawing into the X server's own framebuffer, which leaves
// the GL driver out (without SDL_FRAMEBUFFER_ACCELERATION=0 SDL would still load it to show the
// software renderer's frames).
void BM_Process_WindowPeakMemory(benchmark::State& state) {
  std::optional<testing_support::XvfbSession> xvfb;
  if (std::getenv("DISPLAY") == nullptr) {
    xvfb.emplace();
    if (!xvfb->Ok()) {
      const std::string error = "skipped, no X server: " + xvfb->Error();
      state.SkipWithError(error.c_str());
      return;
    }
  }
  bench::ScratchDir dir;
  const char* baseline = std::getenv("BRIKORA_BASELINE_BINARY");
  auto run = [&](const std::string& binary, const std::vector<std::string>& env) {
    const std::string data = dir.String() + "/run";
    std::filesystem::create_directories(data);
    bench::ProcessRun result = bench::RunProcess({binary, "--seconds", "10", "--data-dir", data}, env);
    std::filesystem::remove_all(data);
    return result;
  };
  bench::ProcessRun gl;
  bench::ProcessRun software;
  bench::ProcessRun baselineGl;
  for (auto _ : state) {
    gl = run(BRIKORA_BINARY, {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    software = run(BRIKORA_BINARY, {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"});
    if (baseline != nullptr) baselineGl = run(baseline, {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
  }
  if (gl.peakKb < 0 || software.peakKb < 0) {
    state.SkipWithError("the windowed game failed");
    return;
  }
  state.counters["peak_MB"] = static_cast<double>(gl.peakKb) / 1024.0;
  state.counters["software_renderer_peak_MB"] = static_cast<double>(software.peakKb) / 1024.0;
  if (baseline != nullptr && baselineGl.peakKb >= 0) {
    state.counters["baseline_peak_MB"] = static_cast<double>(baselineGl.peakKb) / 1024.0;
  }
}
BENCHMARK(BM_Process_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
