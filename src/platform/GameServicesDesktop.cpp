#include "platform/GameServicesDesktop.h"

#include <utility>

#include "engine/log/Log.h"

namespace platform {
namespace {

constexpr const char* kNoBoard = "-";

std::string BestText(const Leaderboard& board) {
  const auto best = board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global);
  return best ? std::to_string(*best) : std::string("no score");
}

}  // namespace

DesktopGameServices::DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds,
                                         const Options& options)
    : m_log(log), m_options(options) {
  for (std::string& id : leaderboardIds) {
    if (id.empty() || id == kNoBoard || FindBoard(id) != nullptr) continue;
    m_boards.emplace_back(std::move(id));
  }
}

void DesktopGameServices::Connect() {
  m_log.Info("Game services (desktop): connecting");
  m_state = GameServiceConnectionState::Connecting;
  m_connectPending = true;
}

void DesktopGameServices::LoadAchievements() {
  m_log.Info("Game services (desktop): loading achievements");
  ++m_achievementLoadsPending;
}

void DesktopGameServices::LoadLeaderboards() {
  m_log.Info("Game services (desktop): loading leaderboards");
  ++m_leaderboardLoadsPending;
}

void DesktopGameServices::BeginFrame(engine::Scene& /*scene*/) {
  // Taken before raising: a handler may ask for more, which waits for the next frame.
  const bool connect = std::exchange(m_connectPending, false);
  const int achievementLoads = std::exchange(m_achievementLoadsPending, 0);
  const int leaderboardLoads = std::exchange(m_leaderboardLoadsPending, 0);
  if (connect) {
    if (m_options.available) {
      m_state = GameServiceConnectionState::Connected;
      m_log.Info("Game services (desktop): connected to the local stand-in");
      RaiseConnectionResult(ConnectionResult{.isSuccess = true, .code = ConnectionResultCode::SUCCESS});
    } else {
      m_state = GameServiceConnectionState::Disconnected;
      m_log.Info("Game services (desktop): no game service on this desktop");
      RaiseConnectionResult(
          ConnectionResult{.isSuccess = false, .code = ConnectionResultCode::SERVICE_MISSING});
    }
  }
  const bool connected = m_state == GameServiceConnectionState::Connected;
  const LoadResult result{.isSuccess = connected, .message = connected ? "" : "Not connected"};
  for (int i = 0; i < achievementLoads; ++i) {
    if (connected) m_achievementsLoaded = true;
    RaiseAchievementsLoaded(result);
  }
  for (int i = 0; i < leaderboardLoads; ++i) {
    if (connected) m_leaderboardsLoaded = true;
    RaiseLeaderboardsLoaded(result);
  }
}

Leaderboard* DesktopGameServices::FindBoard(std::string_view leaderboardId) {
  for (Leaderboard& board : m_boards) {
    if (board.Id() == leaderboardId) return &board;
  }
  return nullptr;
}

const Leaderboard* DesktopGameServices::GetLeaderboard(std::string_view leaderboardId) const {
  if (!m_leaderboardsLoaded) return nullptr;
  for (const Leaderboard& board : m_boards) {
    if (board.Id() == leaderboardId) return &board;
  }
  return nullptr;
}

void DesktopGameServices::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Infof("Game services (desktop): score {} for leaderboard {} dropped: not connected", score,
                leaderboardId);
    return;
  }
  Leaderboard* board = FindBoard(leaderboardId);
  if (board == nullptr) {
    m_log.Infof("Game services (desktop): score {} for unknown leaderboard {} dropped", score, leaderboardId);
    return;
  }
  board->KeepBest(score);
  m_log.Infof("Game services (desktop): score {} submitted to leaderboard {} (best {})", score, leaderboardId,
              BestText(*board));
}

void DesktopGameServices::ShowLeaderBoardsUI() {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Info("Game services (desktop): leaderboards asked for while not connected");
    return;
  }
  if (m_boards.empty()) {
    m_log.Info("Game services (desktop): no leaderboards");
    return;
  }
  for (const Leaderboard& board : m_boards) {
    m_log.Infof("Game services (desktop): leaderboard {}: best {}", board.Id(), BestText(board));
  }
}

void DesktopGameServices::ShowAchievementsUI() {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Info("Game services (desktop): achievements asked for while not connected");
    return;
  }
  m_log.Infof("Game services (desktop): {} achievements", m_options.achievementCount);
}

}  // namespace platform
