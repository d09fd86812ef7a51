/*
 * Keeps suspended coroutines and timed calls in two vectors and advances them once per frame
 * phase. Start runs a routine to its first wait; RunDue resumes those whose wait is over and then
 * makes the due calls, and RunEndOfFrame resumes those waiting for that phase. Routines and calls
 * may start, stop or cancel entries while a walk is under way, so m_running counts the nested
 * walks and entries are erased only once it is back at 0.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Game time is a sum of frame lengths; a wait of exactly 1 s after 120 frames of 1/120 s is due.
constexpr double kEpsilon = 1e-7;
}  // namespace

double detail::SchedulerGameTime(const Scheduler& scheduler) { return scheduler.GameTime(); }
std::uint64_t detail::SchedulerFrame(const Scheduler& scheduler) { return scheduler.Frame(); }

Scheduler::~Scheduler() {
  // Release handed the coroutine frames over to the scheduler, so those still suspended are
  // destroyed here; finished ones already have a null handle.
  for (auto& entry : m_routines) {
    if (entry->handle) entry->handle.destroy();
  }
}

double Scheduler::GameTime() const { return m_time.GameTime(); }
std::uint64_t Scheduler::Frame() const { return m_time.FrameCount(); }

Scheduler::RoutineId Scheduler::Start(Owner owner, Routine routine, std::string name) {
  Routine::Handle handle = routine.Release();
  // 0 is free to mean "no routine" because ids count up from 1.
  if (!handle) return 0;
  // Must come before the first resume: the awaiters read the clock through this pointer. The body
  // has not begun yet, as the coroutine suspends initially.
  handle.promise().scheduler = this;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = m_nextId++;
  entry->owner = owner;
  entry->handle = handle;
  entry->name = std::move(name);
  // The entry lives on the heap, so this reference holds even if the routine starts others and the
  // vector grows.
  RoutineEntry& ref = *entry;
  m_routines.push_back(std::move(entry));
  ++m_running;
  const bool alive = Resume(ref);
  --m_running;
  // Read before Compact, which frees the entry of a finished routine. When started from inside
  // RunDue, m_running is still 1 here and the outer walk does the compacting.
  const RoutineId id = alive ? ref.id : 0;
  if (m_running == 0) Compact();
  return id;
}

void Scheduler::Destroy(RoutineEntry& entry) {
  if (!entry.handle) return;
  // A routine that stops itself, directly or through StopOwner, lands here; Resume sees the flag
  // once the coroutine has suspended and destroys it then.
  if (entry.running) {
    entry.stopRequested = true;
    return;
  }
  entry.handle.destroy();
  entry.handle = {};
}

bool Scheduler::Resume(RoutineEntry& entry) {
  Routine::Handle handle = entry.handle;
  handle.promise().wait.kind = RoutineWait::Kind::None;
  entry.running = true;
  handle.resume();
  entry.running = false;
  // The promise stored whatever escaped the body. The coroutine is then at its final suspend
  // point, so done() holds below and the handle is destroyed after logging.
  if (handle.promise().error) {
    try {
      std::rethrow_exception(std::exchange(handle.promise().error, nullptr));
    } catch (const std::exception& e) {
      m_log.Errorf("Routine {} ended by an exception: {}", entry.name, e.what());
    } catch (...) {
      m_log.Errorf("Routine {} ended by an exception", entry.name);
    }
  }
  if (entry.stopRequested || handle.done()) {
    handle.destroy();
    entry.handle = {};
    return false;
  }
  return true;
}

void Scheduler::Stop(RoutineId id) {
  for (auto& entry : m_routines) {
    if (entry->id == id) Destroy(*entry);
  }
  if (m_running == 0) Compact();
}

void Scheduler::StopNamed(Owner owner, std::string_view name) {
  for (auto& entry : m_routines) {
    // Entries already marked are passed over, so a second call with the same name reaches the next
    // routine.
    if (entry->owner == owner && entry->handle && !entry->stopRequested && entry->name == name) {
      Destroy(*entry);
      break;
    }
  }
  if (m_running == 0) Compact();
}

bool Scheduler::IsRunning(RoutineId id) const {
  return std::any_of(m_routines.begin(), m_routines.end(),
                     [id](const auto& e) { return e->id == id && e->handle && !e->stopRequested; });
}

Scheduler::InvokeId Scheduler::Invoke(Owner owner, std::function<void()> call, double delay, double period,
                                      std::string name) {
  const InvokeId id = m_nextId++;
  m_invokes.push_back(InvokeEntry{id, owner, std::move(call), m_time.GameTime() + std::max(delay, 0.0),
                                  period, std::move(name), false});
  return id;
}

void Scheduler::CancelInvoke(InvokeId id) {
  // Marking is enough: RunDue skips cancelled entries, and erasing here would shift the ones it is
  // walking by index.
  for (auto& entry : m_invokes) {
    if (entry.id == id) entry.cancelled = true;
  }
  if (m_running == 0) Compact();
}

void Scheduler::CancelInvokes(Owner owner, std::string_view name) {
  for (auto& entry : m_invokes) {
    // An empty name matches all calls of the owner.
    if (entry.owner == owner && (name.empty() || entry.name == name)) entry.cancelled = true;
  }
  if (m_running == 0) Compact();
}

bool Scheduler::IsInvoking(Owner owner, std::string_view name) const {
  return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const InvokeEntry& e) {
    return !e.cancelled && e.owner == owner && (name.empty() || e.name == name);
  });
}

void Scheduler::StopRoutines(Owner owner) {
  for (auto& entry : m_routines) {
    if (entry->owner == owner) Destroy(*entry);
  }
  if (m_running == 0) Compact();
}

void Scheduler::StopOwner(Owner owner) {
  for (auto& entry : m_routines) {
    if (entry->owner == owner) Destroy(*entry);
  }
  for (auto& entry : m_invokes) {
    if (entry.owner == owner) entry.cancelled = true;
  }
  if (m_running == 0) Compact();
}

bool Scheduler::IsDue(const RoutineWait& wait) const {
  const std::uint64_t frame = m_time.FrameCount();
  switch (wait.kind) {
    case RoutineWait::Kind::Seconds:
      // The frame test keeps a zero wait from ending in the frame it began. Suspended in frame 7
      // at game time 3.0 with 0 seconds, it is due in frame 8 even if a time scale of 0 holds the
      // clock at 3.0.
      return frame > wait.suspendFrame && m_time.GameTime() + kEpsilon >= wait.resumeAt;
    case RoutineWait::Kind::NextFrame:
      return frame > wait.suspendFrame;
    case RoutineWait::Kind::Until:
      // The condition is not evaluated in the frame of suspension; an empty function counts as
      // fulfilled.
      return frame > wait.suspendFrame && (!wait.until || wait.until());
    // RunEndOfFrame picks these up by kind, so RunDue must not.
    case RoutineWait::Kind::EndOfFrame:
    case RoutineWait::Kind::None:
      return false;
  }
  return false;
}

void Scheduler::RunDue() {
  ++m_running;
  // Entries added while walking (new routines, new calls) wait for a later frame.
  const std::size_t routineCount = m_routines.size();
  for (std::size_t i = 0; i < routineCount; ++i) {
    RoutineEntry& entry = *m_routines[i];
    if (!entry.handle || entry.stopRequested || !IsDue(entry.handle.promise().wait)) continue;
    Resume(entry);
  }
  // Counted after the routines ran, so an undelayed call added by one of them is made in this same
  // pass; a call added by another call is not.
  const std::size_t invokeCount = m_invokes.size();
  const double now = m_time.GameTime();
  for (std::size_t i = 0; i < invokeCount; ++i) {
    if (m_invokes[i].cancelled || now + kEpsilon < m_invokes[i].nextAt) continue;
    // Updated before the call, so a cancellation made inside it stays in force. The next time
    // builds on the due time, not on now, which avoids drift: due at 0.1 with period 0.1 and now
    // at 0.35, it runs once, moves to 0.2 and is due again next frame.
    if (m_invokes[i].period > 0.0) {
      m_invokes[i].nextAt += m_invokes[i].period;
    } else {
      m_invokes[i].cancelled = true;
    }
    // Copied: the call may add entries and reallocate the vector.
    std::function<void()> call = m_invokes[i].call;
    call();
  }
  --m_running;
  Compact();
}

void Scheduler::RunEndOfFrame() {
  ++m_running;
  const std::size_t count = m_routines.size();
  // Each entry is visited once, so a routine that waits for the end of the frame again resumes in
  // the next frame.
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& entry = *m_routines[i];
    if (!entry.handle || entry.stopRequested ||
        entry.handle.promise().wait.kind != RoutineWait::Kind::EndOfFrame) {
      continue;
    }
    Resume(entry);
  }
  --m_running;
  Compact();
}

// Call only while no walk is under way, because erasing shifts the indexes. A routine marked while
// running keeps its handle, and so its entry, until Resume destroys it.
void Scheduler::Compact() {
  std::erase_if(m_routines, [](const auto& e) { return !e->handle; });
  std::erase_if(m_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

std::size_t Scheduler::RoutineCount() const {
  return static_cast<std::size_t>(std::count_if(
      m_routines.begin(), m_routines.end(), [](const auto& e) { return e->handle && !e->stopRequested; }));
}

}  // namespace engine
