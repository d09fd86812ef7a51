/*
 * Runs the more games screen against a local HTTP server, from fetching the list to laying out
 * entries, loading icons and opening a store page. The usual path is to set up the server's
 * answers, wait for the data manager to have the list, show the screen and wait for the icon
 * requests to end. Game time passes in frames while the network needs real time, so waits for the
 * server go through RunUntil and waits for animations through Advance.
 */
#include "screens/MoreGamesCanvas.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/UrlOpener.h"
#include "screens/CanvasManager.h"
#include "screens/VortanyGame.h"
#include "support/GameSceneFixture.h"
#include "support/ImageBytes.h"
#include "support/LocalHttpServer.h"
#include "support/MoreGamesServer.h"

namespace {

using brikora::MoreGamesCanvas;
using brikora::VortanyGame;
using testing_support::LocalHttpServer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The game's own scene with a games server of its own.
class MoreGamesCanvasTest : public testing_support::GameSceneFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    // Points the game at the local server before a test runs its own frames, so that the list is
    // asked for there.
    scene->Service<brikora::Settings>().gamesServerUrl = server.Url("");
    ASSERT_NE(game->canvasManager, nullptr);
    screen = dynamic_cast<MoreGamesCanvas*>(game->canvasManager->FindCanvas("MoreGamesCanvas"));
    ASSERT_NE(screen, nullptr) << "the scene's canvas manager knows the screen by name";
    http = &scene->Service<engine::HttpClient>();
    // A short limit lets a stalled icon fail well within the 10 s that RunUntil waits.
    screen->iconRequestLimits.totalTimeout = 1200ms;
  }

  // Frames of 1/120 s, in real time (the network's), until `done` or 10 s.
  void RunUntil(const std::function<bool()>& done) {
    const auto start = Clock::now();
    // Giving up after 10 s is silent, so callers check the condition again afterwards.
    while (!done() && Clock::now() - start < 10s) {
      scene->Frame(engine::kHeadlessFrameSeconds);
      std::this_thread::sleep_for(1ms);
    }
  }
  void FetchList() {
    RunUntil([&] { return game->dataManager->IsMoreGamesDataReady; });
    // A fatal assertion in a helper leaves only the helper; the test that called it goes on.
    ASSERT_TRUE(game->dataManager->IsMoreGamesDataReady);
  }
  void ShowAndLoadIcons() {
    game->canvasManager->ShowCanvas("MoreGamesCanvas");
    RunUntil([&] { return http->ActiveCount() == 0; });
    // A few more frames after the last request ends, so that its result can reach the entry.
    Advance(0.05);
  }
  static glm::vec2 At(const VortanyGame& entry) {
    return engine::ui::RectTransform::Of(entry.GetGameObject())->AnchoredPosition();
  }
  bool HasIcon(const VortanyGame& entry) const { return screen->HasOwnIcon(entry); }
  // Counts lines, not occurrences, so a failure that is logged twice is noticed.
  int LogLinesWith(const std::string& part) const {
    int n = 0;
    for (const auto& line : log.Captured()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  LocalHttpServer server;
  MoreGamesCanvas* screen = nullptr;
  engine::HttpClient* http = nullptr;
};

TEST_F(MoreGamesCanvasTest, FiveGamesWithThisOneAmongThemMakeFourEntriesInTwoColumns) {
  testing_support::ServeGames(server, 5, true);
  FetchList();
  EXPECT_FALSE(screen->IsShowing()) << "hidden from its first frame";
  ShowAndLoadIcons();
  ASSERT_TRUE(screen->IsShowing());
  ASSERT_EQ(screen->gamesList.size(), 4U);
  // Two columns at x = -80 and 80, with rows 175 apart going down: entry 3 is in column 1 of row
  // 1, at (80, -175).
  const std::vector<glm::vec2> places = {{-80, 0}, {80, 0}, {-80, -175}, {80, -175}};
  const std::vector<std::string> names = {"Game 0", "Game 1", "Game 3", "Game 4"};
  for (std::size_t i = 0; i < 4; ++i) {
    const VortanyGame& entry = *screen->gamesList[i];
    SCOPED_TRACE(i);
    // Indexes count the entries shown, not the games in the answer, so leaving out Game 2 makes no
    // gap.
    EXPECT_EQ(entry.Data.Index, static_cast<int>(i));
    EXPECT_EQ(At(entry), places[i]);
    EXPECT_EQ(entry.NameText->GetText(), names[i]);
    EXPECT_EQ(entry.GetGameObject().Name(), "GameButton" + std::to_string(i));
    ASSERT_TRUE(HasIcon(entry));
    EXPECT_EQ(scene->Service<engine::Renderer>().TextureSize(entry.IconImage->GetSprite().texture),
              glm::ivec2(64, 64));
  }
  EXPECT_EQ(screen->ContentHeight(), 420.0F);
  EXPECT_EQ(screen->contentPanel->AnchoredPosition().y, 0.0F) << "the list opens at its first row";
  EXPECT_EQ(server.Requests("/icons/2.png"), 0)
      << "this game's own entry is skipped before its icon is asked for";

  // A second showing keeps the entries it has.
  screen->Close_Click();
  Advance(1.5);
  EXPECT_FALSE(screen->IsShowing());
  ShowAndLoadIcons();
  EXPECT_EQ(screen->gamesList.size(), 4U);
  // Still one request after two showings: the icon was not downloaded again.
  EXPECT_EQ(server.Requests("/icons/0.png"), 1);
}

TEST_F(MoreGamesCanvasTest, ALongListIsClampedAndGamesWithoutAStorePageTakeNoPlace) {
  nlohmann::json answer = nlohmann::json::parse(testing_support::GamesAnswer(server, 122));
  // One game lacks the key and the next has it empty. Both are dropped, so 122 games leave 120
  // entries and Game 2 comes first.
  answer["List"][0].erase("MarketUrl");
  answer["List"][1]["MarketUrl"] = "";
  server.Route(std::string(brikora::DataManager::kApiPath), {.body = answer.dump()});
  FetchList();
  game->canvasManager->ShowCanvas("MoreGamesCanvas");
  Advance(0.05);
  ASSERT_EQ(screen->gamesList.size(), 120U);
  EXPECT_EQ(screen->gamesList[0]->Data.Name, "Game 2");
  EXPECT_EQ(At(*screen->gamesList[0]), glm::vec2(-80, 0));
  // Entry 119 is the right column of row 59, so y is -59 x 175 = -10325.
  EXPECT_EQ(At(*screen->gamesList[119]), glm::vec2(80, -59 * 175));
  // Unclamped, 60 x 175 would be 10500.
  EXPECT_EQ(screen->ContentHeight(), 10000.0F) << "60 rows of 175 are clamped";
  RunUntil([&] { return http->ActiveCount() == 0; });
}

TEST_F(MoreGamesCanvasTest, AnIconThatFailsLeavesTheTemplateIconWithOneLogLine) {
  testing_support::ServeGames(server, 6);
  // Each fault pairs a bad answer with words its log line must contain. The oversized body is 512
  // x 1024 + 1 bytes, one more than the limit, and the huge picture is only a header claiming its
  // size.
  const struct {
    const char* path;
    LocalHttpServer::Reply reply;
    const char* logHas;
  } faults[] = {
      {"/icons/0.png", {.body = "<html>not an image</html>", .contentType = "text/html"}, "not a PNG"},
      {"/icons/1.png",
       {.body = testing_support::PngHeaderClaiming(100000, 100000)},
       "larger than 1024 x 1024"},
      {"/icons/2.png", {.status = 404}, "HTTP status 404"},
      {"/icons/3.png", {.body = std::string(512 * 1024 + 1, 'x')}, "larger than 524288 bytes"},
      {"/icons/4.png", {.mode = LocalHttpServer::Mode::Stall}, "timed out"},
  };
  // Replaces five of the six good icons served above; the sixth stays good as the control.
  for (const auto& fault : faults) server.Route(fault.path, fault.reply);
  FetchList();
  // Showing the screen happens inside the lambda, so the entries exist only from here on. The
  // colour comes from entry 0, whose icon has failed by then.
  const glm::vec4 templateColour = [&] {
    ShowAndLoadIcons();
    return screen->gamesList[0]->IconImage->Color();
  }();
  ASSERT_EQ(screen->gamesList.size(), 6U);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(faults[i].path);
    EXPECT_FALSE(HasIcon(*screen->gamesList[i]));
    EXPECT_EQ(screen->gamesList[i]->IconImage->Color(), templateColour);
    // The space after the number keeps icon 1 from matching icon 10 and the like.
    EXPECT_EQ(LogLinesWith("More games icon " + std::to_string(i) + " "), 1);
    EXPECT_EQ(LogLinesWith(faults[i].logHas), 1);
  }
  EXPECT_TRUE(HasIcon(*screen->gamesList[5])) << "one bad icon spoils no other";
  // A loaded icon is drawn in plain white, so the template's tint does not colour the picture.
  EXPECT_EQ(screen->gamesList[5]->IconImage->Color(), glm::vec4(1.0F));
}

TEST_F(MoreGamesCanvasTest, HidingTheScreenEndsItsIconDownloads) {
  testing_support::ServeGames(server, 2);
  server.Route("/icons/0.png", {.mode = LocalHttpServer::Mode::Stall});
  // Far longer than the test waits, so the stalled request can end only because the screen was
  // hidden.
  screen->iconRequestLimits.totalTimeout = 30s;
  FetchList();
  game->canvasManager->ShowCanvas("MoreGamesCanvas");
  // The entries exist as soon as ShowCanvas returns; only their icons arrive later.
  ASSERT_EQ(screen->gamesList.size(), 2U);
  RunUntil([&] { return HasIcon(*screen->gamesList[1]); });
  // The good icon is in, so the one request left is the stalled one.
  ASSERT_EQ(http->ActiveCount(), 1U);
  screen->Close_Click();
  Advance(1.2);
  EXPECT_FALSE(screen->IsShowing());
  EXPECT_EQ(http->ActiveCount(), 0U) << "the stalled download went with the screen";
  EXPECT_FALSE(HasIcon(*screen->gamesList[0]));
  EXPECT_TRUE(HasIcon(*screen->gamesList[1]));
}

TEST_F(MoreGamesCanvasTest, TheHomeButtonAppearsOnceTheListIsInAndATapOpensTheStorePage) {
  testing_support::ServeGames(server, 2);
  std::string path(brikora::DataManager::kApiPath);
  // The delay is in real time, while the 3 s of frames below are run without waiting. They have to
  // finish before the answer comes.
  server.Route(path, {.body = testing_support::GamesAnswer(server, 2), .delay = 400ms});
  engine::GameObject* button = scene->Find("MoreGamesButton");
  Advance(3.0);
  ASSERT_FALSE(game->dataManager->IsMoreGamesDataReady) << "the answer is still on its way";
  // Find returns null for a button that is not active, which is how this test sees it hidden.
  EXPECT_EQ(scene->Find("MoreGamesButton"), nullptr) << "no list, no button, even after 2 s";
  FetchList();
  Advance(0.05);
  button = scene->Find("MoreGamesButton");
  ASSERT_NE(button, nullptr) << "the button shows once the list is in";

  ASSERT_TRUE(button->GetComponent<engine::ui::Button>()->Click());
  Advance(0.1);
  ASSERT_TRUE(screen->IsShowing());
  EXPECT_EQ(scene->Find("MoreGamesButton"), nullptr) << "the home screen below takes no touches now";
  ASSERT_EQ(screen->gamesList.size(), 2U);
  RunUntil([&] { return http->ActiveCount() == 0; });

  auto& opener = scene->Service<platform::UrlOpener>();
  // Empties the record of opened addresses, so that the check below sees only what this tap opens.
  opener.TakeOpened();
  // The object's number is the entry's index, so this is the second game of the list.
  ASSERT_TRUE(scene->Find("GameButton1")->GetComponent<engine::ui::Button>()->Click());
  EXPECT_EQ(opener.TakeOpened(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.vortany.game1"});

  ASSERT_TRUE(scene->Find("CloseButton")->GetComponent<engine::ui::Button>()->Click());
  // Time for the screen to move out; until it is hidden, the home screen's button stays away.
  Advance(1.5);
  EXPECT_FALSE(screen->IsShowing());
  EXPECT_NE(scene->Find("MoreGamesButton"), nullptr) << "back on the home screen, the button is there again";
}

}  // namespace
