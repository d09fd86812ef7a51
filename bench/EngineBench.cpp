#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kComponents = 1000;

class Idle : public engine::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
  void FixedUpdate() override { benchmark::DoNotOptimize(this); }
};

struct BareBase {
  virtual ~BareBase() = default;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
};
struct BareIdle final : BareBase {
  void Update() override { benchmark::DoNotOptimize(this); }
  void FixedUpdate() override { benchmark::DoNotOptimize(this); }
};

struct EngineFrame {
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene scene{log};
  EngineFrame() {
    for (int i = 0; i < kComponents; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    scene.Frame(0.02);
  }
  // Frames of 0.02 s: one Update and one FixedUpdate per component.
  void Run() { scene.Frame(0.02); }
};

struct BareFrame {
  std::vector<std::unique_ptr<BareBase>> objects;
  BareFrame() {
    for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<BareIdle>());
  }
  void Run() {
    for (auto& o : objects) o->FixedUpdate();
    for (auto& o : objects) o->Update();
  }
};

template <class F>
double NanosPerRun(F& frame, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) frame.Run();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_Engine_Frame1000Components(benchmark::State& state) {
  EngineFrame frame;
  for (auto _ : state) frame.Run();
}
BENCHMARK(BM_Engine_Frame1000Components);

void BM_Engine_BareVirtualCalls(benchmark::State& state) {
  BareFrame frame;
  for (auto _ : state) frame.Run();
}
BENCHMARK(BM_Engine_BareVirtualCalls);

// Both measured back to back in one run; the ratio is what matters (target: at most 3x).
void BM_Engine_FrameOverheadRatio(benchmark::State& state) {
  EngineFrame engineFrame;
  BareFrame bareFrame;
  double ratio = 0;
  for (auto _ : state) {
    const double engineNs = NanosPerRun(engineFrame, 2000);
    const double bareNs = NanosPerRun(bareFrame, 2000);
    ratio = engineNs / bareNs;
  }
  state.counters["engine_vs_bare_ratio"] = ratio;
}
BENCHMARK(BM_Engine_FrameOverheadRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// Whole process: peak resident memory of a minute of headless frames with the game's scene
// (target under 10 MB at the foundation stage), against `true` as the floor of a process.
long PeakKilobytes(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_Process_HeadlessMinutePeakMemory(benchmark::State& state) {
  char dir[] = "/tmp/brikora-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  long peak = 0;
  long floor = 0;
  for (auto _ : state) {
    peak = PeakKilobytes({BRIKORA_BINARY, "--headless", "--seconds", "60", "--data-dir", dir});
    floor = PeakKilobytes({"/bin/true"});
  }
  std::system((std::string("rm -rf ") + dir).c_str());
  if (peak < 0) {
    state.SkipWithError("brikora --headless failed");
    return;
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["true_peak_MB"] = static_cast<double>(floor) / 1024.0;
}
BENCHMARK(BM_Process_HeadlessMinutePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
