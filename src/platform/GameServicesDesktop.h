#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/GameServices.h"

namespace engine {
class Log;
class PrefStore;
class Scene;
}  // namespace engine

namespace platform {

class DesktopPanel;

// A desktop has no game service; this stands in for one with the boards it is given. It keeps the
// game's rules intact: a connection attempt succeeds on the next frame (as a phone's answers come
// later), loads answer on the frame after they are asked for, and a submitted score stays on its
// board as the player's best. With a store the bests are kept there ("GameServices.Best.<board>",
// decimal text), so the boards outlive the run; they only ever hold what the game submitted, so a
// board never holds more than the game's own high score. The offline path can be tried with
// `available` off, when every attempt fails with SERVICE_MISSING. Every call writes a log line.
//
// The service's screens are a screen of the game's own UI ("BoardsScreen") when a scene is given:
// a Leaderboards tab listing each board with the player's best, an Achievements tab, and a Close
// button (the back key closes it too). Without a scene they are log lines.
class DesktopGameServices final : public GameServices {
 public:
  static constexpr const char* kStoreKeyPrefix = "GameServices.Best.";
  static constexpr const char* kScreenName = "BoardsScreen";

  struct Options {
    bool available = true;
    int achievementCount = 0;
    // Where the bests are kept; none: for the run only.
    engine::PrefStore* store = nullptr;
    // The scene the boards screen is drawn in; none: log lines only.
    engine::Scene* scene = nullptr;
    // What the screen calls each board, in the order of the identifiers; the identifier itself
    // where missing.
    std::vector<std::string> titles;
  };

  // Board identifiers "-" or empty stand for "no board" and are not hosted.
  DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds)
      : DesktopGameServices(log, std::move(leaderboardIds), Options{}) {}
  DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds, const Options& options);
  ~DesktopGameServices() override;
  DesktopGameServices(const DesktopGameServices&) = delete;
  DesktopGameServices& operator=(const DesktopGameServices&) = delete;

  void Connect() override;
  GameServiceConnectionState GetConnectionState() const override { return m_state; }
  void LoadAchievements() override;
  void LoadLeaderboards() override;
  int AchievementCount() const override { return m_achievementsLoaded ? m_options.achievementCount : 0; }
  const Leaderboard* GetLeaderboard(std::string_view leaderboardId) const override;
  void SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
  void ShowLeaderBoardsUI() override;
  void ShowAchievementsUI() override;
  bool IsUIOpen() const override;
  bool CloseUI() override;

  // Answers what was asked for before this frame.
  void BeginFrame(engine::Scene& scene) override;

 private:
  struct Board {
    Leaderboard board;
    std::string title;
  };
  enum class Tab { Leaderboards, Achievements };

  Board* FindBoard(std::string_view leaderboardId);
  void LoadBest(Board& board);
  void StoreBest(const Board& board);
  void ShowScreen(Tab tab);
  void FillScreen(Tab tab);

  engine::Log& m_log;
  Options m_options;
  std::vector<Board> m_boards;
  GameServiceConnectionState m_state = GameServiceConnectionState::Disconnected;
  bool m_connectPending = false;
  int m_achievementLoadsPending = 0;
  int m_leaderboardLoadsPending = 0;
  bool m_achievementsLoaded = false;
  bool m_leaderboardsLoaded = false;
  std::unique_ptr<DesktopPanel> m_screen;
  bool m_screenWired = false;
};

}  // namespace platform
