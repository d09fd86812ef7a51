#include "platform/GameServices.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameServicesDesktop.h"
#include "support/SceneFixture.h"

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
  EXPECT_EQ(platform::ToString(static_cast<ConnectionResultCode>(12)), "UNKNOWN_12");
}

TEST(GameServicesEvent, HandlerMayUnsubscribeItselfOrOthersWhileRaised) {
  platform::GameServiceEvent<int> event;
  std::vector<std::string> calls;
  platform::GameServiceEvent<int>::SubscriptionId first = 0;
  platform::GameServiceEvent<int>::SubscriptionId second = 0;
  first = event.Subscribe([&](const int& value) {
    calls.push_back("first " + std::to_string(value));
    event.Unsubscribe(first);
    event.Unsubscribe(second);
  });
  second = event.Subscribe([&](const int&) { calls.emplace_back("second"); });
  event.Subscribe([&](const int& value) { calls.push_back("third " + std::to_string(value)); });

  event.Raise(1);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2"}));
  EXPECT_EQ(event.SubscriberCount(), 1U);
}

TEST(GameServicesLeaderboard, KeepsThePlayersBestInEverySpan) {
  platform::Leaderboard board("b");
  EXPECT_FALSE(board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global));
  board.SetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global, 20);
  board.KeepBest(15);
  EXPECT_EQ(board.GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime, LeaderboardCollection::Global), 20);
  EXPECT_EQ(board.GetCurrentPlayerScore(LeaderboardTimeSpan::Daily, LeaderboardCollection::Social), 15);
}

class DesktopGameServicesTest : public testing_support::SceneFixture {
 protected:
  platform::DesktopGameServices& Add(bool available) {
    auto service = std::make_unique<platform::DesktopGameServices>(
        log, std::vector<std::string>{"endless", "-", ""},
        platform::DesktopGameServices::Options{.available = available, .achievementCount = 2});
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
  EXPECT_EQ(service.GetConnectionState(), GameServiceConnectionState::Connecting);
  EXPECT_TRUE(results.empty());
  Frames(1);
  EXPECT_EQ(service.GetConnectionState(), GameServiceConnectionState::Connected);
  EXPECT_EQ(results, (std::vector<std::string>{"connect SUCCESS"}));

  EXPECT_EQ(service.GetLeaderboard("endless"), nullptr) << "boards are known once loaded";
  service.LoadAchievements();
  service.LoadLeaderboards();
  Frames(1);
  EXPECT_EQ(results.size(), 3U);
  EXPECT_EQ(service.AchievementCount(), 2);
  ASSERT_NE(service.GetLeaderboard("endless"), nullptr);
  EXPECT_EQ(service.GetLeaderboard("-"), nullptr);
  EXPECT_FALSE(service.GetLeaderboard("endless")->GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime,
                                                                        LeaderboardCollection::Global));
  service.SubmitScore("endless", 9);
  service.SubmitScore("endless", 4);
  EXPECT_EQ(service.GetLeaderboard("endless")->GetCurrentPlayerScore(LeaderboardTimeSpan::AllTime,
                                                                     LeaderboardCollection::Global),
            9);
  service.ShowAchievementsUI();
  EXPECT_TRUE(log.Contains("Game services (desktop): 2 achievements"));
}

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

}  // namespace
