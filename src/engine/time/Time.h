#pragma once

#include <cstdint>

namespace engine {

// Game time of one scene. Game time is scaled; unscaled time follows the frames as given.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02F;
  static constexpr int kMaxStepsPerFrame = 8;

  // Seconds of the current frame, scaled (the fixed step inside FixedUpdate).
  float DeltaTime() const { return m_inFixedStep ? kFixedDeltaTime : m_deltaTime; }
  float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  // Scaled seconds since the scene started.
  double GameTime() const { return m_gameTime; }
  double UnscaledTime() const { return m_unscaledTime; }
  std::uint64_t FrameCount() const { return m_frameCount; }

  float TimeScale() const { return m_timeScale; }
  // Negative values are taken as 0.
  void SetTimeScale(float scale) { m_timeScale = scale < 0.0F ? 0.0F : scale; }

  int TargetFrameRate() const { return m_targetFrameRate; }
  void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
  int VSyncCount() const { return m_vSyncCount; }
  void SetVSyncCount(int count) { m_vSyncCount = count; }

  // Driven by the scene's frame loop.
  void BeginFrame(double unscaledSeconds);
  // Number of fixed steps this frame may run; the backlog beyond kMaxStepsPerFrame is dropped.
  int TakeFixedSteps();
  // How far game time has run past the last fixed step, as a share of the step (0 to 1): where
  // between the last two steps a frame is, for drawing.
  float FixedStepProgress() const {
    const double share = m_backlog / static_cast<double>(kFixedDeltaTime);
    return static_cast<float>(share < 0.0 ? 0.0 : (share > 1.0 ? 1.0 : share));
  }
  void SetInFixedStep(bool on) { m_inFixedStep = on; }

 private:
  float m_deltaTime = 0.0F;
  float m_unscaledDeltaTime = 0.0F;
  double m_gameTime = 0.0;
  double m_unscaledTime = 0.0;
  double m_backlog = 0.0;
  float m_timeScale = 1.0F;
  std::uint64_t m_frameCount = 0;
  int m_targetFrameRate = -1;
  int m_vSyncCount = 1;
  bool m_inFixedStep = false;
};

}  // namespace engine
