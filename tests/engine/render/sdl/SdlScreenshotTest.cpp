#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app/LeakCheck.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackground.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/Scene.h"
#include "support/PngImage.h"
#include "support/ScopedEnv.h"
#include "support/WindowTest.h"
#include "support/XvfbSession.h"

namespace {

using testing_support::ScopedEnv;

// Starting SDL's video, opening a window and drawing its first frame load the X libraries,
// their modules and D-Bus, which keep a few allocations past their unloading: no fault of ours.
// The offscreen test below checks the same drawing with no X at all.
using UncheckedForLeaks = engine::IgnoreLeaksInScope;

std::unique_ptr<engine::Window> OpenWindow(engine::Log& log) {
  const UncheckedForLeaks unchecked;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  engine::Window::Options options;
  options.title = "Brikora render test";
  options.resizable = false;
  return engine::Window::Open(options, log);
}

using testing_support::Rgb;

Rgb Mix(Rgb a, Rgb b, float t) {
  const auto lerp = [t](int x, int y) {
    return static_cast<int>(std::lround(static_cast<float>(x) + static_cast<float>(y - x) * t));
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

glm::vec4 ToColour(Rgb c) { return glm::vec4(glm::vec3(c.r, c.g, c.b) / 255.0F, 1.0F); }

constexpr Rgb kTop{40, 90, 200};
constexpr Rgb kBottom{230, 150, 30};
constexpr Rgb kBall{230, 30, 30};

// The scene of both tests: the gradient background, a red ball 8 units (240 pixels) across in
// the middle, a title above it.
void BuildScene(engine::Scene& scene) {
  engine::GameObject& eye = scene.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
  eye.AddComponent<engine::Camera>();

  auto sky = std::make_shared<engine::Material>("Background");
  sky->SetColor(engine::GradientBackground::kTopColor, ToColour(kTop));
  sky->SetColor(engine::GradientBackground::kBottomColor, ToColour(kBottom));
  scene.CreateObject("Background").AddComponent<engine::GradientBackground>(sky);

  engine::GameObject& ball = scene.CreateObject("Ball");
  ball.GetTransform().SetLocalScale({8.0F, 8.0F, 8.0F});
  ball.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere,
                                          std::make_shared<engine::Material>("Ball", ToColour(kBall)));

  engine::GameObject& label = scene.CreateObject("Label");
  label.GetTransform().SetPosition({0.0F, 11.0F, -1.0F});
  auto& text = label.AddComponent<engine::TextMesh>("Brikora");
  text.SetFontSize(48);
  text.SetCharacterSize(10.0F / 30.0F);  // one glyph pixel per screen pixel
}

void CheckShot(const std::string& path) {
  const testing_support::PngImage shot(path);
  ASSERT_TRUE(shot.Ok()) << shot.Error();
  ASSERT_EQ(shot.Width(), 540);
  ASSERT_EQ(shot.Height(), 960);
  const auto gradientAt = [](int y) { return Mix(kTop, kBottom, (static_cast<float>(y) + 0.5F) / 960.0F); };

  ExpectNear(shot.At(20, 1), kTop, 4, "top row");
  ExpectNear(shot.At(520, 958), kBottom, 4, "bottom row");
  ExpectNear(shot.At(30, 480), gradientAt(480), 4, "left of the ball");
  ExpectNear(shot.At(270, 480 - 135), gradientAt(480 - 135), 4, "just above the ball");
  ExpectNear(shot.At(270, 480 + 135), gradientAt(480 + 135), 4, "just below the ball");

  const Rgb centre = shot.At(270, 480);
  EXPECT_GT(centre.r, 150) << "the ball is red";
  EXPECT_LT(centre.g, 90);
  EXPECT_LT(centre.b, 90);
  const Rgb lit = shot.At(270 - 50, 480 - 55);
  const Rgb shade = shot.At(270 + 60, 480 + 60);
  EXPECT_GT(lit.r + lit.g + lit.b, centre.r + centre.g + centre.b)
      << "brighter towards the light, upper left";
  EXPECT_LT(shade.r, centre.r) << "darker away from it";
  EXPECT_GT(shade.r, shade.g + 40) << "still red in the shade";

  int titlePixels = 0;  // white glyphs on the blue top of the gradient
  for (int y = 120; y < 180; ++y) {
    for (int x = 150; x < 390; ++x) {
      const Rgb p = shot.At(x, y);
      titlePixels += p.r > 240 && p.g > 240 && p.b > 240;
    }
  }
  EXPECT_GT(titlePixels, 500) << "the title is drawn";
}

std::string LastLine(const engine::Log& log) { return log.Captured().empty() ? "" : log.Captured().back(); }

// The whole way from the scene to pixels on an X server: a window with the SDL backend draws
// the scene, saves it as a PNG, and the PNG shows it. Set BRIKORA_SCREENSHOT_DIR to keep the
// pictures.
TEST(SdlScreenshotTest, WindowOnAnXServer) {
  testing_support::XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  ScopedEnv video("SDL_VIDEODRIVER", "x11");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  const testing_support::ScreenshotDir shots;
  const std::string path = shots.Path("render-window.png");

  bool saved = false;
  {
    engine::Scene scene(log);
    std::unique_ptr<engine::Window> owned = OpenWindow(log);
    ASSERT_NE(owned, nullptr) << "window: " << SDL_GetError() << " " << LastLine(log);
    engine::Window& window = *owned;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(window.Renderer(), &info) == 0) {
      ::testing::Test::RecordProperty("sdl_renderer", info.name);
    }
    scene.AddService(std::move(owned));
    auto& renderer = scene.AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::SdlRenderBackend>(window, log)));
    BuildScene(scene);
    {
      const UncheckedForLeaks unchecked;
      scene.Frame(1.0 / 120.0);
    }
    scene.Frame(1.0 / 120.0);
    saved = renderer.Screenshot(path);
  }
  {
    const UncheckedForLeaks unchecked;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  ASSERT_TRUE(saved) << LastLine(log);
  CheckShot(path);
}

// SDL's software renderer, as a window without acceleration gets, drawing into memory: needs
// no display at all.
TEST(SdlScreenshotTest, OffscreenSoftwareRenderer) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  const testing_support::ScreenshotDir shots;
  const std::string path = shots.Path("render-offscreen.png");
  engine::Scene scene(log);
  std::unique_ptr<engine::SdlRenderBackend> backend =
      engine::SdlRenderBackend::CreateOffscreen({540, 960}, log);
  ASSERT_NE(backend, nullptr) << LastLine(log);
  EXPECT_TRUE(backend->IsSoftware());
  auto& renderer = scene.AddService(std::make_unique<engine::Renderer>(log, std::move(backend)));
  BuildScene(scene);
  scene.Frame(1.0 / 120.0);
  ASSERT_TRUE(renderer.Screenshot(path)) << LastLine(log);
  CheckShot(path);
}

}  // namespace
