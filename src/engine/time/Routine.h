#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Scheduler;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  double resumeAt = 0.0;  // game time, for Seconds
  std::uint64_t suspendFrame = 0;
  std::function<bool()> until;  // for Until
};

// A timed sequence written as a C++20 coroutine: `engine::Routine Run() { co_await
// WaitForSeconds(1); ... }`. Start it with Component::StartCoroutine; it runs at once up to its
// first wait, then the scheduler resumes it. It belongs to its component and ends with it.
class Routine {
 public:
  struct promise_type {  // NOLINT(readability-identifier-naming): the name coroutines require
    RoutineWait wait;
    Scheduler* scheduler = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

namespace detail {
double SchedulerGameTime(const Scheduler& scheduler);
std::uint64_t SchedulerFrame(const Scheduler& scheduler);
}  // namespace detail

// Waits `seconds` of game time (standing still while the time scale is 0). A wait of 0 or less
// resumes at the next frame whatever the time scale.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Kind::Seconds;
    p.wait.suspendFrame = detail::SchedulerFrame(*p.scheduler);
    p.wait.resumeAt = detail::SchedulerGameTime(*p.scheduler) + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Kind::NextFrame;
    p.wait.suspendFrame = detail::SchedulerFrame(*p.scheduler);
  }
  void await_resume() const noexcept {}
};

// Resumes after rendering, before deferred destruction, in the same frame.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Kind::EndOfFrame;
    p.wait.suspendFrame = detail::SchedulerFrame(*p.scheduler);
  }
  void await_resume() const noexcept {}
};

// Resumes at the first later frame on which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait.kind = RoutineWait::Kind::Until;
    p.wait.suspendFrame = detail::SchedulerFrame(*p.scheduler);
    p.wait.until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
