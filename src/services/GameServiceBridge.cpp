/*
 * Keeps the stored high score and the service's endless board in step. SyncScore compares the two
 * scores and carries the higher one to the other side, through ReportScore when the local one
 * leads. ReportScore updates the stored value before asking the derived class whether it may
 * submit, so a score made while disconnected still counts locally.
 */
#include "services/GameServiceBridge.h"

#include <limits>

#include "core/DataManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/GameServices.h"
#include "services/StatsManager.h"

namespace brikora {
int GameServiceBridge::ReadHighScore() const {
  return Context().data->GetCheckedInt(StatsManager::kHighScoreKey, 0, 0, std::numeric_limits<int>::max(),
                                       GetScene().GetLog());
}

void GameServiceBridge::WriteHighScore(int value) {
  Context().data->SetInt(StatsManager::kHighScoreKey, value);
}

platform::GameServices& GameServiceBridge::Service() const {
  return GetScene().Service<platform::GameServices>();
}

bool GameServiceBridge::BoardScore(const std::string& leaderboardID, int& score) const {
  const platform::Leaderboard* board = Service().GetLeaderboard(leaderboardID);
  if (board == nullptr) return false;
  const auto held = board->GetCurrentPlayerScore(platform::LeaderboardTimeSpan::AllTime,
                                                 platform::LeaderboardCollection::Global);
  if (!held) return false;
  // The range is tested before the cast, which would otherwise change the value: 3000000000 is
  // logged and refused with the caller's score untouched, while 1200 passes.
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
  // Local 500 against board 800 stores 800; local 800 against board 500 reports 800; equal scores
  // do nothing.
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
      // When SyncScore calls, the score equals the stored one and nothing is rewritten.
      if (ReadHighScore() < score) WriteHighScore(score);
      board = &EndlessBoardId();
      break;
    case LeaderBoardType::Levels:
      board = &LevelsBoardId();
      break;
    default:
      // Leaving here keeps the null board from being dereferenced below.
      return;
  }
  if (!CanSubmit()) return;
  Service().SubmitScore(*board, score);
}

void GameServiceBridge::ShowLeaderBoards() { Service().ShowLeaderBoardsUI(); }

void GameServiceBridge::ShowAchievements() { Service().ShowAchievementsUI(); }

}  // namespace brikora
