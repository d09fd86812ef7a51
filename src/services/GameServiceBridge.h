#pragma once

#include <cstdint>
#include <string>

#include "core/GameContext.h"
#include "services/LeaderBoardType.h"

namespace platform {
class GameServices;
}

namespace brikora {

// What the phone bridges share: the local high score kept in line with the endless board, and
// scores sent to the board of their type while the bridge may submit. The service is the scene
// service platform::GameServices, which every game scene has.
class GameServiceBridge : public GameComponent {
 public:
  explicit GameServiceBridge(const GameContext& context) : GameComponent(context) {}

  // "-" (or empty) is no board: submissions to it reach nothing.
  static constexpr const char* kNoBoard = "-";

  // Brings the local high score and the board's score into line: the better board score is
  // adopted, a better local one is reported.
  void SyncScore(int gPlayScore, const std::string& leaderboardID);
  // Endless raises the local high score; each type is submitted to its board when the bridge
  // may submit, otherwise dropped. Any other type does nothing.
  void ReportScore(int score, LeaderBoardType type);
  // The service's own screens, whether connected or not.
  void ShowLeaderBoards();
  void ShowAchievements();

 protected:
  virtual const std::string& EndlessBoardId() const = 0;
  virtual const std::string& LevelsBoardId() const = 0;
  virtual bool CanSubmit() const = 0;

  // The "highScore" preference (never negative).
  int ReadHighScore() const;
  void WriteHighScore(int value);

  platform::GameServices& Service() const;
  // The player's all-time global score on the board as a 32-bit integer, when the service has
  // the board and the player a score that fits; every other outcome is a log line or nothing.
  bool BoardScore(const std::string& leaderboardID, int& score) const;
};

}  // namespace brikora
