/*
 * Names connection results, stores a player's leaderboard scores and plays the part of a game
 * service whose answers are set in advance. Requests are counted and then answered at once or held
 * until the matching Complete call. Boards and achievement counts exist twice: the values being
 * set up, and the copy that a successful load makes visible. State is updated before a result is
 * raised, so handlers read the new values.
 */
#include "platform/GameServices.h"

#include <algorithm>

namespace platform {

std::string ToString(ConnectionResultCode code) {
  switch (code) {
    case ConnectionResultCode::SUCCESS:
      return "SUCCESS";
    case ConnectionResultCode::SERVICE_MISSING:
      return "SERVICE_MISSING";
    case ConnectionResultCode::SERVICE_VERSION_UPDATE_REQUIRED:
      return "SERVICE_VERSION_UPDATE_REQUIRED";
    case ConnectionResultCode::SERVICE_DISABLED:
      return "SERVICE_DISABLED";
    case ConnectionResultCode::SIGN_IN_REQUIRED:
      return "SIGN_IN_REQUIRED";
    case ConnectionResultCode::INVALID_ACCOUNT:
      return "INVALID_ACCOUNT";
    case ConnectionResultCode::RESOLUTION_REQUIRED:
      return "RESOLUTION_REQUIRED";
    case ConnectionResultCode::NETWORK_ERROR:
      return "NETWORK_ERROR";
    case ConnectionResultCode::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case ConnectionResultCode::SERVICE_INVALID:
      return "SERVICE_INVALID";
    case ConnectionResultCode::DEVELOPER_ERROR:
      return "DEVELOPER_ERROR";
    case ConnectionResultCode::LICENSE_CHECK_FAILED:
      return "LICENSE_CHECK_FAILED";
    case ConnectionResultCode::CANCELED:
      return "CANCELED";
    case ConnectionResultCode::TIMEOUT:
      return "TIMEOUT";
    case ConnectionResultCode::INTERRUPTED:
      return "INTERRUPTED";
    case ConnectionResultCode::API_UNAVAILABLE:
      return "API_UNAVAILABLE";
    case ConnectionResultCode::SIGN_IN_FAILED:
      return "SIGN_IN_FAILED";
    case ConnectionResultCode::SERVICE_UPDATING:
      return "SERVICE_UPDATING";
    case ConnectionResultCode::SERVICE_MISSING_PERMISSION:
      return "SERVICE_MISSING_PERMISSION";
    case ConnectionResultCode::RESTRICTED_PROFILE:
      return "RESTRICTED_PROFILE";
  }
  // Keeps the number of a code that has no name here: an unlisted 999 reads UNKNOWN_999.
  return "UNKNOWN_" + std::to_string(static_cast<std::int32_t>(code));
}

// Maps three spans and two collections to slots 0 to 5: span 1 with collection 1 gives 3. Values
// outside the enums are clamped, so span 7 with collection 0 lands in slot 4 and not past the
// array.
std::size_t Leaderboard::Slot(LeaderboardTimeSpan span, LeaderboardCollection collection) {
  const auto spanIndex = static_cast<std::size_t>(std::clamp(static_cast<std::int32_t>(span), 0, 2));
  const auto collectionIndex =
      static_cast<std::size_t>(std::clamp(static_cast<std::int32_t>(collection), 0, 1));
  return spanIndex * 2 + collectionIndex;
}

std::optional<std::int64_t> Leaderboard::GetCurrentPlayerScore(LeaderboardTimeSpan span,
                                                               LeaderboardCollection collection) const {
  return m_scores[Slot(span, collection)];
}

void Leaderboard::SetCurrentPlayerScore(LeaderboardTimeSpan span, LeaderboardCollection collection,
                                        std::optional<std::int64_t> score) {
  m_scores[Slot(span, collection)] = score;
}

void Leaderboard::KeepBest(std::int64_t score) {
  for (auto& held : m_scores) {
    // Every span and collection is treated alike: an empty slot takes the score, and a held 50
    // stays when 40 arrives.
    if (!held || *held < score) held = score;
  }
}

void FakeGameServices::Connect() {
  ++m_connectCount;
  m_state = GameServiceConnectionState::Connecting;
  // With no answer set, the state stays Connecting until CompleteConnection is called.
  if (m_connectAnswer) CompleteConnection(*m_connectAnswer, m_connectFailureCode);
}

// Takes effect at the next Connect; a connection already waiting is not completed by it.
void FakeGameServices::SetConnectAnswer(std::optional<bool> success, ConnectionResultCode failureCode) {
  m_connectAnswer = success;
  m_connectFailureCode = failureCode;
}

void FakeGameServices::CompleteConnection(bool success, ConnectionResultCode code) {
  m_state = success ? GameServiceConnectionState::Connected : GameServiceConnectionState::Disconnected;
  // A success reports SUCCESS whatever code was passed; the code counts only for a failure.
  RaiseConnectionResult(
      ConnectionResult{.isSuccess = success, .code = success ? ConnectionResultCode::SUCCESS : code});
}

void FakeGameServices::LoadAchievements() {
  ++m_achievementsLoadCount;
  if (m_holdLoads) {
    // Held requests are counted, not merged, so each gets its own answer later.
    ++m_heldAchievementLoads;
    return;
  }
  AnswerAchievements();
}

void FakeGameServices::LoadLeaderboards() {
  ++m_leaderboardsLoadCount;
  if (m_holdLoads) {
    ++m_heldLeaderboardLoads;
    return;
  }
  AnswerLeaderboards();
}

// Gives one answer for each held load, achievements before leaderboards. The results in force now
// are used, not those from the time of the request, and later loads are still held if holding is
// on.
void FakeGameServices::CompleteLoads() {
  for (; m_heldAchievementLoads > 0; --m_heldAchievementLoads) AnswerAchievements();
  for (; m_heldLeaderboardLoads > 0; --m_heldLeaderboardLoads) AnswerLeaderboards();
}

void FakeGameServices::AnswerAchievements() {
  // A failed load leaves the count from the last successful one in place.
  if (m_achievementsResult.isSuccess) m_loadedAchievementCount = m_achievementCount;
  RaiseAchievementsLoaded(m_achievementsResult);
}

void FakeGameServices::AnswerLeaderboards() {
  // Copies the whole list, so later changes to m_boards stay invisible until another load
  // succeeds. Pointers obtained from GetLeaderboard must not be used across this assignment.
  if (m_leaderboardsResult.isSuccess) m_loadedBoards = m_boards;
  RaiseLeaderboardsLoaded(m_leaderboardsResult);
}

const Leaderboard* FakeGameServices::GetLeaderboard(std::string_view leaderboardId) const {
  // Searches the loaded copy only: a board that was set up but not yet loaded gives null.
  for (const Leaderboard& board : m_loadedBoards) {
    if (board.Id() == leaderboardId) return &board;
  }
  return nullptr;
}

void FakeGameServices::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  // Only records the submission, with its own copy of the id; no board's score changes.
  m_submissions.push_back(Submission{.leaderboardId = std::string(leaderboardId), .score = score});
}

void FakeGameServices::SetBoard(const std::string& leaderboardId,
                                std::optional<std::int64_t> allTimeGlobalScore) {
  // Replaces the board rather than editing it, so ids stay unique and scores in its other slots
  // are dropped.
  RemoveBoard(leaderboardId);
  Leaderboard& board = m_boards.emplace_back(leaderboardId);
  board.SetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global,
                              allTimeGlobalScore);
}

void FakeGameServices::RemoveBoard(std::string_view leaderboardId) {
  // An unknown id changes nothing. A board that is already loaded can still be found until the
  // next successful load.
  std::erase_if(m_boards, [leaderboardId](const Leaderboard& board) { return board.Id() == leaderboardId; });
}

}  // namespace platform
