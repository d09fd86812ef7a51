#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/ScriptDriver.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"
#include "support/FakeTimeServer.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::FakeTimeServer;
using testing_support::TempDir;
using Answer = FakeTimeServer::Answer;

// One run of the game's real scene, headless, driven by the automation driver, with the time
// server pointed at a fake one. With a data directory the store is the game's SQLite file, so a
// later session sees what an earlier one stored.
//
// Scripts get one more command: "nettime sync" sets the fake server's time to the device's UTC
// time (a device with a correct clock), "nettime +S" moves the server's time on by S seconds.
class Session {
 public:
  Session(FakeTimeServer& server, const std::string& dataDir = {}) : m_server(server) {
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 77;
    options.dataDir = dataDir;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    options.clockStart =
        *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
    brikora::AddCoreServices(*m_scene, options);
    brikora::AddEngineServices(*m_scene, options, nullptr);
    brikora::BuildGameScene(*m_scene);
    m_scene->Service<brikora::Settings>() = server.SettingsForIt();
    m_clock = dynamic_cast<platform::FakeClock*>(m_scene->FindService<platform::Clock>());
  }
  ~Session() {
    m_scene.reset();
    brikora::GameManager::Current = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the script to its end (a quit follows); every dump, in order.
  std::vector<json> Run(const std::string& script) {
    std::ostringstream out;
    std::ostringstream errors;
    brikora::ScriptDriver driver(*m_scene, out, errors);
    platform::DateTime serverTime;
    driver.AddCommand("nettime", [&](const std::vector<std::string>& args) {
      if (args.size() == 1 && args[0] == "sync") {
        serverTime = m_clock->UtcNow();
      } else if (args.size() == 1 && args[0].starts_with('+')) {
        serverTime = serverTime.AddSeconds(std::stod(args[0].substr(1)));
      } else {
        throw brikora::ScriptDriver::CommandError{"nettime sync | nettime +S"};
      }
      m_server.SetTime(serverTime);
    });
    std::istringstream input(script);
    EXPECT_EQ(driver.Run(input), 0) << errors.str();
    std::vector<json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.front() == '{') dumps.push_back(json::parse(line));
    }
    return dumps;
  }

  platform::FakeClock& Clock() { return *m_clock; }

 private:
  FakeTimeServer& m_server;
  engine::Log m_log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
  std::unique_ptr<engine::Scene> m_scene = std::make_unique<engine::Scene>(m_log);
  platform::FakeClock* m_clock = nullptr;
};

// Shows the gift screen and lets its time query end; the next dump sees the decided state.
constexpr const char* kShowGift =
    "show GiftCanvas\n"
    "advance 0.02\n"
    "wait-time-query\n"
    "advance 0.02\n";
// A tap anywhere, and the frame that sees it.
constexpr const char* kTap = "tap 270 480\nadvance 0.05\n";
// After a look at the countdown (or the notice), a tap late enough to close the screen, and the
// second it takes to leave.
const std::string kClose = std::string("advance 0.6\n") + kTap + "advance 1.5\n";

// A gift that is due: shown, burst open, revealed after a second and paid with the second tap.
std::string TakeGift() {
  return std::string("nettime sync\n") + kShowGift + "dump\n" + kTap + "dump\n" + "advance 1.2\ndump\n" +
         kTap + "dump\nadvance 1.5\n";
}

platform::DateTime ParseUtc(const json& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  EXPECT_EQ(
      std::sscanf(text.get<std::string>().c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y, &mo, &d, &h, &mi, &s), 6)
      << text;
  return *platform::DateTime::FromParts(y, mo, d, h, mi, s, 0, platform::DateTimeKind::Utc);
}

TEST(GiftScenarioTest, ANewPlayersFirstGiftAfter15SecondsPays200GemsAndTheNextIsDue5MinutesAfterTheReveal) {
  FakeTimeServer server;
  Session session(server);
  const auto dumps = session.Run(std::string("advance 0.5\ndump\nnettime sync\n") + kShowGift + "dump\n" +
                                 kClose + "advance 13\n" + TakeGift() + "dump\n");
  ASSERT_EQ(dumps.size(), 7U);
  ASSERT_NE(dumps[0]["gift"]["next"], nullptr) << "the home screen's first look stored the time";
  EXPECT_EQ(dumps[0]["gift"]["state"], nullptr);
  EXPECT_EQ(dumps[0]["gift"]["pending"], -1);
  EXPECT_FALSE(dumps[0]["gift"]["ready"]);

  const json& early = dumps[1]["gift"];
  EXPECT_EQ(early["state"], 3) << "15 s are still to go";
  EXPECT_EQ(early["given"], 0);
  EXPECT_EQ(early["next"], dumps[0]["gift"]["next"]);
  const platform::DateTime firstDue = ParseUtc(early["next"]);

  const json& due = dumps[2]["gift"];
  EXPECT_EQ(due["state"], 0);
  EXPECT_EQ(due["given"], 1) << "counted as given when the box shows";
  EXPECT_EQ(due["pending"], 10) << "the first prize is always index 10";
  EXPECT_EQ(dumps[3]["gift"]["state"], 1);
  EXPECT_EQ(dumps[4]["gift"]["state"], 2);
  EXPECT_EQ(dumps[4]["gems"], 0) << "nothing paid before the second tap";
  const auto& sounds = dumps[3]["sounds"];
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "buy"), sounds.end());

  const json& paid = dumps[5];
  EXPECT_EQ(paid["gems"], 200);
  EXPECT_EQ(paid["gift"]["pending"], -1);
  EXPECT_EQ(paid["gift"]["given"], 1);
  // The first look was in the first frame; the reveal 1 s after the burst, about 17.3 s in; the
  // next gift is due 5 min after the reveal.
  const double wait = (ParseUtc(paid["gift"]["next"]) - firstDue).TotalSeconds();
  EXPECT_NEAR(wait, 300.0 + 17.3 - 15.0, 1.5) << paid["gift"]["next"];
  EXPECT_FALSE(dumps[6]["gift"]["showing"]) << "the second tap closed the screen";
}

TEST(GiftScenarioTest, FiveGiftsComeOnTheirScheduleThenEverySixHours) {
  FakeTimeServer server;
  Session session(server);
  std::string script = "advance 0.5\nnettime sync\n" + std::string(kShowGift) + kClose;
  // Waits after each reveal: 15 s (from the first look), 5 min, 15 min, 30 min, 1 h, then 6 h.
  for (const int wait : {15, 300, 900, 1800, 3600, 21600, 21600}) {
    // One second short: not yet. The device clock jumps with the server's: a correct clock.
    script += "clock +" + std::to_string(wait - 4) + "\nnettime sync\n" + kShowGift + "dump\n" + kClose;
    script += "clock +3\n" + TakeGift();
  }
  const auto dumps = session.Run(script + "dump\n");
  ASSERT_EQ(dumps.size(), 7U * 5U + 1U);
  for (std::size_t gift = 0; gift < 7; ++gift) {
    const json& early = dumps[gift * 5]["gift"];
    EXPECT_EQ(early["state"], 3) << "gift " << gift << " came early";
    EXPECT_EQ(dumps[gift * 5 + 1]["gift"]["state"], 0) << "gift " << gift << " did not come";
    EXPECT_EQ(dumps[gift * 5 + 1]["gift"]["given"], static_cast<int>(gift) + 1);
  }
  EXPECT_EQ(dumps.back()["gift"]["given"], 7);
  EXPECT_EQ(dumps.back()["gift"]["pending"], -1);
  EXPECT_GE(dumps.back()["gems"].get<int>(), 200 + 6 * 75);
}

TEST(GiftScenarioTest, WithoutNetworkTimeTheScreenSaysSoAndStoresNothing) {
  FakeTimeServer server;
  server.SetAnswer(Answer::Silent);
  Session session(server);
  auto dumps =
      session.Run(std::string("advance 0.5\ndump\nnettime sync\nshow GiftCanvas\nadvance 0.5\ndump\n") +
                  "wait-time-query\nadvance 0.02\ndump\n" + kTap + "dump\nadvance 1.2\ndump\n");
  ASSERT_EQ(dumps.size(), 5U);
  const json stored = dumps.front()["gift"]["next"];
  ASSERT_NE(stored, nullptr);
  dumps.erase(dumps.begin());
  EXPECT_EQ(dumps[0]["gift"]["state"], -1) << "frames run on while the query waits";
  const json& unavailable = dumps[1]["gift"];
  EXPECT_EQ(unavailable["state"], 4);
  EXPECT_EQ(unavailable["given"], 0);
  EXPECT_EQ(unavailable["pending"], -1);
  EXPECT_EQ(unavailable["next"], stored) << "lastGivenGiftDate was not written";
  bool logged = false;
  for (const auto& line : dumps[1]["log"]) {
    logged = logged || line.get<std::string>().starts_with("Network time failed");
  }
  EXPECT_TRUE(logged) << dumps[1]["log"];
  EXPECT_TRUE(dumps[2]["gift"]["showing"]) << "a tap leaves a closing screen for a second";
  EXPECT_FALSE(dumps[3]["gift"]["showing"]) << "a tap after half a second closes it";
  EXPECT_EQ(dumps[3]["gift"]["next"], stored);
}

TEST(GiftScenarioTest, TapsTooEarlyOrWhileTheBoxBurstsAreIgnored) {
  FakeTimeServer server;
  Session session(server);
  // A tap in the countdown state 0.1 s after showing, then (once due) a tap while bursting.
  const auto dumps = session.Run(std::string("advance 0.5\nnettime sync\n") + kShowGift + kTap + "dump\n" +
                                 kClose + "clock +15\nnettime sync\n" + kShowGift + kTap + "dump\n" + kTap +
                                 "dump\nadvance 1.2\ndump\n");
  ASSERT_EQ(dumps.size(), 4U);
  EXPECT_EQ(dumps[0]["gift"]["state"], 3);
  EXPECT_TRUE(dumps[0]["gift"]["showing"]) << "the early tap did not close the screen";
  EXPECT_EQ(dumps[1]["gift"]["state"], 1);
  EXPECT_EQ(dumps[2]["gift"]["state"], 1) << "a tap while bursting does nothing";
  EXPECT_EQ(dumps[2]["gems"], 0);
  EXPECT_EQ(dumps[3]["gift"]["state"], 2);
  EXPECT_TRUE(dumps[3]["gift"]["showing"]);
}

TEST(GiftScenarioTest, APrizeInterruptedByAQuitIsPaidOnceAtTheNextShowing) {
  FakeTimeServer server;
  TempDir data;
  {
    Session first(server, data.Path().string());
    // The box is shown and opened, then the game ends before the second tap.
    const auto dumps =
        first.Run(std::string("advance 0.5\nnettime sync\n") + kShowGift + kClose +
                  "clock +16\nnettime sync\n" + kShowGift + kTap + "advance 1.2\ndump\nquit\n");
    ASSERT_EQ(dumps.size(), 1U);
    EXPECT_EQ(dumps[0]["gift"]["state"], 2);
    EXPECT_EQ(dumps[0]["gift"]["pending"], 10);
    EXPECT_EQ(dumps[0]["gems"], 0);
  }
  {
    // Paying an earlier prize waits for no network time: the server holds its answer.
    server.SetAnswer(Answer::Held);
    Session second(server, data.Path().string());
    const auto dumps = second.Run("advance 0.5\ndump\nshow GiftCanvas\nadvance 0.1\ndump\n");
    ASSERT_EQ(dumps.size(), 2U);
    EXPECT_EQ(dumps[0]["gift"]["pending"], 10);
    EXPECT_EQ(dumps[1]["gift"]["state"], -1);
    EXPECT_EQ(dumps[1]["gems"], 200) << "paid when the screen shows";
    EXPECT_EQ(dumps[1]["gift"]["pending"], -1);
    EXPECT_EQ(dumps[1]["gift"]["given"], 1) << "the gift is not counted again";
  }
  server.SetAnswer(Answer::Good);
  server.Release();
  Session third(server, data.Path().string());
  const auto dumps = third.Run(std::string("advance 0.5\n") + kShowGift + "dump\n");
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(dumps[0]["gems"], 200) << "paid exactly once";
  EXPECT_EQ(dumps[0]["gift"]["pending"], -1);
}

TEST(GiftScenarioTest, MovingTheDeviceClockForwardDoesNotMakeAGiftDue) {
  FakeTimeServer server;
  Session session(server);
  const auto dumps = session.Run(std::string("advance 0.5\nnettime sync\n") + kShowGift + kClose +
                                 "clock +16\n" + TakeGift() +
                                 // An hour on the device clock, a minute on the server's.
                                 "clock +3600\nnettime +60\n" + kShowGift + "dump\n");
  ASSERT_EQ(dumps.size(), 5U);
  const json& after = dumps[4]["gift"];
  EXPECT_EQ(after["state"], 3) << "network time decides";
  EXPECT_EQ(after["given"], 1);
  EXPECT_TRUE(after["ready"]) << "the home screen's shine goes by the device clock and may disagree";
}

}  // namespace

namespace {

TEST(GiftScenarioTest, TheHomeScreensGiftButtonOpensTheGiftScreen) {
  FakeTimeServer server;
  Session session(server);
  const auto dumps = session.Run(
      "advance 1.5\nnettime sync\nclick HomeCanvas/Buttons/GiftButton\nadvance 0.05\nwait-time-query\n"
      "advance 0.05\ndump\n");
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_TRUE(dumps[0]["gift"]["showing"]);
  EXPECT_EQ(dumps[0]["gift"]["state"], 3);
  const auto& screens = dumps[0]["screens"];
  EXPECT_NE(std::find(screens.begin(), screens.end(), "GiftCanvas"), screens.end()) << screens;
}

}  // namespace
