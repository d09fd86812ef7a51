#pragma once

#include "core/GameContext.h"
#include "services/LeaderBoardType.h"

namespace brikora {

class AndroidStatsManager;
class IOSStatsManager;

// The player's lasting statistics (high score, games played) in the preference store, and the
// game's one door to the phone's game service. Every call goes to the Android bridge; the iOS
// bridge is wired alongside but takes none (an iOS build routes to it instead). Both references
// are set by the scene builder before the scene wakes.
class StatsManager : public GameComponent {
 public:
  explicit StatsManager(const GameContext& context) : GameComponent(context) {}

  static constexpr const char* kHighScoreKey = "highScore";
  static constexpr const char* kGamesPlayedCountKey = "gamesPlayedCount";

  AndroidStatsManager* androidStatsManager = nullptr;
  IOSStatsManager* iosStatsManager = nullptr;

  // The "highScore" preference: the best endless score, reported or adopted from the board.
  int HighScore() const;
  void SetHighScore(int value);
  // The "gamesPlayedCount" preference: endless throw-ball games finished.
  int GamesPlayedCount() const;
  void SetGamesPlayedCount(int value);

  void ReportScore(int score, LeaderBoardType type);
  void ShowLeaderBoards();
  void ShowAchievements();

 private:
  AndroidStatsManager& Bridge();
};

}  // namespace brikora
