#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "economy/BigInteger.h"
#include "platform/DateTime.h"
#include "sim/AbsenceSchedule.h"
#include "sim/SimRow.h"

namespace brikora::sim {

// A simulation that cannot go on: the game refused a press, the store cannot be used.
class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SessionOptions {
  std::string policy = "greedy";
  int tapsPerSecond = 5;
  std::uint64_t seed = 1;
  long long seconds = 3600;  // of the device's clock, absences included
  std::string dataDir;       // the game's data folder: empty for a new game, or a copy of a saved one
  std::string assetDir;
  // Where the device's clock starts. None: at the saved game's last play (so no idle money is
  // due at the start), or at kDefaultStart for a new game.
  std::optional<platform::DateTime> clockStart;
  AbsenceSchedule absences;
  // When set, the driver script of the run is written here: the same presses at the same
  // frames, for `brikora --headless --script` to play again (its first lines say how).
  std::string recordPath;
};

// Monday 6 January 2025, 08:00 local time.
platform::DateTime DefaultStart();

struct SessionSummary {
  std::string policy;
  int level = 0;
  BigInteger bank;
  BigInteger moneyPerMinute;  // in the last minute played
  int ballsOwned = 0;
  long long playedSeconds = 0;  // game time that ran (absences run no frames)
};

// One policy playing the real game scene, headless, for the run's length: the scene the game
// builds, pressed through the automation driver's commands (the HUD's own handlers), with
// absences as the application going to the background while the device clock moves on.
// GameManager::Current is process-wide: one session a process at a time.
class SimSession {
 public:
  using RowSink = std::function<void(const SimRow&)>;
  // Seconds of the run done so far; called a few times a wall second at most.
  using ProgressSink = std::function<void(long long secondsDone)>;

  explicit SimSession(SessionOptions options) : m_options(std::move(options)) {}

  // Plays the whole run, giving a row at every minute of the device's clock while the game is
  // open (the first once the play button has taken the player to the field). Throws SimError when it cannot
  // go on.
  SessionSummary Run(const RowSink& rows, const ProgressSink& progress);

 private:
  SessionOptions m_options;
};

}  // namespace brikora::sim
