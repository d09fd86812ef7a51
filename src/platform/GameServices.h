#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace platform {

// Where the game service's connection stands; the numbers are the service's own.
enum class GameServiceConnectionState : std::int32_t {
  Unconfigured = 0,
  Disconnected = 1,
  Connecting = 2,
  Connected = 3,
};

// The service's published connection result codes.
enum class ConnectionResultCode : std::int32_t {
  SUCCESS = 0,
  SERVICE_MISSING = 1,
  SERVICE_VERSION_UPDATE_REQUIRED = 2,
  SERVICE_DISABLED = 3,
  SIGN_IN_REQUIRED = 4,
  INVALID_ACCOUNT = 5,
  RESOLUTION_REQUIRED = 6,
  NETWORK_ERROR = 7,
  INTERNAL_ERROR = 8,
  SERVICE_INVALID = 9,
  DEVELOPER_ERROR = 10,
  LICENSE_CHECK_FAILED = 11,
  CANCELED = 13,
  TIMEOUT = 14,
  INTERRUPTED = 15,
  API_UNAVAILABLE = 16,
  SIGN_IN_FAILED = 17,
  SERVICE_UPDATING = 18,
  SERVICE_MISSING_PERMISSION = 19,
  RESTRICTED_PROFILE = 20,
};

// The code's name ("SIGN_IN_REQUIRED"); "UNKNOWN_<n>" for a number the list does not hold.
std::string ToString(ConnectionResultCode code);

struct ConnectionResult {
  bool isSuccess = false;
  ConnectionResultCode code = ConnectionResultCode::INTERNAL_ERROR;
};

// The end of a load of achievements or leaderboards; the message is set on failure.
struct LoadResult {
  bool isSuccess = false;
  std::string message;
};

enum class LeaderboardTimeSpan : std::int32_t { Daily = 0, Weekly = 1, AllTime = 2 };
enum class LeaderboardCollection : std::int32_t { Global = 0, Social = 1 };

// One board as the service loaded it, with the current player's scores on it.
class Leaderboard {
 public:
  explicit Leaderboard(std::string id) : m_id(std::move(id)) {}

  const std::string& Id() const { return m_id; }
  // None when the player has never scored here in that span and collection.
  std::optional<std::int64_t> GetCurrentPlayerScore(LeaderboardTimeSpan span,
                                                    LeaderboardCollection collection) const;
  void SetCurrentPlayerScore(LeaderboardTimeSpan span, LeaderboardCollection collection,
                             std::optional<std::int64_t> score);
  // Keeps the better of the held score and `score` in every span and collection, as a board
  // keeps a player's best.
  void KeepBest(std::int64_t score);

 private:
  static std::size_t Slot(LeaderboardTimeSpan span, LeaderboardCollection collection);

  std::string m_id;
  std::array<std::optional<std::int64_t>, 6> m_scores{};
};

// Handlers of one service event. A handler may unsubscribe itself, or others, while it runs;
// one unsubscribed during a raise is not called after that.
template <class Arg>
class GameServiceEvent {
 public:
  using Handler = std::function<void(const Arg&)>;
  using SubscriptionId = std::uint64_t;

  SubscriptionId Subscribe(Handler handler) {
    const SubscriptionId id = ++m_lastId;
    m_handlers.emplace_back(id, std::move(handler));
    return id;
  }
  void Unsubscribe(SubscriptionId id) {
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
  }
  std::size_t SubscriberCount() const { return m_handlers.size(); }

  void Raise(const Arg& arg) const {
    const auto snapshot = m_handlers;
    for (const auto& [id, handler] : snapshot) {
      if (!IsSubscribed(id)) continue;
      if (handler) handler(arg);
    }
  }

 private:
  bool IsSubscribed(SubscriptionId id) const {
    for (const auto& entry : m_handlers) {
      if (entry.first == id) return true;
    }
    return false;
  }

  std::vector<std::pair<SubscriptionId, Handler>> m_handlers;
  SubscriptionId m_lastId = 0;
};

// The phone's game service: sign-in, leaderboards and achievements. A scene service:
// scene.FindService<platform::GameServices>(). It takes part in the frame loop so that an
// implementation can deliver its results on a later frame, as a phone's service does.
//
// Connect and the two loads each end in one event. Events come on the main thread, from a
// frame or from inside the call that asked for them; a handler may call back into the service.
class GameServices : public engine::SceneSystem {
 public:
  using SubscriptionId = std::uint64_t;

  ~GameServices() override = default;

  // Starts a connection attempt; its outcome is one connection-result event.
  virtual void Connect() = 0;
  virtual GameServiceConnectionState GetConnectionState() const = 0;
  // Each load ends in one achievements-loaded or leaderboards-loaded event.
  virtual void LoadAchievements() = 0;
  virtual void LoadLeaderboards() = 0;
  // Achievements of the last successful load.
  virtual int AchievementCount() const = 0;
  // A board of the last successful load; null when the service has no such board.
  virtual const Leaderboard* GetLeaderboard(std::string_view leaderboardId) const = 0;
  // Fire and forget: nothing reports whether the score arrived.
  virtual void SubmitScore(std::string_view leaderboardId, std::int64_t score) = 0;
  // The service's own screens.
  virtual void ShowLeaderBoardsUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  // One of the service's screens is open over the game.
  virtual bool IsUIOpen() const { return false; }
  // Closes it, as the back key does; false when none is open.
  virtual bool CloseUI() { return false; }

  GameServiceEvent<ConnectionResult>& ConnectionResultReceived() { return m_connectionResult; }
  GameServiceEvent<LoadResult>& AchievementsLoaded() { return m_achievementsLoaded; }
  GameServiceEvent<LoadResult>& LeaderboardsLoaded() { return m_leaderboardsLoaded; }

 protected:
  void RaiseConnectionResult(const ConnectionResult& result) const { m_connectionResult.Raise(result); }
  void RaiseAchievementsLoaded(const LoadResult& result) const { m_achievementsLoaded.Raise(result); }
  void RaiseLeaderboardsLoaded(const LoadResult& result) const { m_leaderboardsLoaded.Raise(result); }

 private:
  GameServiceEvent<ConnectionResult> m_connectionResult;
  GameServiceEvent<LoadResult> m_achievementsLoaded;
  GameServiceEvent<LoadResult> m_leaderboardsLoaded;
};

// A service driven by code, for tests and automation scripts. A connection attempt waits for
// CompleteConnection; loads answer at once with the configured outcome unless told to wait.
class FakeGameServices final : public GameServices {
 public:
  struct Submission {
    std::string leaderboardId;
    std::int64_t score = 0;
    bool operator==(const Submission&) const = default;
  };

  void Connect() override;
  GameServiceConnectionState GetConnectionState() const override { return m_state; }
  void LoadAchievements() override;
  void LoadLeaderboards() override;
  int AchievementCount() const override { return m_loadedAchievementCount; }
  const Leaderboard* GetLeaderboard(std::string_view leaderboardId) const override;
  void SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
  void ShowLeaderBoardsUI() override { ++m_showLeaderBoardsCount; }
  void ShowAchievementsUI() override { ++m_showAchievementsCount; }

  // Ends the pending attempt (or answers one never asked for) with this outcome; the state
  // becomes Connected on success, Disconnected otherwise.
  void CompleteConnection(bool success, ConnectionResultCode code = ConnectionResultCode::SIGN_IN_REQUIRED);
  // With an outcome set, Connect answers with it at once, from inside the call.
  void SetConnectAnswer(std::optional<bool> success,
                        ConnectionResultCode failureCode = ConnectionResultCode::SIGN_IN_REQUIRED);
  void SetConnectionState(GameServiceConnectionState state) { m_state = state; }

  // Outcomes of later loads; a failure carries the message.
  void SetAchievementsLoadResult(LoadResult result) { m_achievementsResult = std::move(result); }
  void SetLeaderboardsLoadResult(LoadResult result) { m_leaderboardsResult = std::move(result); }
  // With this on, loads wait for CompleteLoads.
  void SetHoldLoads(bool hold) { m_holdLoads = hold; }
  // Answers the loads held so far.
  void CompleteLoads();
  // Raises the event again, as a service that reloads on its own would.
  void SendAchievementsLoaded(const LoadResult& result) const { RaiseAchievementsLoaded(result); }
  void SendLeaderboardsLoaded(const LoadResult& result) const { RaiseLeaderboardsLoaded(result); }

  // The service's side: achievements and boards that a successful load brings.
  void SetAchievementCount(int count) { m_achievementCount = count; }
  // A board with the player's all-time global score (none: never scored).
  void SetBoard(const std::string& leaderboardId, std::optional<std::int64_t> allTimeGlobalScore);
  void RemoveBoard(std::string_view leaderboardId);

  int ConnectCount() const { return m_connectCount; }
  int AchievementsLoadCount() const { return m_achievementsLoadCount; }
  int LeaderboardsLoadCount() const { return m_leaderboardsLoadCount; }
  int ShowLeaderBoardsCount() const { return m_showLeaderBoardsCount; }
  int ShowAchievementsCount() const { return m_showAchievementsCount; }
  const std::vector<Submission>& Submissions() const { return m_submissions; }
  void ClearSubmissions() { m_submissions.clear(); }

 private:
  void AnswerAchievements();
  void AnswerLeaderboards();

  GameServiceConnectionState m_state = GameServiceConnectionState::Disconnected;
  std::optional<bool> m_connectAnswer;
  ConnectionResultCode m_connectFailureCode = ConnectionResultCode::SIGN_IN_REQUIRED;
  LoadResult m_achievementsResult{.isSuccess = true, .message = {}};
  LoadResult m_leaderboardsResult{.isSuccess = true, .message = {}};
  bool m_holdLoads = false;
  int m_heldAchievementLoads = 0;
  int m_heldLeaderboardLoads = 0;
  int m_achievementCount = 0;
  int m_loadedAchievementCount = 0;
  std::vector<Leaderboard> m_boards;        // the service's side
  std::vector<Leaderboard> m_loadedBoards;  // as of the last successful load
  int m_connectCount = 0;
  int m_achievementsLoadCount = 0;
  int m_leaderboardsLoadCount = 0;
  int m_showLeaderBoardsCount = 0;
  int m_showAchievementsCount = 0;
  std::vector<Submission> m_submissions;
};

}  // namespace platform
