#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/app/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackground.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "support/XvfbSession.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

Rgb PixelAt(SDL_Surface* surface, int x, int y) {
  Uint32 value = 0;
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  const int bytes = surface->format->BytesPerPixel;
  SDL_memcpy(&value, row + x * bytes, static_cast<std::size_t>(bytes));
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

Rgb Mix(Rgb a, Rgb b, float t) {
  const auto lerp = [t](int x, int y) {
    return static_cast<int>(static_cast<float>(x) + (y - x) * t + 0.5F);
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

glm::vec4 ToColour(Rgb c) { return {c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, 1.0F}; }

constexpr Rgb kTop{40, 90, 200};
constexpr Rgb kBottom{230, 150, 30};
constexpr Rgb kBall{230, 30, 30};

// The whole way from the scene to pixels on an X server: a window with the SDL backend draws
// the gradient background and a shaded ball, saves it as a PNG, and the PNG shows them. Set
// BRIKORA_SCREENSHOT_DIR to keep the picture.
TEST(SdlScreenshotTest, GradientAndShadedBallReachThePng) {
  testing_support::XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  ScopedEnv video("SDL_VIDEODRIVER", "x11");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  testing_support::TempDir temp;
  const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR");
  const std::string path = (keep != nullptr ? std::string(keep) : temp.Path().string()) + "/render-test.png";

  bool saved = false;
  {
    engine::Scene scene(log);
    engine::Window::Options options;
    options.title = "Brikora render test";
    options.resizable = false;
    std::unique_ptr<engine::Window> owned = engine::Window::Open(options, log);
    ASSERT_NE(owned, nullptr) << "window: " << (log.Captured().empty() ? "" : log.Captured().back());
    engine::Window& window = *owned;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(window.Renderer(), &info) == 0)
      ::testing::Test::RecordProperty("sdl_renderer", info.name);
    scene.AddService(std::move(owned));
    auto& renderer = scene.AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::SdlRenderBackend>(window, log)));

    engine::GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    eye.AddComponent<engine::Camera>();

    auto sky = std::make_shared<engine::Material>("Background");
    sky->SetColor(engine::GradientBackground::kTopColor, ToColour(kTop));
    sky->SetColor(engine::GradientBackground::kBottomColor, ToColour(kBottom));
    scene.CreateObject("Background").AddComponent<engine::GradientBackground>(sky);

    // 8 units across: 240 pixels, centred on the view.
    engine::GameObject& ball = scene.CreateObject("Ball");
    ball.GetTransform().SetLocalScale({8.0F, 8.0F, 8.0F});
    ball.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere,
                                            std::make_shared<engine::Material>("Ball", ToColour(kBall)));

    engine::GameObject& label = scene.CreateObject("Label");
    label.GetTransform().SetPosition({0.0F, 11.0F, -1.0F});
    auto& text = label.AddComponent<engine::TextMesh>("Brikora");
    text.SetFontSize(48);
    text.SetCharacterSize(10.0F / 30.0F);  // one glyph pixel per screen pixel

    scene.Frame(1.0 / 120.0);
    saved = renderer.Screenshot(path);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_TRUE(saved) << (log.Captured().empty() ? "" : log.Captured().back());

  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  ASSERT_EQ(shot->w, 540);
  ASSERT_EQ(shot->h, 960);
  const auto gradientAt = [](int y) { return Mix(kTop, kBottom, (static_cast<float>(y) + 0.5F) / 960.0F); };

  ExpectNear(PixelAt(shot, 20, 1), kTop, 4, "top row");
  ExpectNear(PixelAt(shot, 520, 958), kBottom, 4, "bottom row");
  ExpectNear(PixelAt(shot, 30, 480), gradientAt(480), 4, "left of the ball");
  ExpectNear(PixelAt(shot, 270, 480 - 135), gradientAt(480 - 135), 4, "just above the ball");
  ExpectNear(PixelAt(shot, 270, 480 + 135), gradientAt(480 + 135), 4, "just below the ball");

  const Rgb centre = PixelAt(shot, 270, 480);
  EXPECT_GT(centre.r, 150) << "the ball is red";
  EXPECT_LT(centre.g, 90);
  EXPECT_LT(centre.b, 90);
  const Rgb lit = PixelAt(shot, 270 - 50, 480 - 55);
  const Rgb shade = PixelAt(shot, 270 + 60, 480 + 60);
  EXPECT_GT(lit.r + lit.g + lit.b, centre.r + centre.g + centre.b)
      << "brighter towards the light, upper left";
  EXPECT_LT(shade.r, centre.r) << "darker away from it";
  EXPECT_GT(shade.r, shade.g + 40) << "still red in the shade";
  SDL_FreeSurface(shot);
}

}  // namespace
