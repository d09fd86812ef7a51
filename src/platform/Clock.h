#pragma once

#include "engine/scene/SceneSystem.h"
#include "platform/DateTime.h"

namespace platform {

// The device clock: what the phone says the time is. The economy's dates run on it; tests and
// automation swap in a FakeClock.
class Clock : public engine::SceneSystem {
 public:
  virtual DateTime Now() const = 0;     // local time, kind Local
  virtual DateTime UtcNow() const = 0;  // kind Utc
  // Once per frame with the real seconds that the frame stands for.
  virtual void OnFrame(double /*unscaledSeconds*/) {}

  void BeginFrame(engine::Scene& scene) override;
};

class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
  DateTime UtcNow() const override;
};

// A clock that stands still unless moved, or, with followFrames, advances by each frame's real
// duration so that a headless run sees device time pass as a player would.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime startLocal, bool followFrames = true);

  DateTime Now() const override;
  DateTime UtcNow() const override;
  void OnFrame(double unscaledSeconds) override;

  void Set(DateTime value);  // a UTC value is converted; other kinds are taken as local
  void AdvanceSeconds(double seconds);

 private:
  DateTime m_local;
  bool m_followFrames;
};

}  // namespace platform
