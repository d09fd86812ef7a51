/*
 * Draws the idle screen in a real SDL window, saves one picture during the count-up and one after
 * it, and checks a few pixels of the second. The scene is put together by hand: services first,
 * then the game's components on an inactive root, then the context that links them, and only then
 * is the root activated. An inner block bounds the life of the scene and its window, so both are
 * gone before SDL's video is shut down and the picture is read back.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "content/ScreenSprites.h"
#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/app/LeakCheck.h"
#include "engine/app/sdl/Window.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackground.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "platform/Attribution.h"
#include "platform/Clock.h"
#include "platform/RewardedVideo.h"
#include "screens/IdleCanvas.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"
#include "support/FakeGameLinks.h"
#include "support/PngImage.h"
#include "support/ScopedEnv.h"
#include "support/TestContent.h"
#include "support/WindowTest.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::ScopedEnv;

using testing_support::Rgb;

// The idle screen drawn for real in a window on an X server, over the game's gradient: once
// while it counts up with confetti in the air and once at rest. Set BRIKORA_SCREENSHOT_DIR to
// keep the pictures.
TEST(IdleCanvasScreenshotTest, TheWindowAmountAndButtonsReachThePng) {
  // Declared first and so destroyed last: the X session outlives the window opened on it.
  testing_support::XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  // SDL reads the driver names when its subsystems start, so both must be set before the window is
  // opened.
  ScopedEnv video("SDL_VIDEODRIVER", "x11");
  ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  const testing_support::ScreenshotDir shots;
  const std::string counting = shots.Path("idle-counting.png");
  const std::string done = shots.Path("idle-done.png");

  // Lives outside the block, so that a failed save is asserted only after the scene has been taken
  // down.
  bool saved = false;
  {
    // Declared before the scene and so destroyed after it, as the context inside the scene is
    // given links from here.
    testing_support::FakeGameLinks links;
    engine::Scene scene(log);
    engine::Window::Options options;
    options.title = "Brikora idle screen test";
    options.resizable = false;
    std::unique_ptr<engine::Window> owned = engine::Window::Open(options, log);
    ASSERT_NE(owned, nullptr) << "window: " << (log.Captured().empty() ? "" : log.Captured().back());
    // Taken before the pointer is moved into the scene. The move leaves the window where it is, so
    // the reference stays good for the render backend, while `owned` is empty from then on.
    engine::Window& window = *owned;
    scene.AddService(std::move(owned));
    scene.AddService<platform::Clock>(std::make_unique<platform::SystemClock>());
    scene.AddService(std::make_unique<engine::AssetDir>(BRIKORA_SOURCE_DIR "/assets"));
    brikora::AddContentServices(scene, testing_support::TestContent());
    auto& store = scene.AddService<engine::PrefStore>(std::make_unique<engine::MemoryPrefStore>());
    scene.AddService(std::make_unique<engine::Input>());
    auto& renderer = scene.AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::SdlRenderBackend>(window, log)));
    scene.AddService(std::make_unique<engine::ui::UiSystem>(scene));
    engine::Audio::AddNull(scene);

    engine::GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    eye.AddComponent<engine::Camera>().SetOrthographicSize(18.0F);
    auto sky = std::make_shared<engine::Material>("Background");
    sky->SetColor(engine::GradientBackground::kTopColor, glm::vec4(0.20F, 0.24F, 0.55F, 1.0F));
    sky->SetColor(engine::GradientBackground::kBottomColor, glm::vec4(0.55F, 0.20F, 0.50F, 1.0F));
    scene.CreateObject("Background").AddComponent<engine::GradientBackground>(sky);

    auto& context = scene.AddService(std::make_unique<brikora::GameContext>());
    context.store.Set(store);
    context.clock.Set(scene.Service<platform::Clock>());
    context.events.Set(scene.AddService(std::make_unique<brikora::GameEvents>()));
    engine::GameObject& root = scene.CreateObject("GameManager");
    // Kept inactive while components are added and the context is filled, so that they start with
    // their links in place.
    root.SetActive(false);
    auto& data = root.AddComponent<brikora::DataManager>(store);
    auto& sound = root.AddComponent<brikora::SoundManager>(context);
    auto& economy = root.AddComponent<brikora::EconomyManager>(context);
    // The doubling button shows its ready colour: a video is ready.
    scene.AddService<platform::Attribution>(std::make_unique<platform::DesktopAttribution>(log));
    auto ads = std::make_unique<platform::FakeRewardedVideoProvider>();
    // Set before the provider is handed over, since the local pointer is empty after the move.
    ads->SetReady(true);
    scene.AddService<platform::RewardedVideoProvider>(std::move(ads));
    auto& admob = root.AddComponent<brikora::AdmobManager>(context);
    auto& game = root.AddComponent<brikora::GameManager>(context);
    context.data.Set(data);
    context.sound.Set(sound);
    context.economy.Set(economy);
    context.admob.Set(admob);
    context.game.Set(game);
    links.FillMissing(context);
    root.SetActive(true);

    brikora::RegisterScreenSprites(scene);
    brikora::IdleCanvas& idle = brikora::LoadIdleCanvas(scene, context);
    {
      // The first frame drawn loads the X and GL libraries, which keep a few blocks for good.
      const engine::IgnoreLeaksInScope systemLibraries;
      scene.Frame(1.0 / 60.0);
    }
    // Must come before Show(), which chooses by the amount whether to count up. This one is far
    // above 100, so it does.
    economy.EcoPack().IdleMoney = brikora::BigInteger(1234567);
    idle.Show();
    // 40 frames are about 0.67 s, past the 0.4 s wait before the first step and well short of the
    // end.
    for (int i = 0; i < 40; ++i) scene.Frame(1.0 / 60.0);
    const bool first = renderer.Screenshot(counting);
    // Brings the total to 220 frames. Even if each of the 87 steps of 0.02 s takes two whole
    // frames, the count-up needs 24 + 174 = 198.
    for (int i = 0; i < 180; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_TRUE(idle.isAnimDone);
    // The second picture is taken only if the first was saved, so the last log line still tells of
    // the first failure.
    saved = first && renderer.Screenshot(done);
    // The static pointer would otherwise outlive the manager, which is destroyed with the scene
    // just below.
    brikora::GameManager::Current = nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_TRUE(saved) << (log.Captured().empty() ? "" : log.Captured().back());

  const testing_support::PngImage shot(done);
  ASSERT_TRUE(shot.Ok()) << shot.Error();
  // The sample points below are fixed pixel positions, so they mean something only at this size.
  ASSERT_EQ(shot.Width(), 540);
  ASSERT_EQ(shot.Height(), 960);
  // The window's navy body in the middle, the green doubling button and the blue take button
  // near its bottom, a darkened view around it.
  const Rgb body = shot.At(60, 400);
  EXPECT_GT(body.b, body.r + 30) << "navy window";
  // The point is (130, 619). Colours are compared by the margin between channels, not by exact
  // value, which leaves room for shading.
  const Rgb green = shot.At(130, 480 + 295 - 126 - 30);
  EXPECT_GT(green.g, green.r + 40) << "green button";
  EXPECT_GT(green.g, green.b + 40) << "green button";
  // The point is (170, 702), lower down than the green one.
  const Rgb blue = shot.At(270 - 100, 480 + 295 - 36 - 37);
  EXPECT_GT(blue.b, blue.r + 60) << "blue button";
  // A corner clear of the window; its three channels together must stay below 120 of a possible
  // 765.
  const Rgb outside = shot.At(10, 10);
  EXPECT_LT(outside.r + outside.g + outside.b, 120) << "the backdrop darkens the view";
}

}  // namespace
