#include "services/GameServiceBridge.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/GameServices.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

DataManager* Data() { return GameManager::Current != nullptr ? GameManager::Current->dataManager : nullptr; }

}  // namespace

int GameServiceBridge::ReadHighScore() const {
  DataManager* data = Data();
  return data != nullptr ? data->GetCheckedInt(StatsManager::kHighScoreKey, 0, 0,
                                               std::numeric_limits<int>::max(), GetScene().GetLog())
                         : 0;
}

void GameServiceBridge::WriteHighScore(int value) {
  if (DataManager* data = Data()) data->SetInt(StatsManager::kHighScoreKey, value);
}

platform::GameServices* GameServiceBridge::Service() const {
  auto* service = GetScene().FindService<platform::GameServices>();
  if (service == nullptr && !m_warnedNoService) {
    GetScene().GetLog().Warn("No game service: leaderboards and achievements are off");
    m_warnedNoService = true;
  }
  return service;
}

bool GameServiceBridge::BoardScore(const std::string& leaderboardID, int& score) const {
  const platform::GameServices* service = Service();
  if (service == nullptr) return false;
  const platform::Leaderboard* board = service->GetLeaderboard(leaderboardID);
  if (board == nullptr) return false;
  const auto held = board->GetCurrentPlayerScore(platform::LeaderboardTimeSpan::AllTime,
                                                 platform::LeaderboardCollection::Global);
  if (!held) return false;
  if (*held < std::numeric_limits<int>::min() || *held > std::numeric_limits<int>::max()) {
    GetScene().GetLog().Warnf("Leaderboard {} score {} does not fit a 32-bit integer: not synchronised",
                              leaderboardID, *held);
    return false;
  }
  score = static_cast<int>(*held);
  return true;
}

// Only the endless board is synchronised: the identifier names it for the log's sake.
void GameServiceBridge::SyncScore(int gPlayScore, const std::string& /*leaderboardID*/) {
  const int highScore = ReadHighScore();
  if (highScore < gPlayScore) {
    WriteHighScore(gPlayScore);
  } else if (gPlayScore < highScore) {
    ReportScore(highScore, LeaderBoardType::Endless);
  }
}

void GameServiceBridge::ReportScore(int score, LeaderBoardType type) {
  const std::string* board = nullptr;
  switch (type) {
    case LeaderBoardType::Endless:
      if (ReadHighScore() < score) WriteHighScore(score);
      board = &EndlessBoardId();
      break;
    case LeaderBoardType::Levels:
      board = &LevelsBoardId();
      break;
    default:
      return;
  }
  if (!CanSubmit()) return;
  if (platform::GameServices* service = Service()) service->SubmitScore(*board, score);
}

void GameServiceBridge::ShowLeaderBoards() {
  if (platform::GameServices* service = Service()) service->ShowLeaderBoardsUI();
}

void GameServiceBridge::ShowAchievements() {
  if (platform::GameServices* service = Service()) service->ShowAchievementsUI();
}

}  // namespace brikora
