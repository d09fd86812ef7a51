#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "economy/GemManager.h"
#include "engine/app/LeakCheck.h"
#include "engine/app/sdl/SdlEventListener.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "screens/CanvasManager.h"
#include "screens/GiftCanvas.h"
#include "screens/HomeCanvas.h"
#include "support/FakeTimeServer.h"
#include "support/PngImage.h"
#include "support/ScopedEnv.h"
#include "support/WindowTest.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::FakeTimeServer;
using testing_support::PngImage;
using testing_support::Rgb;
using testing_support::ScopedEnv;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A click of the real mouse on the game's window, at a pixel of the view (y from the top).
int ClickAt(glm::vec2 topDown) {
  return Shell("xdotool search --sync --name Brikora mousemove --window %1 " +
               std::to_string(std::lround(topDown.x)) + " " + std::to_string(std::lround(topDown.y)) +
               " click 1 >/dev/null 2>&1");
}

// The share of the pixels within `half` of `centre` for which `test` holds.
template <class Test>
float Share(const PngImage& image, glm::vec2 centre, glm::ivec2 half, Test test) {
  int hits = 0;
  int all = 0;
  for (int y = static_cast<int>(centre.y) - half.y; y <= static_cast<int>(centre.y) + half.y; ++y) {
    for (int x = static_cast<int>(centre.x) - half.x; x <= static_cast<int>(centre.x) + half.x; ++x) {
      hits += test(image.At(x, y)) ? 1 : 0;
      ++all;
    }
  }
  return static_cast<float>(hits) / static_cast<float>(all);
}

bool Red(Rgb c) { return c.r > c.g + 80 && c.r > c.b + 60; }
bool Cyan(Rgb c) { return c.b > c.r + 60 && c.g > c.r + 30; }

// Where a player would click a UI object: the centre of its rectangle, y from the top.
glm::vec2 CentreOf(const engine::GameObject& object, float screenHeight) {
  const engine::ui::UiRect rect = engine::ui::RectTransform::Of(object)->ScreenRect();
  return {rect.Center().x, screenHeight - rect.Center().y};
}

// The whole game in a window on an X server, its time server a fake one: the player clicks the
// home screen's gift button once a gift is due, sees the waiting look while the server holds its
// answer, then the closed box, opens it, sees the prize and
// the countdown, takes it, and opens the screen again to see the countdown alone. Set
// BRIKORA_SCREENSHOT_DIR to keep the pictures.
TEST(GiftCanvasScreenshotTest, TheBoxBeforeAndAfterOpeningAndTheCountdownReachTheWindow) {
  testing_support::XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  if (Shell("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  ScopedEnv video("SDL_VIDEODRIVER", "x11");
  ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  const testing_support::ScreenshotDir shots;
  const std::string waitingShot = shots.Path("gift-waiting.png");
  const std::string closedShot = shots.Path("gift-closed.png");
  const std::string burstShot = shots.Path("gift-bursting.png");
  const std::string openedShot = shots.Path("gift-opened.png");
  const std::string countdownShot = shots.Path("gift-countdown.png");

  FakeTimeServer server;
  bool saved = false;
  int gems = -1;
  std::string countdown;
  glm::vec2 boxAt{0.0F};
  glm::vec2 prizeAt{0.0F};
  {
    auto scene = std::make_unique<engine::Scene>(log);
    brikora::LaunchOptions options;
    options.seed = 7;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    options.clockStart =
        *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
    brikora::AddCoreServices(*scene, options);
    scene->Service<brikora::Settings>() = server.SettingsForIt();
    engine::Window::Options windowOptions;
    windowOptions.resizable = false;
    std::unique_ptr<engine::Window> owned = engine::Window::Open(windowOptions, log);
    ASSERT_NE(owned, nullptr) << "window: " << (log.Captured().empty() ? "" : log.Captured().back());
    engine::Window& window = *owned;
    scene->AddService(std::move(owned));
    brikora::AddEngineServices(*scene, options, &window);
    brikora::BuildGameScene(*scene);
    brikora::GameManager& game = *brikora::GameManager::Current;
    auto* gift = dynamic_cast<brikora::GiftCanvas*>(game.canvasManager->GiftCanvas);
    auto* home = dynamic_cast<brikora::HomeCanvas*>(game.canvasManager->HomeCanvas);
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(home, nullptr);
    auto* clock = dynamic_cast<platform::FakeClock*>(scene->FindService<platform::Clock>());
    const float height = 960.0F;
    // Frames as the windowed runner makes them: the window's events first, then the scene.
    auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
          for (engine::SdlEventListener* listener : window.Listeners()) listener->OnSdlEvent(event);
        }
        scene->Frame(1.0 / 60.0);
      }
    };
    {
      // The first frame drawn loads the X and GL libraries, which keep a few blocks for good.
      const engine::IgnoreLeaksInScope systemLibraries;
      frames(1);
    }
    frames(90);  // the home screen moves in; its first look stored the time
    clock->AdvanceSeconds(20.0);
    server.SetTime(clock->UtcNow());
    server.SetAnswer(FakeTimeServer::Answer::Held);

    const glm::vec2 at = CentreOf(home->giftButton->GetGameObject(), height);
    ASSERT_EQ(ClickAt(at), 0) << "xdotool could not click";
    frames(10);
    ASSERT_TRUE(gift->IsShowing()) << "the gift button opened the gift screen";
    frames(40);
    EXPECT_EQ(gift->stateFlag, brikora::GiftCanvas::kWaiting);
    const bool waiting = scene->Service<engine::Renderer>().Screenshot(waitingShot);
    server.Release();
    gift->WaitForQuery();
    frames(60);
    ASSERT_EQ(gift->stateFlag, brikora::GiftCanvas::kGiftDue);
    boxAt = CentreOf(gift->giftDownRb->GetGameObject(), height);
    const bool closed = scene->Service<engine::Renderer>().Screenshot(closedShot);

    ASSERT_EQ(ClickAt({270.0F, 700.0F}), 0);
    frames(20);
    EXPECT_EQ(gift->stateFlag, brikora::GiftCanvas::kBursting);
    const bool bursting = scene->Service<engine::Renderer>().Screenshot(burstShot);
    frames(90);
    EXPECT_EQ(gift->stateFlag, brikora::GiftCanvas::kPrizeShown);
    prizeAt = CentreOf(*gift->GiftList[10]->FindChild("Gem"), height);
    const bool opened = scene->Service<engine::Renderer>().Screenshot(openedShot);

    ASSERT_EQ(ClickAt({270.0F, 700.0F}), 0);
    frames(120);
    EXPECT_FALSE(gift->IsShowing()) << "the second click took the prize and closed the screen";
    gems = game.gemManager->GemCount();

    server.SetTime(clock->UtcNow());
    ASSERT_EQ(ClickAt(CentreOf(home->giftButton->GetGameObject(), height)), 0);
    frames(10);
    gift->WaitForQuery();
    frames(60);
    EXPECT_EQ(gift->stateFlag, brikora::GiftCanvas::kNoGiftDue);
    countdown = gift->nextGiftTimeText->GetText();
    saved = waiting && closed && bursting && opened &&
            scene->Service<engine::Renderer>().Screenshot(countdownShot);
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_TRUE(saved) << (log.Captured().empty() ? "" : log.Captured().back());
  EXPECT_EQ(gems, 200);
  EXPECT_EQ(countdown.substr(0, 15), "Next Gift: 00:0") << countdown;

  const PngImage asking(waitingShot);
  ASSERT_TRUE(asking.Ok()) << asking.Error();
  EXPECT_LT(Share(asking, boxAt, {80, 50}, Red), 0.02F) << "no closed box promised while the time is asked";

  const PngImage closed(closedShot);
  ASSERT_TRUE(closed.Ok()) << closed.Error();
  ASSERT_EQ(closed.Width(), 540);
  ASSERT_EQ(closed.Height(), 960);
  // The closed box: mostly red card where the lower half stands (the gold ribbon turns across it).
  EXPECT_GT(Share(closed, boxAt, {80, 50}, Red), 0.5F);
  EXPECT_LT(Share(closed, boxAt, {80, 50}, Cyan), 0.02F) << "the prize is hidden inside";

  const PngImage opened(openedShot);
  ASSERT_TRUE(opened.Ok()) << opened.Error();
  // Opened: the halves have fallen away, a cyan gem stands where the box stood.
  EXPECT_LT(Share(opened, boxAt, {80, 50}, Red), 0.02F);
  EXPECT_GT(Share(opened, prizeAt, {30, 20}, Cyan), 0.5F);

  const PngImage waiting(countdownShot);
  ASSERT_TRUE(waiting.Ok()) << waiting.Error();
  EXPECT_LT(Share(waiting, boxAt, {80, 50}, Red), 0.02F) << "no box while no gift is due";
}

}  // namespace
