#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The game's one random source. Seeded runs repeat exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : m_engine(seed) {}

  void Seed(std::uint64_t seed) { m_engine.seed(seed); }
  // Uniform in [min, max].
  float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(m_engine); }
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(m_engine);
  }
  // Uniform in [0, 1].
  float Value() { return Range(0.0F, 1.0F); }

 private:
  std::mt19937_64 m_engine;
};

}  // namespace platform
