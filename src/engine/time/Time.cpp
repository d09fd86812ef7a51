#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {
// Frame lengths such as 1/120 s do not add up exactly; this keeps 5 frames of 1/250 s one step.
constexpr double kEpsilon = 1e-9;
}  // namespace

void Time::BeginFrame(double unscaledSeconds) {
  ++m_frameCount;
  m_unscaledDeltaTime = static_cast<float>(unscaledSeconds);
  m_deltaTime = static_cast<float>(unscaledSeconds * m_timeScale);
  m_unscaledTime += unscaledSeconds;
  m_gameTime += unscaledSeconds * m_timeScale;
  m_backlog += unscaledSeconds * m_timeScale;
}

int Time::TakeFixedSteps() {
  const int steps = static_cast<int>((m_backlog + kEpsilon) / kFixedDeltaTime);
  const int taken = std::min(steps, kMaxStepsPerFrame);
  m_backlog -= taken * static_cast<double>(kFixedDeltaTime);
  if (steps > kMaxStepsPerFrame) m_backlog = std::min(m_backlog, static_cast<double>(kFixedDeltaTime));
  m_backlog = std::max(m_backlog, 0.0);
  return taken;
}

}  // namespace engine
