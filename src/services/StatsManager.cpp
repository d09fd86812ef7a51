/*
 * Reads and writes two lasting counters in the data store, and forwards scores and board requests
 * to the Android bridge. The two halves are independent: ReportScore leaves the stored high score
 * alone, so a caller that wants both must call both.
 */
#include "services/StatsManager.h"

#include <cassert>
#include <limits>

#include "core/DataManager.h"
#include "engine/scene/Scene.h"
#include "services/AndroidStatsManager.h"

namespace brikora {

// Counts: never negative.
int StatsManager::HighScore() const {
  return Context().data->GetCheckedInt(kHighScoreKey, 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}
// Written as given; the range from 0 up is applied on reading.
void StatsManager::SetHighScore(int value) { Context().data->SetInt(kHighScoreKey, value); }
int StatsManager::GamesPlayedCount() const {
  return Context().data->GetCheckedInt(kGamesPlayedCountKey, 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}
void StatsManager::SetGamesPlayedCount(int value) { Context().data->SetInt(kGamesPlayedCountKey, value); }

AndroidStatsManager& StatsManager::Bridge() {
  // The assert is gone in builds with NDEBUG, so the bridge must be set before the first forwarded
  // call.
  assert(androidStatsManager != nullptr && "the scene builder sets the Android bridge");
  return *androidStatsManager;
}

void StatsManager::ReportScore(int score, LeaderBoardType type) { Bridge().ReportScore(score, type); }

void StatsManager::ShowLeaderBoards() { Bridge().ShowLeaderBoards(); }

void StatsManager::ShowAchievements() { Bridge().ShowAchievements(); }

}  // namespace brikora
