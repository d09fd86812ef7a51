#pragma once

#include <string>
#include <vector>

#include "platform/GameServices.h"

namespace engine {
class Log;
class Scene;
}  // namespace engine

namespace platform {

// A desktop has no game service; this stands in for one with the boards it is given, held in
// memory for the run. It keeps the game's rules intact: a connection attempt succeeds on the
// next frame (as a phone's answers come later), loads answer on the frame after they are asked
// for, a submitted score stays on its board as the player's best, and the service's screens are
// log lines listing the boards. Since the boards start empty at every run, the game's own high
// score is never overwritten by them; and the offline path can be tried with `available` off,
// when every attempt fails with SERVICE_MISSING. Every call writes a log line.
class DesktopGameServices final : public GameServices {
 public:
  struct Options {
    bool available = true;
    int achievementCount = 0;
  };

  // Board identifiers "-" or empty stand for "no board" and are not hosted.
  DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds)
      : DesktopGameServices(log, std::move(leaderboardIds), Options{}) {}
  DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds, const Options& options);

  void Connect() override;
  GameServiceConnectionState GetConnectionState() const override { return m_state; }
  void LoadAchievements() override;
  void LoadLeaderboards() override;
  int AchievementCount() const override { return m_achievementsLoaded ? m_options.achievementCount : 0; }
  const Leaderboard* GetLeaderboard(std::string_view leaderboardId) const override;
  void SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
  void ShowLeaderBoardsUI() override;
  void ShowAchievementsUI() override;

  // Answers what was asked for before this frame.
  void BeginFrame(engine::Scene& scene) override;

 private:
  Leaderboard* FindBoard(std::string_view leaderboardId);

  engine::Log& m_log;
  Options m_options;
  std::vector<Leaderboard> m_boards;
  GameServiceConnectionState m_state = GameServiceConnectionState::Disconnected;
  bool m_connectPending = false;
  int m_achievementLoadsPending = 0;
  int m_leaderboardLoadsPending = 0;
  bool m_achievementsLoaded = false;
  bool m_leaderboardsLoaded = false;
};

}  // namespace platform
