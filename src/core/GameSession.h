#pragma once

#include "core/GameContext.h"

namespace brikora {

// The game's trips to the background and its end: going to the background freezes the last-play
// time and, after the first 5 s of the run, moves the earned money into the economy record,
// saves the brick field and reschedules the reminders; coming back after more than 5 s of play,
// with the idle-earnings screen closed, counts idle money and offers it on that screen; quitting
// saves as leaving does, whatever the run's length.
class GameSession : public GameComponent {
 public:
  static constexpr double kMinimumRunSeconds = 5.0;

  explicit GameSession(const GameContext& context) : GameComponent(context) {}

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Moves the earned money into the record, saves the field and reschedules the reminders.
  void SaveForAbsence();
};

}  // namespace brikora
