#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "OpaqueCalls.h"
#include "ProcessRun.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kComponents = 1000;

class Idle : public engine::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
  void FixedUpdate() override { benchmark::DoNotOptimize(this); }
};

struct BareIdle final : bench::OpaqueComponent {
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

// The same calls made by hand: a vector of objects and two loops of real indirect calls.
struct BareFrame {
  std::vector<std::unique_ptr<BareIdle>> objects;
  std::vector<bench::OpaqueComponent*> calls;
  BareFrame() {
    for (int i = 0; i < kComponents; ++i) {
      objects.push_back(std::make_unique<BareIdle>());
      calls.push_back(objects.back().get());
    }
  }
  void Run() { bench::RunOpaqueFrame(calls.data(), calls.size()); }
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

// Both measured in turns in one run; the ratio of the best turns is what matters (target: at
// most 3x). The baseline's calls are real indirect calls (see OpaqueCalls.h).
void BM_Engine_FrameOverheadRatio(benchmark::State& state) {
  EngineFrame engineFrame;
  BareFrame bareFrame;
  double engineNs = std::numeric_limits<double>::infinity();
  double bareNs = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    for (int round = 0; round < 10; ++round) {
      engineNs = std::min(engineNs, NanosPerRun(engineFrame, 200));
      bareNs = std::min(bareNs, NanosPerRun(bareFrame, 200));
    }
  }
  state.counters["engine_ns_per_component"] = engineNs / kComponents;
  state.counters["bare_ns_per_component"] = bareNs / kComponents;
  state.counters["engine_vs_bare_ratio"] = engineNs / bareNs;
}
BENCHMARK(BM_Engine_FrameOverheadRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// Whole process: peak resident memory of a minute of headless frames with the game's scene
// (target under 10 MB at the foundation stage), against `true` as the floor of a process.
void BM_Process_HeadlessMinutePeakMemory(benchmark::State& state) {
  char dir[] = "/tmp/brikora-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  long peak = 0;
  long floor = 0;
  for (auto _ : state) {
    peak = bench::RunProcess({BRIKORA_BINARY, "--headless", "--seconds", "60", "--data-dir", dir}).peakKb;
    floor = bench::RunProcess({"/bin/true"}).peakKb;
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
