#include "services/StatsManager.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "services/AndroidStatsManager.h"

namespace brikora {
namespace {

DataManager* Data() { return GameManager::Current != nullptr ? GameManager::Current->dataManager : nullptr; }

// A count: never negative.
int ReadCount(const char* key, engine::Log& log) {
  DataManager* data = Data();
  return data != nullptr ? data->GetCheckedInt(key, 0, 0, std::numeric_limits<int>::max(), log) : 0;
}

void WriteInt(const char* key, int value) {
  if (DataManager* data = Data()) data->SetInt(key, value);
}

}  // namespace

int StatsManager::HighScore() const { return ReadCount(kHighScoreKey, GetScene().GetLog()); }
void StatsManager::SetHighScore(int value) { WriteInt(kHighScoreKey, value); }
int StatsManager::GamesPlayedCount() const { return ReadCount(kGamesPlayedCountKey, GetScene().GetLog()); }
void StatsManager::SetGamesPlayedCount(int value) { WriteInt(kGamesPlayedCountKey, value); }

AndroidStatsManager* StatsManager::Bridge() {
  if (androidStatsManager == nullptr && !m_warnedNoBridge) {
    GetScene().GetLog().Warn("No game-service bridge: scores and leaderboards are off");
    m_warnedNoBridge = true;
  }
  return androidStatsManager;
}

void StatsManager::ReportScore(int score, LeaderBoardType type) {
  if (AndroidStatsManager* bridge = Bridge()) bridge->ReportScore(score, type);
}

void StatsManager::ShowLeaderBoards() {
  if (AndroidStatsManager* bridge = Bridge()) bridge->ShowLeaderBoards();
}

void StatsManager::ShowAchievements() {
  if (AndroidStatsManager* bridge = Bridge()) bridge->ShowAchievements();
}

}  // namespace brikora
