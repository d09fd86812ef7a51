/*
 * Checks the game services' building blocks first, then the desktop implementation inside a scene.
 * Requests such as Connect() and the loads are answered through events on later frames, so the
 * tests ask, run frames and then compare what the subscribed handlers wrote into `results`. Boards
 * can be looked up only after a load made with a connection. The last fixture adds a preference
 * store and a UI system, to follow best scores from one service instance to the next and to walk
 * through the boards screen.
 */
#include "platform/GameServices.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/ui/UiSystem.h"
#include "platform/GameServicesDesktop.h"
#include "support/SceneFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using platform::ConnectionResult;
using platform::ConnectionResultCode;
using platform::GameServiceConnectionState;
using platform::LeaderboardCollection;
using platform::LeaderboardTimeSpan;
using platform::LoadResult;

TEST(GameServicesCodes, PrintAsTheirNames) {
  EXPECT_EQ(platform::ToString(ConnectionResultCode::SIGN_IN_REQUIRED), "SIGN_IN_REQUIRED");
  EXPECT_EQ(platform::ToString(ConnectionResultCode::NETWORK_ERROR), "NETWORK_ERROR");
  EXPECT_EQ(platform::ToString(ConnectionResultCode::SUCCESS), "SUCCESS");
  // A value outside the named codes still prints, with its number kept in the text so that a log
  // shows what arrived.
  EXPECT_EQ(platform::ToString(static_cast<ConnectionResultCode>(12)), "UNKNOWN_12");
}

TEST(GameServicesEvent, HandlerMayUnsubscribeItselfOrOthersWhileRaised) {
  platform::GameServiceEvent<int> event;
  std::vector<std::string> calls;
  platform::GameServiceEvent<int>::SubscriptionId first = 0;
  platform::GameServiceEvent<int>::SubscriptionId second = 0;
  // The ids are captured by reference: the handler runs only after both Subscribe() calls have
  // returned, so it sees the real ids and not the zeros they start with.
  first = event.Subscribe([&](const int& value) {
    calls.push_back("first " + std::to_string(value));
    event.Unsubscribe(first);
    event.Unsubscribe(second);
  });
  second = event.Subscribe([&](const int&) { calls.emplace_back("second"); });
  event.Subscribe([&](const int& value) { calls.push_back("third " + std::to_string(value)); });

  // The second handler was subscribed when this raise began, yet it must not run once the first
  // has removed it. The third must still be reached although the list shrank during the walk.
  event.Raise(1);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2"}));
  EXPECT_EQ(event.SubscriberCount(), 1U);
}

TEST(GameServicesLeaderboard, KeepsThePlayersBestInEverySpan) {
  platform::Leaderboard board("b");
  EXPECT_FALSE(board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global));
  board.SetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global, 20);
  // KeepBest() only raises a score: 15 leaves the all-time 20 alone but fills the daily social
  // entry, which had none.
  board.KeepBest(15);
  EXPECT_EQ(board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global), 20);
  EXPECT_EQ(board.GetCurrentPlayerScore(LeaderboardTimeSpan::Daily, LeaderboardCollection::Social), 15);
}

class DesktopGameServicesTest : public testing_support::SceneFixture {
 protected:
  // Puts a service into the scene and turns each of its three events into a line of `results`, so
  // a test can compare the answers and their order in one go.
  platform::DesktopGameServices& Add(bool available) {
    auto service = std::make_unique<platform::DesktopGameServices>(
        log, std::vector<std::string>{"endless", "-", ""},
        platform::DesktopGameServices::Options{.available = available, .achievementCount = 2});
    // The reference is taken before the pointer moves into the scene, which owns the service from
    // then on.
    auto& ref = *service;
    scene->AddService<platform::GameServices>(std::move(service));
    ref.ConnectionResultReceived().Subscribe([this](const ConnectionResult& result) {
      results.push_back("connect " + platform::ToString(result.code));
    });
    ref.AchievementsLoaded().Subscribe([this](const LoadResult& result) {
      results.push_back(std::string("achievements ") + (result.isSuccess ? "ok" : result.message));
    });
    ref.LeaderboardsLoaded().Subscribe([this](const LoadResult& result) {
      results.push_back(std::string("leaderboards ") + (result.isSuccess ? "ok" : result.message));
    });
    return ref;
  }
  std::vector<std::string> results;
};

TEST_F(DesktopGameServicesTest, StandInAnswersOnLaterFramesAndHostsItsBoards) {
  platform::DesktopGameServices& service = Add(true);
  service.Connect();
  // Connect() only starts the attempt. The state changes and the event is raised during the next
  // frame, so a caller must not expect to be connected on return.
  EXPECT_EQ(service.GetConnectionState(), GameServiceConnectionState::Connecting);
  EXPECT_TRUE(results.empty());
  Frames(1);
  EXPECT_EQ(service.GetConnectionState(), GameServiceConnectionState::Connected);
  EXPECT_EQ(results, (std::vector<std::string>{"connect SUCCESS"}));

  // Null here means not loaded yet, even with a connection; callers have to check the pointer
  // before they use a board.
  EXPECT_EQ(service.GetLeaderboard("endless"), nullptr) << "boards are known once loaded";
  service.LoadAchievements();
  service.LoadLeaderboards();
  Frames(1);
  // One answer for the connection and one for each load; both loads finish within the same frame.
  EXPECT_EQ(results.size(), 3U);
  EXPECT_EQ(service.AchievementCount(), 2);
  ASSERT_NE(service.GetLeaderboard("endless"), nullptr);
  // The id "-" was in the list given to the service but gets no board, even after loading.
  EXPECT_EQ(service.GetLeaderboard("-"), nullptr);
  // A loaded board without a score gives an empty optional, which is not the same as a score of 0.
  EXPECT_FALSE(service.GetLeaderboard("endless")->GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime,
                                                                        LeaderboardCollection::Global));
  service.SubmitScore("endless", 9);
  // The lower score that comes second must not replace the 9.
  service.SubmitScore("endless", 4);
  EXPECT_EQ(service.GetLeaderboard("endless")->GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime,
                                                                     LeaderboardCollection::Global),
            9);
  service.ShowAchievementsUI();
  EXPECT_TRUE(log.Contains("Game services (desktop): 2 achievements"));
}

// With `available` false the requests still get an answer, just a failing one, so code waiting for
// an event isn't left hanging. A submitted score is not kept for later: it is dropped with a log
// line.
TEST_F(DesktopGameServicesTest, UnavailableServiceFailsEveryAttemptAndDropsScores) {
  platform::DesktopGameServices& service = Add(false);
  service.Connect();
  Frames(1);
  service.LoadLeaderboards();
  Frames(1);
  service.SubmitScore("endless", 3);
  service.ShowLeaderBoardsUI();
  EXPECT_EQ(service.GetConnectionState(), GameServiceConnectionState::Disconnected);
  EXPECT_EQ(results, (std::vector<std::string>{"connect SERVICE_MISSING", "leaderboards Not connected"}));
  EXPECT_EQ(service.GetLeaderboard("endless"), nullptr);
  EXPECT_TRUE(log.Contains("score 3 for leaderboard endless dropped: not connected"));
  EXPECT_TRUE(log.Contains("leaderboards asked for while not connected"));
}

// The stand-in's boards kept in the store and shown on a screen of the game's UI.
class DesktopBoardsTest : public testing_support::SceneFixture {
 protected:
  DesktopBoardsTest() { scene->AddService(std::make_unique<engine::ui::UiSystem>(*scene)); }

  // May be called several times in one test: each call makes a new service over the same store,
  // which stands for a new run of the game.
  platform::DesktopGameServices& Add() {
    platform::DesktopGameServices::Options options;
    options.store = &store;
    options.scene = scene.get();
    options.titles = {"Endless", "Levels"};
    auto& service = scene->AddService<platform::GameServices>(std::make_unique<platform::DesktopGameServices>(
        log, std::vector<std::string>{"endless", "levels"}, options));
    service.Connect();
    // The load is asked for before any frame has answered the connection; the two frames let both
    // finish, so the boards are known on return.
    service.LoadLeaderboards();
    Frames(2);
    // AddService() hands back the interface type it was registered under, so the cast recovers the
    // desktop class; on a reference a wrong type would throw.
    return dynamic_cast<platform::DesktopGameServices&>(service);
  }
  // Needs a board that has been loaded, since the pointer from GetLeaderboard() is used without a
  // check.
  std::optional<std::int64_t> Best(const platform::GameServices& service, const char* id) const {
    return service.GetLeaderboard(id)->GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime,
                                                             LeaderboardCollection::Global);
  }

  // Belongs to the fixture and not to a service, so what one service writes is there for the next.
  engine::MemoryPrefStore store;
};

TEST_F(DesktopBoardsTest, BestsOutliveTheRunInTheStore) {
  Add().SubmitScore("endless", 12);
  // Each best is kept as decimal text under a key that ends in the board's id.
  EXPECT_EQ(store.GetString("GameServices.Best.endless"), "12");
  platform::DesktopGameServices& again = Add();
  EXPECT_EQ(Best(again, "endless"), 12) << "a later run finds the board as it was left";
  EXPECT_FALSE(Best(again, "levels").has_value());

  // The text starts with a valid number on purpose: the whole value has to parse, so "12x" must
  // not be read as 12.
  store.SetString("GameServices.Best.endless", "12x");
  EXPECT_FALSE(Best(Add(), "endless").has_value()) << "a kept value that is no score leaves the board empty";
  EXPECT_TRUE(log.Contains("is not a score"));
}

TEST_F(DesktopBoardsTest, TheScreensListTheBoardsAndCloseByTheirButtonOrTheBackKey) {
  platform::DesktopGameServices& service = Add();
  service.SubmitScore("endless", 7);
  service.ShowLeaderBoardsUI();
  Frames(1);
  ASSERT_TRUE(service.IsUIOpen());
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/Header/Title"), "Leaderboards");
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/Subtitle"),
            "Your bests, kept on this computer");
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/List/Board0/Name"), "Endless");
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/List/Board0/Score"), "7");
  // Rows follow the order of the ids given to the service, and the second board was never given a
  // score, so it shows words in place of a number.
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/List/Board1/Score"), "No score yet");

  // The tab changes the open window in place: title, subtitle and list are swapped while the same
  // screen stays up.
  ASSERT_TRUE(testing_support::ButtonAt(*scene, "BoardsScreen/Window/AchievementsTab")->Click());
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/Header/Title"), "Achievements");
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/EmptyText"), "No achievements yet");
  EXPECT_EQ(testing_support::TextAt(*scene, "BoardsScreen/Window/Subtitle"),
            "Your achievements on this computer")
      << "not the boards' line";
  // The row is hidden and not destroyed, so its path can still be found while the achievements
  // show.
  EXPECT_FALSE(testing_support::FindPath(*scene, "BoardsScreen/Window/List/Board0")->ActiveSelf());

  ASSERT_TRUE(testing_support::ButtonAt(*scene, "BoardsScreen/Window/CloseButton")->Click());
  EXPECT_FALSE(service.IsUIOpen());
  service.ShowAchievementsUI();
  // The result tells whether a screen was open to close. The second call returns false, which lets
  // the back key go on to mean something else.
  EXPECT_TRUE(service.CloseUI()) << "the back key's way out";
  EXPECT_FALSE(service.CloseUI());
}

}  // namespace
