#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/SoundBank.h"
#include "engine/data/DataFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The least any synthesis of that much sound could cost: one sine per sample, straight to
// 16-bit.
std::vector<std::int16_t> PlainSine(std::size_t samples, int sampleRate) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const double phase = 2.0 * 3.141592653589793 * 440.0 * static_cast<double>(i) / sampleRate;
    out[i] = static_cast<std::int16_t>(std::lround(0.5 * 32767.0 * std::sin(phase)));
  }
  return out;
}

// The game builds its whole sound bank once at start; the counter ratio_vs_plain_sine says how
// many times dearer that is than writing the same number of samples of one plain sine.
void BM_SoundBank_Build(benchmark::State& state) {
  brikora::SoundRecipes recipes;
  if (auto error = brikora::LoadSoundRecipes(BRIKORA_SOURCE_DIR "/assets/content/sounds.json", "sounds.json",
                                             recipes)) {
    state.SkipWithError(error->Text().c_str());
    return;
  }
  std::size_t samples = 0;
  for (const auto& clip : brikora::BuildSoundBank(recipes)) samples += clip->FrameCount();
  double bankMs = 0.0;
  double sineMs = 0.0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto bank = brikora::BuildSoundBank(recipes);
    bankMs += Millis(start);
    benchmark::DoNotOptimize(bank.data());
    start = Clock::now();
    auto sine = PlainSine(samples, recipes.sampleRate);
    sineMs += Millis(start);
    benchmark::DoNotOptimize(sine.data());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["bank_ms"] = bankMs / n;
  state.counters["plain_sine_ms"] = sineMs / n;
  state.counters["ratio_vs_plain_sine"] = bankMs / sineMs;
  state.counters["seconds_of_sound"] = static_cast<double>(samples) / recipes.sampleRate;
}
BENCHMARK(BM_SoundBank_Build)->Unit(benchmark::kMillisecond);

}  // namespace
