/*
 * Plays the part of a game service on a desktop, answering from local state. Connect and the load
 * calls only mark a request as pending; BeginFrame turns the marks into results, so nothing is
 * answered until it runs. Scores are taken only while connected; they go to the hosted boards and,
 * given a store, are written there for the next constructor to read back. The same boards feed an
 * optional screen, which is wired on its first opening and refilled on each opening, tab click and
 * accepted score.
 */
#include "platform/GameServicesDesktop.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/DesktopPanel.h"

namespace platform {
namespace {

constexpr const char* kNoBoard = "-";
// Must equal the repeat count of Board{i} in the layout below. A fifth board is still hosted and
// takes scores, but the screen has no row for it.
constexpr std::size_t kScreenRows = 4;
constexpr glm::vec4 kSelectedTab{1.0F, 1.0F, 1.0F, 1.0F};
constexpr glm::vec4 kOtherTab{0.55F, 0.55F, 0.6F, 1.0F};

// Over the game's screens, under its dialogs; the backdrop keeps touches off what lies beneath.
constexpr DesktopPanel::Frame kBoardsFrame{"BoardsScreen", 700, "#05031AD0", "480 540", "Leaderboards"};
// The code finds these objects by path, such as Window/List/Board0/Score, and skips the ones whose
// lookup gives null. Renaming one here without its path in ShowScreen or FillScreen gives a dead
// button or a stale text, not an error.
constexpr const char* kBoardsBody = R"(
    <Object name="LeaderboardsTab" anchor="top" pos="-106 -70" size="204 56">
      <Image sprite="blueButton"/>
      <Button transition="none"/>
      <Object name="Text" anchor="stretch" pos="0 2"><Text size="22" color="#FFFFFF" outline="1" text="Leaderboards" raycast="false"/></Object>
    </Object>
    <Object name="AchievementsTab" anchor="top" pos="106 -70" size="204 56">
      <Image sprite="blueButton"/>
      <Button transition="none"/>
      <Object name="Text" anchor="stretch" pos="0 2"><Text size="22" color="#FFFFFF" outline="1" text="Achievements" raycast="false"/></Object>
    </Object>
    <Object name="Subtitle" anchor="stretchTop" pos="0 -136" size="-40 30">
      <Text size="19" color="#C9D1FF" text="Your bests, kept on this computer"/>
    </Object>
    <Object name="List" anchor="stretchTop" pos="0 -176" size="-48 300">
      <VerticalLayout spacing="10" padding="0 0 0 0" controlWidth="true"/>
      <Object name="Board{i}" repeat="4" anchor="stretchTop" size="0 62">
        <Image sprite="rounded" radius="14" color="#FFFFFF1E"/>
        <Object name="Name" anchor="left" pos="18 0" size="190 40" pivot="0 0.5">
          <Text size="26" color="#FFFFFF" align="middleLeft" text=""/>
        </Object>
        <Object name="Score" anchor="right" pos="-18 0" size="200 40" pivot="1 0.5">
          <Text size="26" color="#FFD84A" outline="1" align="middleRight" text=""/>
        </Object>
      </Object>
    </Object>
    <Object name="EmptyText" anchor="center" pos="0 -10" size="420 80">
      <Text size="24" color="#E4E8FF" text=""/>
    </Object>
    <Object name="CloseButton" anchor="bottom" pos="0 34" size="220 76">
      <Image sprite="greenButton"/>
      <Button transition="sprite" pressedSprite="greenButtonPressed"/>
      <Object name="Text" anchor="stretch" pos="0 3"><Text size="32" color="#FFFFFF" outline="2" text="Close" raycast="false"/></Object>
    </Object>)";

void SetText(engine::ui::Text* text, std::string_view value) {
  if (text != nullptr) text->SetText(value);
}

std::string BestText(const Leaderboard& board) {
  const auto best = board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global);
  return best ? std::to_string(*best) : std::string("no score");
}

}  // namespace

// Copies the options but not what they point to, so a store must outlive this object: later scores
// are still written through it.
DesktopGameServices::DesktopGameServices(engine::Log& log, std::vector<std::string> leaderboardIds,
                                         const Options& options)
    : m_log(log), m_options(options) {
  for (std::size_t i = 0; i < leaderboardIds.size(); ++i) {
    std::string& id = leaderboardIds[i];
    // A repeated identifier keeps its first board and title. Skipped entries still advance i, so
    // titles line up with the list as given: for identifiers a, -, b, board b takes titles[2],
    // though it is the second board hosted.
    if (id.empty() || id == kNoBoard || FindBoard(id) != nullptr) continue;
    // Has to come before the next line, which moves id away while the title may still need a copy
    // of it.
    std::string title = i < options.titles.size() && !options.titles[i].empty() ? options.titles[i] : id;
    m_boards.push_back(Board{Leaderboard(std::move(id)), std::move(title)});
    LoadBest(m_boards.back());
  }
  if (options.scene != nullptr) {
    m_screen = std::make_unique<DesktopPanel>(*options.scene, DesktopPanel::Layout(kBoardsFrame, kBoardsBody),
                                              kScreenName);
  }
}

// Defined here, where DesktopPanel is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DesktopGameServices::~DesktopGameServices() = default;

void DesktopGameServices::LoadBest(Board& board) {
  if (m_options.store == nullptr) return;
  const std::string key = kStoreKeyPrefix + board.board.Id();
  const std::optional<std::string> text = m_options.store->GetString(key);
  if (!text) return;
  std::int64_t best = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), best);
  // Accepts only a whole, non-negative decimal number. "120" is read to its end and kept; "120x"
  // stops early, "-5" is negative, and empty text or a number too large for 64 bits sets error, so
  // each of these is refused.
  if (error != std::errc() || end != text->data() + text->size() || best < 0) {
    m_log.Warnf(
        "Game services (desktop): the kept best of leaderboard {} is not a score; the board starts empty",
        board.board.Id());
    return;
  }
  board.board.KeepBest(best);
}

// Writes what the board holds rather than the score just submitted, so SubmitScore must call
// KeepBest first.
void DesktopGameServices::StoreBest(const Board& board) {
  if (m_options.store == nullptr) return;
  const auto best =
      board.board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global);
  if (best) m_options.store->SetString(kStoreKeyPrefix + board.board.Id(), std::to_string(*best));
}

// Repeated calls before the next BeginFrame share one answer, as the request is a flag. The state
// leaves Connected at once even on a reconnect, so scores submitted before that answer are
// dropped.
void DesktopGameServices::Connect() {
  m_log.Info("Game services (desktop): connecting");
  m_state = GameServiceConnectionState::Connecting;
  m_connectPending = true;
}

void DesktopGameServices::LoadAchievements() {
  m_log.Info("Game services (desktop): loading achievements");
  // Counted rather than flagged, so two calls in a frame get two answers.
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
  // The connection is settled before the loads, so Connect and LoadLeaderboards called in the same
  // frame can both succeed.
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
  // Read after the connection handlers have run: one that calls Connect again puts the state back
  // to Connecting, and this frame's loads then answer as not connected.
  const bool connected = m_state == GameServiceConnectionState::Connected;
  const LoadResult result{.isSuccess = connected, .message = connected ? "" : "Not connected"};
  for (int i = 0; i < achievementLoads; ++i) {
    // Set before raising, so a handler can already read the achievement count. A later failed load
    // doesn't clear it.
    if (connected) m_achievementsLoaded = true;
    RaiseAchievementsLoaded(result);
  }
  for (int i = 0; i < leaderboardLoads; ++i) {
    if (connected) m_leaderboardsLoaded = true;
    RaiseLeaderboardsLoaded(result);
  }
}

// Ignores the loaded flag, unlike GetLeaderboard, so scores can be submitted before any load.
DesktopGameServices::Board* DesktopGameServices::FindBoard(std::string_view leaderboardId) {
  for (Board& board : m_boards) {
    if (board.board.Id() == leaderboardId) return &board;
  }
  return nullptr;
}

const Leaderboard* DesktopGameServices::GetLeaderboard(std::string_view leaderboardId) const {
  if (!m_leaderboardsLoaded) return nullptr;
  for (const Board& board : m_boards) {
    if (board.board.Id() == leaderboardId) return &board.board;
  }
  return nullptr;
}

void DesktopGameServices::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Infof("Game services (desktop): score {} for leaderboard {} dropped: not connected", score,
                leaderboardId);
    return;
  }
  Board* board = FindBoard(leaderboardId);
  if (board == nullptr) {
    m_log.Infof("Game services (desktop): score {} for unknown leaderboard {} dropped", score, leaderboardId);
    return;
  }
  board->board.KeepBest(score);
  StoreBest(*board);
  m_log.Infof("Game services (desktop): score {} submitted to leaderboard {} (best {})", score, leaderboardId,
              BestText(board->board));
  if (IsUIOpen()) FillScreen(Tab::Leaderboards);
}

// The screen opens even when not connected, and then tells the player so instead of listing
// boards.
void DesktopGameServices::ShowLeaderBoardsUI() {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Info("Game services (desktop): leaderboards asked for while not connected");
  } else if (m_boards.empty()) {
    m_log.Info("Game services (desktop): no leaderboards");
  } else {
    for (const Board& board : m_boards) {
      m_log.Infof("Game services (desktop): leaderboard {}: best {}", board.board.Id(),
                  BestText(board.board));
    }
  }
  ShowScreen(Tab::Leaderboards);
}

void DesktopGameServices::ShowAchievementsUI() {
  if (m_state != GameServiceConnectionState::Connected) {
    m_log.Info("Game services (desktop): achievements asked for while not connected");
  } else {
    m_log.Infof("Game services (desktop): {} achievements", m_options.achievementCount);
  }
  ShowScreen(Tab::Achievements);
}

bool DesktopGameServices::IsUIOpen() const { return m_screen != nullptr && m_screen->IsOpen(); }

bool DesktopGameServices::CloseUI() {
  if (!IsUIOpen()) return false;
  m_screen->Hide();
  return true;
}

// Listeners are added once, on the first opening, since adding them again would run each click's
// action twice. They capture this, so the object must stay where it was built.
void DesktopGameServices::ShowScreen(Tab tab) {
  if (m_screen == nullptr) return;
  if (!m_screenWired) {
    m_screenWired = true;
    if (engine::ui::Button* close = m_screen->ButtonAt("Window/CloseButton")) {
      close->OnClick().AddListener([this] { CloseUI(); });
    }
    if (engine::ui::Button* boards = m_screen->ButtonAt("Window/LeaderboardsTab")) {
      boards->OnClick().AddListener([this] { FillScreen(Tab::Leaderboards); });
    }
    if (engine::ui::Button* achievements = m_screen->ButtonAt("Window/AchievementsTab")) {
      achievements->OnClick().AddListener([this] { FillScreen(Tab::Achievements); });
    }
  }
  FillScreen(tab);
  if (!m_screen->IsOpen()) m_screen->Show();
}

void DesktopGameServices::FillScreen(Tab tab) {
  if (m_screen == nullptr) return;
  const bool boards = tab == Tab::Leaderboards;
  SetText(m_screen->TextAt("Window/Header/Title"), boards ? "Leaderboards" : "Achievements");
  SetText(m_screen->TextAt("Window/Subtitle"),
          boards ? "Your bests, kept on this computer" : "Your achievements on this computer");
  for (const auto& [path, selected] :
       {std::pair{"Window/LeaderboardsTab", boards}, std::pair{"Window/AchievementsTab", !boards}}) {
    if (engine::ui::Button* button = m_screen->ButtonAt(path)) {
      if (auto* image = button->GetComponent<engine::ui::Image>()) {
        image->SetColor(selected ? kSelectedTab : kOtherTab);
      }
    }
  }
  const bool connected = m_state == GameServiceConnectionState::Connected;
  std::size_t shown = 0;
  if (boards && connected) {
    for (const Board& board : m_boards) {
      if (shown == kScreenRows) break;
      // The counter names the row and then moves on: the first board fills Board0 and leaves shown
      // at 1, so afterwards it is the number of rows in use.
      const std::string row = fmt::format("Window/List/Board{}", shown++);
      const auto best =
          board.board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global);
      SetText(m_screen->TextAt(row + "/Name"), board.title);
      SetText(m_screen->TextAt(row + "/Score"), best ? std::to_string(*best) : std::string("No score yet"));
    }
  }
  // Goes through every row, not just the filled ones, to clear leftovers. With two boards, rows 0
  // and 1 are on and 2 and 3 off; on the Achievements tab or without a connection shown is 0 and
  // all four are off.
  for (std::size_t i = 0; i < kScreenRows; ++i) {
    if (engine::GameObject* row = m_screen->Root().FindChild(fmt::format("Window/List/Board{}", i))) {
      row->SetActive(i < shown);
    }
  }
  // Stays empty when boards are listed, which wipes the message an earlier tab left behind. The
  // missing connection is tested first and so wins on both tabs.
  std::string empty;
  if (!connected) {
    empty = "Not signed in to the game service";
  } else if (boards && m_boards.empty()) {
    empty = "No leaderboards";
  } else if (!boards) {
    empty = m_options.achievementCount > 0 ? fmt::format("{} achievements", m_options.achievementCount)
                                           : std::string("No achievements yet");
  }
  SetText(m_screen->TextAt("Window/EmptyText"), empty);
}

}  // namespace platform
