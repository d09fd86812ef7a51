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

// The bridge to the iOS game service, over the same platform::GameServices: sign-in is the
// connection, the board information load is the leaderboards load. It starts nothing when
// created; an iOS build calls SignIn and routes StatsManager here. Scores are submitted only
// once the endless board's information has loaded.
class IOSStatsManager : public GameServiceBridge {
 public:
  IOSStatsManager(const GameContext& context, const Settings& settings)
      : GameServiceBridge(context),
        ENDLESS_LEADERBOARD_ID(settings.iosEndlessLeaderboardId),
        LEVELS_LEADERBOARD_ID(settings.iosLevelsLeaderboardId) {}

  std::string ENDLESS_LEADERBOARD_ID;
  std::string LEVELS_LEADERBOARD_ID;

  bool leaderboardConnected = false;
  bool achievementsConnected = false;

  // Subscribes the three handlers and starts the sign-in.
  void SignIn();
  void OnDestroy() override;

  // The first two handle one event each: they unsubscribe themselves.
  void OnAuthFinished(const platform::ConnectionResult& result);
  void OnAchievementsLoaded(const platform::LoadResult& result);
  void OnLeaderboardInfoLoaded(const platform::LoadResult& result);

 protected:
  const std::string& EndlessBoardId() const override { return ENDLESS_LEADERBOARD_ID; }
  const std::string& LevelsBoardId() const override { return LEVELS_LEADERBOARD_ID; }
  bool CanSubmit() const override { return leaderboardConnected; }

 private:
  void Unsubscribe();
  // The subscribed service when it is still the scene's; null otherwise.
  platform::GameServices* Subscribed() const;

  platform::GameServices* m_subscribed = nullptr;
  std::uint64_t m_authSubscription = 0;
  std::uint64_t m_achievementsSubscription = 0;
  std::uint64_t m_leaderboardSubscription = 0;
};

}  // namespace brikora
