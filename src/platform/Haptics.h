#pragma once

#include <functional>
#include <utility>

namespace engine {
class Log;
}

namespace platform {

// The handset's vibration motor. A scene service: scene.FindService<platform::Haptics>().
class Haptics {
 public:
  virtual ~Haptics() = default;
  // One short buzz.
  virtual void Vibrate() = 0;
};

// Desktops have no motor: each buzz is a log line "Vibrate", plus whatever `feedback` does (a
// short window shake, say).
class DesktopHaptics final : public Haptics {
 public:
  explicit DesktopHaptics(engine::Log& log, std::function<void()> feedback = {})
      : m_log(log), m_feedback(std::move(feedback)) {}
  void Vibrate() override;

 private:
  engine::Log& m_log;
  std::function<void()> m_feedback;
};

// Counts buzzes, for tests.
class FakeHaptics final : public Haptics {
 public:
  void Vibrate() override { ++m_count; }
  int Count() const { return m_count; }

 private:
  int m_count = 0;
};

}  // namespace platform
