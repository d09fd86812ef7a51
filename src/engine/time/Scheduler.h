#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

class Log;
class Time;

// Runs the routines and the delayed and repeating calls of one scene, all in game time.
// Every entry has an owner (a component); StopOwner ends everything that owner started.
class Scheduler {
 public:
  using Owner = const void*;
  using RoutineId = std::uint64_t;
  using InvokeId = std::uint64_t;

  Scheduler(const Time& time, Log& log) : m_time(time), m_log(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. Returns 0 when it finished without waiting.
  RoutineId Start(Owner owner, Routine routine, std::string name = {});
  void Stop(RoutineId id);
  // Stops the first routine of the owner with that name.
  void StopNamed(Owner owner, std::string_view name);
  bool IsRunning(RoutineId id) const;

  // A call after `delay` seconds of game time; with period > 0 it repeats every period.
  InvokeId Invoke(Owner owner, std::function<void()> call, double delay, double period = 0.0,
                  std::string name = {});
  void CancelInvoke(InvokeId id);
  void CancelInvokes(Owner owner, std::string_view name = {});
  bool IsInvoking(Owner owner, std::string_view name = {}) const;

  // Routines of the owner only; its calls go on.
  void StopRoutines(Owner owner);
  // Routines and calls of the owner.
  void StopOwner(Owner owner);

  // Frame phases.
  void RunDue();         // routines whose wait is over, delayed and repeating calls
  void RunEndOfFrame();  // routines waiting for the end of the frame

  std::size_t RoutineCount() const;

  double GameTime() const;
  std::uint64_t Frame() const;

 private:
  struct RoutineEntry {
    RoutineId id = 0;
    Owner owner = nullptr;
    Routine::Handle handle;
    std::string name;
    bool running = false;        // inside resume(): destroying it now would be undefined
    bool stopRequested = false;  // destroy once it suspends
  };
  struct InvokeEntry {
    InvokeId id = 0;
    Owner owner = nullptr;
    std::function<void()> call;
    double nextAt = 0.0;
    double period = 0.0;
    std::string name;
    bool cancelled = false;
  };

  bool IsDue(const RoutineWait& wait) const;
  // Resumes the routine; returns false when it has finished (it is destroyed then).
  bool Resume(RoutineEntry& entry);
  void Destroy(RoutineEntry& entry);
  void Compact();

  const Time& m_time;
  Log& m_log;
  std::vector<std::unique_ptr<RoutineEntry>> m_routines;  // stable addresses while resuming
  std::vector<InvokeEntry> m_invokes;
  std::uint64_t m_nextId = 1;
  int m_running = 0;  // > 0 while entries are walked: removal only marks them
};

}  // namespace engine
