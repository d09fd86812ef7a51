/*
 * Checks that StatsManager keeps the high score in the preference store and passes scores to a
 * platform bridge, and that the bridge brings the local score and the leaderboard into line. The
 * Android bridge connects as soon as it is created, loads achievements and leaderboards once
 * connected, and submits scores only while connected. The iOS bridge waits for an explicit
 * sign-in. Most tests drive a fake service: they set the board and the connection answer, start a
 * bridge, complete the connection and compare the submissions. One test runs on the desktop
 * service and reads its log.
 */
#include "services/StatsManager.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameServices.h"
#include "platform/GameServicesDesktop.h"
#include "services/AndroidStatsManager.h"
#include "services/IOSStatsManager.h"
#include "support/GameFixture.h"

namespace {

using brikora::AndroidStatsManager;
using brikora::LeaderBoardType;
using brikora::StatsManager;
using platform::ConnectionResultCode;
using platform::FakeGameServices;
using Submission = platform::FakeGameServices::Submission;

// The boards that endless and level scores are sent to when the bridge is built with default
// settings.
constexpr const char* kEndless = "brikora_endless";
constexpr const char* kLevels = "-";

class StatsManagerTest : public testing_support::GameFixture {
 protected:
  // The service is registered before any bridge exists, because a bridge connects to it while
  // being created. No bridge is made here, so a test can prepare the connection answer and the
  // board first.
  StatsManagerTest() {
    auto fake = std::make_unique<FakeGameServices>();
    services = fake.get();
    scene->AddService<platform::GameServices>(std::move(fake));
    stats = &root->AddComponent<StatsManager>(*context);
    context->stats.Set(*stats);
    Wake();
  }

  // One start of the game: a bridge on an object of its own, which connects as it is created.
  AndroidStatsManager& StartBridge() {
    // An object of its own lets StopBridge destroy the bridge while the StatsManager on the root
    // lives on, as needed to play a second start with the same stored score.
    statsObject = &scene->CreateObject("StatsManager");
    bridge = &statsObject->AddComponent<AndroidStatsManager>(*context, brikora::Settings{});
    stats->androidStatsManager = bridge;
    return *bridge;
  }
  // The game closes: the bridge goes with its scene object.
  void StopBridge() {
    scene->Destroy(*statsObject);
    // The frame lets the destruction take effect. The pointers are cleared afterwards, so that
    // StatsManager does not call into a bridge that is gone.
    Frames(1);
    stats->androidStatsManager = nullptr;
    bridge = nullptr;
  }
  // A start that connects, with the player's score on the endless board (none: never scored).
  void StartConnected(std::optional<std::int64_t> boardScore) {
    // The board must be set before the connection completes, because the loads that follow the
    // connection can be answered at once and compare scores right then.
    services->SetBoard(kEndless, boardScore);
    StartBridge();
    services->CompleteConnection(true);
  }
  std::vector<Submission> Submitted() const { return services->Submissions(); }

  FakeGameServices* services = nullptr;
  StatsManager* stats = nullptr;
  engine::GameObject* statsObject = nullptr;
  AndroidStatsManager* bridge = nullptr;
};

// Reading a missing value gives 0 and does not create the key. Writing 7 straight into the store
// and reading it back shows that StatsManager keeps no copy of its own that could go stale.
TEST_F(StatsManagerTest, StatisticsLiveInThePreferenceStoreUnderTheirKeys) {
  EXPECT_EQ(stats->HighScore(), 0);
  EXPECT_EQ(stats->GamesPlayedCount(), 0);
  EXPECT_FALSE(data->HasKey("highScore"));

  stats->SetHighScore(42);
  stats->SetGamesPlayedCount(3);
  EXPECT_EQ(data->GetInt("highScore"), 42);
  EXPECT_EQ(data->GetInt("gamesPlayedCount"), 3);

  data->SetInt("highScore", 7);
  EXPECT_EQ(stats->HighScore(), 7);
}

TEST_F(StatsManagerTest, BridgeSubscribesThenConnectsWhenCreated) {
  // Answered from inside Connect: only handlers subscribed before it can see the result.
  services->SetConnectAnswer(false, ConnectionResultCode::NETWORK_ERROR);
  StartBridge();
  EXPECT_EQ(services->ConnectCount(), 1);
  EXPECT_TRUE(log.Contains("Connection failed with code: NETWORK_ERROR"));
}

// The board type is held as an int so that the cases can cover values with no matching enumerator,
// such as 2 and -1.
struct ReportCase {
  const char* name;
  int highScoreBefore;
  int score;
  int type;
  bool connected;
  int highScoreAfter;
  std::vector<Submission> submitted;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class StatsManagerReportTest : public StatsManagerTest, public ::testing::WithParamInterface<ReportCase> {};

// The connection answer is set before the bridge starts, since Connect is called during its
// creation and is answered from inside that call.
TEST_P(StatsManagerReportTest, UpdatesTheHighScoreAndSubmitsOnlyWhileConnected) {
  const ReportCase& c = GetParam();
  stats->SetHighScore(c.highScoreBefore);
  services->SetConnectAnswer(c.connected, ConnectionResultCode::SIGN_IN_REQUIRED);
  StartBridge();
  // Drops anything sent while connecting, so that what remains comes from the one report below.
  services->ClearSubmissions();

  stats->ReportScore(c.score, static_cast<LeaderBoardType>(c.type));

  EXPECT_EQ(stats->HighScore(), c.highScoreAfter);
  EXPECT_EQ(Submitted(), c.submitted);
}

// The high score and the submission are decided separately. With a best of 10, an endless score of
// 7 is still submitted but leaves the best at 10. An endless 12 without a connection raises the
// best but submits nothing. A level score never touches the best, even at 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatsManagerReportTest,
    ::testing::Values(ReportCase{"LowerEndlessIsStillSubmitted", 10, 7, 0, true, 10, {{kEndless, 7}}},
                      ReportCase{"BetterEndlessRaisesTheHighScore", 10, 12, 0, true, 12, {{kEndless, 12}}},
                      ReportCase{"EndlessWhileDisconnectedCountsLocally", 10, 12, 0, false, 12, {}},
                      ReportCase{"LevelsLeaveTheHighScore", 10, 30, 1, true, 10, {{kLevels, 30}}},
                      ReportCase{"LevelsWhileDisconnected", 10, 30, 1, false, 10, {}},
                      ReportCase{"UnknownTypeDoesNothing", 10, 30, 2, true, 10, {}},
                      ReportCase{"NegativeTypeDoesNothing", 10, 30, -1, true, 10, {}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The state is looked at on each report. The 5 comes before the connection is complete and is not
// sent, the 6 is sent, and the 8 is held back after the disconnect. The 8 still counts as the
// local best.
TEST_F(StatsManagerTest, ScoresWaitForTheConnectionStateNotJustTheAttempt) {
  StartBridge();
  stats->ReportScore(5, LeaderBoardType::Endless);  // still connecting
  EXPECT_TRUE(Submitted().empty());
  services->CompleteConnection(true);
  services->ClearSubmissions();
  stats->ReportScore(6, LeaderBoardType::Endless);
  EXPECT_EQ(Submitted(), (std::vector<Submission>{{kEndless, 6}}));
  services->SetConnectionState(platform::GameServiceConnectionState::Disconnected);
  stats->ReportScore(8, LeaderBoardType::Endless);
  EXPECT_EQ(Submitted().size(), 1U);
  EXPECT_EQ(stats->HighScore(), 8);
}

// A failed connection starts no loads, so the 12 is kept only in the preference store. At the next
// start the board loads with 10, the local 12 is better, and it is submitted without being
// reported again.
TEST_F(StatsManagerTest, OfflineBestReachesTheBoardAtTheNextConnectedStart) {
  StartBridge();
  services->CompleteConnection(false, ConnectionResultCode::SIGN_IN_REQUIRED);
  EXPECT_TRUE(log.Contains("Connection failed with code: SIGN_IN_REQUIRED"));
  EXPECT_EQ(services->AchievementsLoadCount(), 0);
  EXPECT_EQ(services->LeaderboardsLoadCount(), 0);
  stats->ReportScore(12, LeaderBoardType::Endless);
  EXPECT_EQ(stats->HighScore(), 12);
  EXPECT_TRUE(Submitted().empty());
  Advance(1.0);
  EXPECT_EQ(services->ConnectCount(), 1) << "nothing retries a failed connection";

  StopBridge();
  StartConnected(10);
  EXPECT_EQ(services->ConnectCount(), 2);
  EXPECT_EQ(Submitted(), (std::vector<Submission>{{kEndless, 12}}));
  EXPECT_EQ(stats->HighScore(), 12);
}

// One comparison made at connection time. A board score of nullopt means that the player has no
// score on the board, which differs from a score of 0.
struct SyncCase {
  const char* name;
  int highScore;
  std::optional<std::int64_t> boardScore;
  int highScoreAfter;
  std::vector<Submission> submitted;
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class StatsManagerSyncTest : public StatsManagerTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(StatsManagerSyncTest, LocalAndBoardScoresComeIntoLineAtConnection) {
  const SyncCase& c = GetParam();
  stats->SetHighScore(c.highScore);
  StartConnected(c.boardScore);
  EXPECT_EQ(stats->HighScore(), c.highScoreAfter);
  EXPECT_EQ(Submitted(), c.submitted);
}

// The better score wins in either direction: 25 on the board replaces a local 10, and a local 12
// is sent over a board 10. Without a board score nothing is sent, even though the local best is
// 10. The value 1 << 40 does not fit a 32-bit int and must not be cut down into a false high
// score.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatsManagerSyncTest,
    ::testing::Values(SyncCase{"BetterBoardScoreIsAdopted", 10, 25, 25, {}},
                      SyncCase{"BetterLocalScoreIsSubmitted", 12, 10, 12, {{kEndless, 12}}},
                      SyncCase{"EqualScoresChangeNothing", 10, 10, 10, {}},
                      SyncCase{"NeverScoredOnTheBoard", 10, std::nullopt, 10, {}},
                      SyncCase{"TooBigForAnIntIsLeftAlone", 10, std::int64_t{1} << 40, 10, {}}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// Two ways for the comparison to have nothing to work with. First the load succeeds but lacks the
// endless board, then the board is there but the load fails. A local 10 would beat the 3 on either
// board, so a submission would show that the missing data had been ignored.
TEST_F(StatsManagerTest, NoSynchronisationWithoutTheBoardOrAfterAFailedLoad) {
  stats->SetHighScore(10);
  services->SetBoard("another_board", 3);
  StartBridge();
  services->CompleteConnection(true);
  EXPECT_EQ(services->LeaderboardsLoadCount(), 1);
  EXPECT_TRUE(Submitted().empty());

  StopBridge();
  services->SetBoard(kEndless, 3);
  services->SetLeaderboardsLoadResult({.isSuccess = false, .message = "No network"});
  StartBridge();
  services->CompleteConnection(true);
  EXPECT_TRUE(Submitted().empty());
  EXPECT_EQ(stats->HighScore(), 10);
}

// The achievements handler answers the first load and then lets go, so a second result logs
// nothing. The leaderboard handler stays, so a load that no new connection triggered still raises
// the high score from 5 to 50.
TEST_F(StatsManagerTest, LeaderboardLoadsStaySubscribedAchievementLoadsDoNot) {
  services->SetAchievementCount(12);
  StartConnected(5);
  EXPECT_EQ(log.TakeCaptured(), (std::vector<std::string>{"Total Achievements:12"}));
  services->SendAchievementsLoaded({.isSuccess = false, .message = "late"});
  EXPECT_TRUE(log.TakeCaptured().empty());

  services->ClearSubmissions();
  services->SetBoard(kEndless, 50);
  services->LoadLeaderboards();
  EXPECT_EQ(stats->HighScore(), 50);
  EXPECT_TRUE(Submitted().empty());
}

TEST_F(StatsManagerTest, FailedAchievementLoadIsLogged) {
  services->SetAchievementsLoadResult({.isSuccess = false, .message = "Timed out"});
  StartConnected(std::nullopt);
  EXPECT_TRUE(log.Contains("Achievements Loaded error: Timed out"));
}

// With loads held back, both have been requested before either is answered, so the leaderboard
// request does not wait for the achievements to arrive. The board score is set only after the
// request and is adopted when the held loads complete.
TEST_F(StatsManagerTest, LoadsFollowTheConnectionAchievementsFirst) {
  services->SetHoldLoads(true);
  StartBridge();
  services->CompleteConnection(true);
  EXPECT_EQ(services->AchievementsLoadCount(), 1);
  EXPECT_EQ(services->LeaderboardsLoadCount(), 1);
  services->SetBoard(kEndless, 40);
  services->CompleteLoads();
  EXPECT_EQ(stats->HighScore(), 40);
}

// The connection is never completed here, yet each call must reach the service.
TEST_F(StatsManagerTest, ScreensOpenWithoutCheckingTheConnection) {
  StartBridge();
  stats->ShowLeaderBoards();
  stats->ShowAchievements();
  stats->ShowLeaderBoards();
  EXPECT_EQ(services->ShowLeaderBoardsCount(), 2);
  EXPECT_EQ(services->ShowAchievementsCount(), 1);
}

// A handler left behind would be called on a destroyed bridge. The counts show that all three
// subscriptions are gone, and completing the connection afterwards must not start a leaderboard
// load.
TEST_F(StatsManagerTest, DestroyedBridgeLeavesNoHandlerBehind) {
  StartBridge();
  StopBridge();
  EXPECT_EQ(services->ConnectionResultReceived().SubscriberCount(), 0U);
  EXPECT_EQ(services->AchievementsLoaded().SubscriberCount(), 0U);
  EXPECT_EQ(services->LeaderboardsLoaded().SubscriberCount(), 0U);
  services->CompleteConnection(true);
  EXPECT_EQ(services->LeaderboardsLoadCount(), 0);
}

// Adds neither the fake service nor a StatsManager, so that the test can register the desktop
// service before it creates the components.
class StatsManagerNoServiceTest : public testing_support::GameFixture {};

// The 5 reported before the connection beats the stored 4 locally but is not submitted. The board
// has no score at that point, so connecting does not send the 5 either, and the later 3 becomes
// the board's best while the local best stays 5.
TEST_F(StatsManagerNoServiceTest, DesktopStandInConnectsOnTheNextFrameAndKeepsTheBest) {
  scene->AddService<platform::GameServices>(
      std::make_unique<platform::DesktopGameServices>(log, std::vector<std::string>{kEndless, kLevels}));
  auto& stats = root->AddComponent<StatsManager>(*context);
  auto& bridge = root->AddComponent<AndroidStatsManager>(*context, brikora::Settings{});
  stats.androidStatsManager = &bridge;
  context->stats.Set(stats);
  data->SetInt("highScore", 4);
  Wake();
  stats.ReportScore(5, LeaderBoardType::Endless);
  EXPECT_FALSE(log.Contains("submitted")) << "not connected before a frame has passed";
  Frames(3);
  EXPECT_TRUE(log.Contains("Total Achievements:0"));
  // Clears the connection and load messages, because the comparison below expects exactly three
  // lines in order.
  log.TakeCaptured();

  stats.ReportScore(3, LeaderBoardType::Endless);
  stats.ReportScore(2, LeaderBoardType::Levels);
  stats.ShowLeaderBoards();
  EXPECT_EQ(stats.HighScore(), 5);
  EXPECT_EQ(log.TakeCaptured(),
            (std::vector<std::string>{
                "Game services (desktop): score 3 submitted to leaderboard brikora_endless (best 3)",
                "Game services (desktop): score 2 for unknown leaderboard - dropped",
                "Game services (desktop): leaderboard brikora_endless: best 3",
            }));
}

class StatsManagerIOSTest : public StatsManagerTest {
 protected:
  // Creates the iOS bridge without signing in, so a test can set the board and hold the loads
  // first.
  brikora::IOSStatsManager& StartIOS() {
    auto& ios = root->AddComponent<brikora::IOSStatsManager>(*context, brikora::Settings{});
    stats->iosStatsManager = &ios;
    return ios;
  }
};

// Both bridges share one service, and the completed connection belongs to the Android one. The iOS
// board holds 30, so a high score still at 0 shows that the iOS bridge did not react to it.
TEST_F(StatsManagerIOSTest, StartsNothingAndTakesNoCallFromTheStatsManager) {
  StartBridge();
  brikora::IOSStatsManager& ios = StartIOS();
  services->SetBoard("highscore_bz", 30);
  services->CompleteConnection(true);
  EXPECT_FALSE(ios.leaderboardConnected);
  EXPECT_EQ(stats->HighScore(), 0) << "only the Android board is synchronised";
}

// The 11 arrives after the connection but before the board information. It raises the local best
// from 10 and is not sent yet. When the load completes, 11 is compared with the board's 8 and
// submitted once.
TEST_F(StatsManagerIOSTest, SubmitsOnlyOnceTheBoardInformationHasLoaded) {
  brikora::IOSStatsManager& ios = StartIOS();
  stats->SetHighScore(10);
  services->SetHoldLoads(true);
  services->SetBoard("highscore_bz", 8);
  ios.SignIn();
  services->CompleteConnection(true);
  ios.ReportScore(11, LeaderBoardType::Endless);
  EXPECT_TRUE(Submitted().empty());
  EXPECT_EQ(stats->HighScore(), 11);

  services->CompleteLoads();
  EXPECT_TRUE(ios.leaderboardConnected);
  EXPECT_FALSE(ios.achievementsConnected) << "sign-in asks for the board information only";
  EXPECT_EQ(Submitted(), (std::vector<Submission>{{"highscore_bz", 11}}));
  // No Android bridge is started in this test, so a count of zero means that the sign-in has
  // removed its own connection handler.
  EXPECT_EQ(services->ConnectionResultReceived().SubscriberCount(), 0U);
}

}  // namespace
