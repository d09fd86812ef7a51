#pragma once

#include <cstdint>
#include <string>

#include "core/Settings.h"
#include "services/GameServiceBridge.h"

namespace platform {
struct ConnectionResult;
struct LoadResult;
}  // namespace platform

namespace brikora {

// The bridge to the Android game service. When created it subscribes its three handlers and
// connects; a successful connection loads the achievements, then the leaderboards, and the
// loaded endless board's score is brought into line with the local high score. Scores are
// submitted only while the service reports itself connected; nothing retries a failed
// connection, and a dropped score reaches the board through the next start's synchronisation.
class AndroidStatsManager : public GameServiceBridge {
 public:
  AndroidStatsManager(const GameContext& context, const Settings& settings)
      : GameServiceBridge(context),
        ENDLESS_LEADERBOARD_ID(settings.endlessLeaderboardId),
        LEVELS_LEADERBOARD_ID(settings.levelsLeaderboardId) {}

  std::string ENDLESS_LEADERBOARD_ID;
  std::string LEVELS_LEADERBOARD_ID;

  void Awake() override;
  void OnDestroy() override;

  void ActionConnectionResultReceived(const platform::ConnectionResult& result);
  // Handles the first load only: it unsubscribes itself.
  void OnAchievementsLoaded(const platform::LoadResult& result);
  // Stays subscribed: every successful load synchronises the endless board.
  void OnLeaderBoardsLoaded(const platform::LoadResult& result);

 protected:
  const std::string& EndlessBoardId() const override { return ENDLESS_LEADERBOARD_ID; }
  const std::string& LevelsBoardId() const override { return LEVELS_LEADERBOARD_ID; }
  bool CanSubmit() const override;

 private:
  void Unsubscribe();

  // The service subscribed to, to leave it no handler into a destroyed component.
  platform::GameServices* m_subscribed = nullptr;
  std::uint64_t m_connectionSubscription = 0;
  std::uint64_t m_achievementsSubscription = 0;
  std::uint64_t m_leaderboardsSubscription = 0;
};

}  // namespace brikora
