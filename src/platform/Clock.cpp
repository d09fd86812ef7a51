/*
 * Supplies the current time from the system or from a value held in memory. BeginFrame passes each
 * frame's unscaled duration to OnFrame, which moves the fake clock if it follows frames. The fake
 * clock stores local time and derives UTC on request.
 */
#include "platform/Clock.h"

#include <chrono>

#include "engine/scene/Scene.h"

namespace platform {
namespace {

DateTime SystemUtc() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Whole 100-ns ticks since 1970; adding the epoch's own ticks moves the count to year 1.
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now).count();
  return DateTime(DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

}  // namespace

void Clock::BeginFrame(engine::Scene& scene) { OnFrame(scene.GetTime().UnscaledDeltaTime()); }

DateTime SystemClock::Now() const { return SystemUtc().ToLocal(); }
DateTime SystemClock::UtcNow() const { return SystemUtc(); }

FakeClock::FakeClock(DateTime startLocal, bool followFrames) : m_followFrames(followFrames) {
  Set(startLocal);
}

DateTime FakeClock::Now() const { return m_local; }
DateTime FakeClock::UtcNow() const { return m_local.ToUniversal(); }

void FakeClock::OnFrame(double unscaledSeconds) {
  if (m_followFrames) AdvanceSeconds(unscaledSeconds);
}

void FakeClock::Set(DateTime value) {
  // An unspecified value is only relabelled: its hours and minutes stay as they are.
  m_local = value.Kind() == DateTimeKind::Utc ? value.ToLocal() : value.WithKind(DateTimeKind::Local);
}

void FakeClock::AdvanceSeconds(double seconds) { m_local = m_local.AddSeconds(seconds); }

}  // namespace platform
