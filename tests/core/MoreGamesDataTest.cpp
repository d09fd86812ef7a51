/*
 * Runs the fetching and caching of the games list against an HTTP server inside the test. Two
 * clocks are at work: the fixture's clock decides when the list is due and is moved by hand, while
 * the network runs in real time and is waited for frame by frame. Reading the cached list is also
 * what starts a due fetch, so several tests call it just for that. Request counts, captured log
 * lines and the stored refresh date then show what happened.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "engine/net/HttpClient.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/MoreGamesServer.h"

namespace {

using brikora::DataManager;
using brikora::VortanyGameData;
using platform::DateTime;
using testing_support::LocalHttpServer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kRequestLine = "server request for moregames";
constexpr const char* kRefreshedLine = "More Games Refreshed.";

std::vector<VortanyGameData> OldList() {
  std::vector<VortanyGameData> list(1);
  list[0].ID = "com.vortany.old";
  list[0].Name = "Old";
  list[0].MarketUrl = "market://details?id=com.vortany.old";
  return list;
}

// The data manager of the game's controller, with a games server of its own.
class MoreGamesDataTest : public testing_support::GameFixture {
 protected:
  // Settings and HTTP client are added here, before a test calls Wake. The shortened limits let
  // stalled and dripping replies time out well within the ten seconds that RunUntilQuiet allows.
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    scene->AddService(std::make_unique<brikora::Settings>()).gamesServerUrl = server.Url("/");
    http = &scene->AddService(std::make_unique<engine::HttpClient>());
    data->listRequestLimits.totalTimeout = 1200ms;
    data->listRequestLimits.connectTimeout = 1000ms;
  }

  std::string Api() const { return std::string(DataManager::kApiPath); }
  DateTime UtcNow() const { return clock->UtcNow(); }
  // The age is subtracted from the fixture's clock: 3.5 * 86400 dates the refresh three and a half
  // days back, past the three-day limit.
  void CacheOldList(double refreshedSecondsAgo) {
    data->SetServerDataCache(OldList());
    data->SetLastServerRefresh(UtcNow().AddSeconds(-refreshedSecondsAgo));
  }
  std::string CacheText() const { return data->GetString(DataManager::kServerDataCacheKey); }

  // Frames in real time (the network's) until no request is in flight, then one more so that the
  // routine that waited has run. Records the longest frame.
  void RunUntilQuiet() {
    // A frame runs before the first look at the active count, because the request may only go out
    // in that frame. The ten-second cap keeps a stuck request from hanging the run, and the pause
    // of 2 ms falls outside the measured time.
    const auto start = Clock::now();
    do {
      const auto before = Clock::now();
      scene->Frame(kFrame);
      longestFrame = std::max(longestFrame, Clock::now() - before);
      std::this_thread::sleep_for(2ms);
    } while (http->ActiveCount() > 0 && Clock::now() - start < 10s);
    scene->Frame(kFrame);
  }

  // Seconds between two dates, however the second was rounded in the store.
  static double Apart(const DateTime& a, const DateTime& b) { return std::abs((a - b).TotalSeconds()); }

  LocalHttpServer server;
  engine::HttpClient* http = nullptr;
  Clock::duration longestFrame{};
};

TEST_F(MoreGamesDataTest, FirstRunFetchesCachesAndMarksTheListReady) {
  testing_support::ServeGames(server, 3);
  Wake();
  scene->Frame(kFrame);
  const DateTime started = UtcNow();
  EXPECT_EQ(server.Requests(Api()), 0) << "the request goes out from a later poll, not inside Start";
  // The stored date has whole seconds only, so up to a second may be lost; the tolerance covers
  // that.
  EXPECT_LT(Apart(data->LastServerRefresh(), started), 1.5) << "the refresh date is the start of the fetch";
  EXPECT_FALSE(data->IsMoreGamesDataReady);
  RunUntilQuiet();
  EXPECT_EQ(server.Requests(Api()), 1);
  EXPECT_TRUE(data->IsMoreGamesDataReady);
  const auto cached = data->ServerDataCache();
  ASSERT_EQ(cached.size(), 3U);
  EXPECT_EQ(cached[1].Name, "Game 1");
  EXPECT_EQ(cached[1].MarketUrl, "market://details?id=com.vortany.game1");
  // A search that may match only at position 0 tests whether the text begins this way.
  EXPECT_EQ(CacheText().rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<ArrayOfVortanyGameData ", 0),
            0U);
  EXPECT_EQ(log.TakeCaptured(), (std::vector<std::string>{kRequestLine, kRefreshedLine}));

  // Read again within three days: no second request.
  clock->AdvanceSeconds(2.9 * 86400);
  // This read would start a fetch if one were due. The frames that follow give such a request time
  // to reach the server before the count is checked.
  EXPECT_EQ(data->ServerDataCache().size(), 3U);
  RunUntilQuiet();
  EXPECT_EQ(server.Requests(Api()), 1);
}

TEST_F(MoreGamesDataTest, AFreshCacheIsReadyAtOnceAndAskedForNothing) {
  testing_support::ServeGames(server, 3);
  // One day old, well inside the three days for which a fetched list is kept.
  CacheOldList(86400);
  Wake();
  scene->Frame(kFrame);
  EXPECT_TRUE(data->IsMoreGamesDataReady);
  RunUntilQuiet();
  EXPECT_EQ(server.Requests(Api()), 0);
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(MoreGamesDataTest, ANewNonEmptyListReplacesTheOldOneAndAnEmptyOneChangesNothing) {
  // The list is already overdue at the start, so waking is enough to send the request.
  CacheOldList(3.5 * 86400);
  server.Route(Api(), {.body = R"({"List": []})"});
  Wake();
  RunUntilQuiet();
  const DateTime refreshed = data->LastServerRefresh();
  EXPECT_EQ(data->ServerDataCache().at(0).Name, "Old");
  EXPECT_TRUE(data->IsMoreGamesDataReady);
  EXPECT_EQ(log.TakeCaptured(), (std::vector<std::string>{kRequestLine, kRefreshedLine}));
  EXPECT_LT(Apart(refreshed, UtcNow()), 2.0)
      << "an empty list is an answer: the next fetch is three days away";

  testing_support::ServeGames(server, 2);
  // The extra minute puts the date clearly past three days, whatever was lost to whole seconds.
  clock->AdvanceSeconds(3 * 86400 + 60);
  data->ServerDataCache();
  RunUntilQuiet();
  const auto cached = data->ServerDataCache();
  ASSERT_EQ(cached.size(), 2U);
  EXPECT_EQ(cached[0].Name, "Game 0");
}

// A reply that must count as a failed fetch, with a fragment expected in the log line that
// explains it.
struct Fault {
  const char* name;
  LocalHttpServer::Reply reply;
  const char* logHas;
};

// Each failed fetch: the old list stays (the refresh does not empty it first), the next try is
// due one day later, one log line says why, and no frame waits on the network.
TEST_F(MoreGamesDataTest, EveryFaultKeepsTheOldListAndRetriesADayLater) {
  // The oversized body is a single byte over 1,048,576 and is sent in chunks, so no length is
  // announced and the client has to count while reading. The dripped body would be valid if it
  // arrived in time. The redirect points back to the same path and so never ends.
  const std::vector<Fault> faults = {
      {"not JSON", {.body = "<html>Bad gateway</html>", .contentType = "text/html"}, "not JSON"},
      {"wrong shape", {.body = R"({"games": []})"}, "no \"List\""},
      {"wrong type", {.body = R"({"List": [{"Name": 12}]})"}, "\"Name\" is a number"},
      {"404", {.status = 404, .body = "{}"}, "HTTP status 404"},
      {"500", {.status = 500}, "HTTP status 500"},
      {"over 1 MB",
       {.body = std::string((1U << 20) + 1, ' '), .mode = LocalHttpServer::Mode::Chunked},
       "larger than 1048576 bytes"},
      {"stall", {.mode = LocalHttpServer::Mode::Stall}, "timed out"},
      {"drip", {.body = R"({"List": []})", .mode = LocalHttpServer::Mode::Drip}, "timed out"},
      {"redirect loop",
       {.status = 301, .headers = {{"Location", std::string(DataManager::kApiPath)}}},
       "redirects"},
  };
  // A fresh cache comes first, so the list is ready and its text known before any fault is tried.
  CacheOldList(0);
  Wake();
  RunUntilQuiet();
  ASSERT_TRUE(data->IsMoreGamesDataReady);
  const std::string oldText = CacheText();
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    server.Route(Api(), fault.reply);
    // Every round makes the list due again, since the round before moved the date.
    data->SetLastServerRefresh(UtcNow().AddSeconds(-3 * 86400 - 60));
    log.TakeCaptured();
    longestFrame = {};
    EXPECT_EQ(data->ServerDataCache().size(), 1U) << "the old list is there while the fetch runs";
    RunUntilQuiet();

    EXPECT_EQ(CacheText(), oldText);
    EXPECT_TRUE(data->IsMoreGamesDataReady);
    // A failure sets the date two days back rather than to now. With three days between fetches,
    // that leaves one day until the next try.
    EXPECT_LT(Apart(data->LastServerRefresh(), UtcNow().AddSeconds(-2 * 86400)), 2.0);
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], kRequestLine);
    EXPECT_NE(lines[1].find(fault.logHas), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("Bad gateway"), std::string::npos);
    // The limit is far below the 1.2 seconds after which a stalled request gives up, so a frame
    // that waited for the reply would exceed it.
    EXPECT_LT(longestFrame, 300ms) << "a frame waited on the network";
  }

  // A day after the last failure, not before, the list is asked for again.
  testing_support::ServeGames(server, 2);
  // The server's count runs over the whole test, so only the difference from here on matters.
  const int asked = server.Requests(Api());
  clock->AdvanceSeconds(0.9 * 86400);
  data->ServerDataCache();
  RunUntilQuiet();
  EXPECT_EQ(server.Requests(Api()), asked);
  // Together with the 0.9 days before, this makes 1.1 days since the last failure, just past the
  // one-day wait.
  clock->AdvanceSeconds(0.2 * 86400);
  data->ServerDataCache();
  RunUntilQuiet();
  EXPECT_EQ(server.Requests(Api()), asked + 1);
  EXPECT_EQ(data->ServerDataCache().size(), 2U);
}

TEST_F(MoreGamesDataTest, AFirstRunThatFailsLeavesTheListNotReady) {
  std::uint16_t port = 0;
  {
    // The server lives only inside this block. Its port was free a moment ago and has no listener
    // once the block ends, so connecting fails.
    const LocalHttpServer gone;
    port = gone.Port();
  }
  scene->Service<brikora::Settings>().gamesServerUrl = "http://127.0.0.1:" + std::to_string(port);
  Wake();
  RunUntilQuiet();
  EXPECT_FALSE(data->IsMoreGamesDataReady);
  EXPECT_TRUE(data->ServerDataCache().empty());
  const auto lines = log.TakeCaptured();
  // The second line reports the failure; its wording is left open here.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], kRequestLine);
}

TEST_F(MoreGamesDataTest, NoServerSetTurnsTheListOff) {
  // Must happen before Wake, since waking is what would start the first fetch.
  scene->Service<brikora::Settings>().gamesServerUrl.clear();
  Wake();
  RunUntilQuiet();
  EXPECT_EQ(data->API_URL(), "");
  // The date is stored when a fetch begins, so a missing key shows that none was begun.
  EXPECT_FALSE(data->HasKey(DataManager::kLastServerRefreshKey));
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(MoreGamesDataTest, TheAddressIsTheServerFollowedByThePath) {
  // No slash, one or two at the end of the server address all give the same result, joined by a
  // single slash. The loop variable hides the fixture's own server.
  for (const char* server : {"https://games.example", "https://games.example/", "https://games.example//"}) {
    scene->Service<brikora::Settings>().gamesServerUrl = server;
    EXPECT_EQ(data->API_URL(), "https://games.example/api/games/getVortanyGameData/android/") << server;
  }
}

// The list is ready at start exactly when the cache holds a game; a cache that is not a list is
// set aside with one log line. No server here, so nothing is fetched.
TEST(MoreGamesCacheTest, ReadyAtStartExactlyWhenTheCacheHoldsAGame) {
  // A null text means the key is not written at all, unlike an empty one. An empty but well-formed
  // list is neither ready nor set aside, while a game with nothing but an Index is enough to be
  // ready. Broken XML, another root element and an Index that is no number are set aside.
  const struct {
    const char* cached;
    bool ready;
    bool setAside;
  } cases[] = {
      {nullptr, false, false},
      {"", false, false},
      {"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<ArrayOfVortanyGameData />", false, false},
      {"<ArrayOfVortanyGameData><VortanyGameData><Index>0</Index></VortanyGameData>"
       "</ArrayOfVortanyGameData>",
       true, false},
      {"<ArrayOfVortanyGameData><VortanyGameData>", false, true},
      {"<EconomyPack><VortanyGameData /></EconomyPack>", false, true},
      {"<ArrayOfVortanyGameData><VortanyGameData><Index>x</Index></VortanyGameData>"
       "</ArrayOfVortanyGameData>",
       false, true},
  };
  for (const auto& c : cases) {
    // Each row needs a new game, so the fixture is built by hand inside the loop. TestBody is pure
    // virtual in gtest and needs a body before the type can be created, and the using lines open
    // protected members to this test.
    struct Fixture : testing_support::GameFixture {
      void TestBody() override {}
      using GameFixture::data;
      using GameFixture::store;
      using GameFixture::Wake;
      using SceneFixture::Frames;
      using SceneFixture::log;
    } f;
    // The cache is written before Wake because readiness is decided at start.
    if (c.cached != nullptr) f.store->SetString(DataManager::kServerDataCacheKey, c.cached);
    f.Wake();
    f.Frames(1);
    const std::string shown = c.cached != nullptr ? c.cached : "(absent)";
    EXPECT_EQ(f.data->IsMoreGamesDataReady, c.ready) << shown;
    EXPECT_EQ(f.store->HasKey(std::string(DataManager::kServerDataCacheKey) + ".corrupt"), c.setAside)
        << shown;
    EXPECT_EQ(f.log.Captured().size(), c.setAside ? 1U : 0U) << shown;
  }
}

}  // namespace
