/*
 * Measures what it costs to draw a busy scene in a real window, against merely clearing and
 * presenting that window. Each benchmark builds its own RenderRig, which opens the window, hands
 * it to a scene as a service, fills the scene and runs warm-up frames before any timing starts. A
 * rig that cannot start leaves a message in its error string, and the benchmark must test that
 * before it draws. Field frames go through the scene and its renderer, while empty frames call the
 * render backend directly. Allocation counts are differences between snapshots taken around the
 * measured frames.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include "../tests/support/XvfbSession.h"
#include "AllocationCounter.h"
#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackground.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 120.0;
constexpr int kBalls = 25;
constexpr int kCircles = 10;
constexpr int kLabels = 10;
constexpr int kWarmUpFrames = 30;

using bench::AllocationCounts;
using bench::Allocations;
using bench::ReportAllocations;

// Keeps a ball inside the field: bounces off its edges at a constant speed.
class Bouncer : public engine::Component {
 public:
  explicit Bouncer(glm::vec2 velocity) : m_velocity(velocity) {}
  // Moves first and tests afterwards, so a ball may stand past a limit for one frame. With equal
  // frame times the next step is as long as the one that crossed, which brings it back inside
  // before the sign could flip again. At 20 units a second and 1/120 s a step is at most about
  // 0.17 units.
  void Update() override {
    glm::vec3 p = GetTransform().Position();
    const float dt = GetScene().GetTime().DeltaTime();
    p.x += m_velocity.x * dt;
    p.y += m_velocity.y * dt;
    if (std::abs(p.x) > 8.0F) m_velocity.x = -m_velocity.x;
    if (p.y < -3.0F || p.y > 10.0F) m_velocity.y = -m_velocity.y;
    GetTransform().SetPosition(p);
  }

 private:
  glm::vec2 m_velocity;
};

// White throughout, with the shape held in alpha, so the colour is left to each sprite. Distance
// is taken from pixel centres and alpha fades across the last pixel of the radius. For size 128
// the radius is 64: pixel (127, 64) lies about 63.5 from the centre and gets alpha 0.5, while a
// corner lies about 89.8 away and is clamped to 0.
engine::Image Disc(int size) {
  engine::Image image(size, size);
  const float r = static_cast<float>(size) * 0.5F;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5F - r, static_cast<float>(y) + 0.5F - r);
      image.SetColor(x, y, glm::vec4(1.0F, 1.0F, 1.0F, glm::clamp(r - d, 0.0F, 1.0F)));
    }
  }
  return image;
}

// An X server, a 540 x 960 window and a Renderer on it, with the field's scene: the gradient,
// 25 moving shaded balls, 10 flat circles with their numbers, 4 walls.
struct RenderRig {
  // Declared first so that it is destroyed last: a server started here outlives the window and the
  // scene that use it.
  std::optional<testing_support::XvfbSession> xvfb;
  std::string error;
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  std::unique_ptr<engine::Scene> scene;
  // Not owned: it points at the service held by the scene, and stays null when the constructor
  // gives up early.
  engine::Renderer* renderer = nullptr;
  std::string sdlRenderer;

  RenderRig() {
    bench::PrepareAllocationCounting();
    // An X server already there (a developer's desktop) is used as it is.
    if (std::getenv("DISPLAY") == nullptr) {
      xvfb.emplace();
      if (!xvfb->Ok()) {
        error = "skipped, no X server: " + xvfb->Error();
        return;
      }
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    scene = std::make_unique<engine::Scene>(log);
    engine::Window::Options options;
    options.resizable = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, log);
    if (!window) {
      error = std::string("skipped, no window on the X server: ") + SDL_GetError();
      scene.reset();
      return;
    }
    // The unique_ptr is empty once the scene has taken the window, so the backend is built from
    // this reference.
    engine::Window& windowRef = *window;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(windowRef.Renderer(), &info) == 0) sdlRenderer = info.name;
    scene->AddService(std::move(window));
    renderer = &scene->AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::SdlRenderBackend>(windowRef, log)));
    Build();
    // Thirty frames, a quarter of a second of scene time, run before the callers take their first
    // allocation snapshot, which keeps the work of the first frames out of the counts.
    for (int i = 0; i < kWarmUpFrames; ++i) scene->Frame(kFrameSeconds);
  }

  ~RenderRig() {
    // The scene owns the window and the renderer, so it has to go before SDL's video subsystem is
    // shut down.
    scene.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  RenderRig(const RenderRig&) = delete;
  RenderRig& operator=(const RenderRig&) = delete;

  // Needs both the scene and the renderer in place, since the circle texture is created through
  // the renderer. The camera sits at z = -10, so a smaller z is nearer to it: balls at -0.5,
  // labels at 0, circles at 0.5.
  void Build() {
    engine::GameObject& eye = scene->CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0F, 3.5F, -10.0F});
    eye.AddComponent<engine::Camera>().SetOrthographicSize(16.0F);
    scene->CreateObject("Background").AddComponent<engine::GradientBackground>();

    // The pieces meet at the corners: the side walls reach from y = -3.5 to 11, and the floor and
    // ceiling from x = -8.75 to 8.75, the outer faces of the sides.
    const struct {
      glm::vec2 centre;
      glm::vec2 size;
    } walls[] = {{{-8.5F, 3.75F}, {0.5F, 14.5F}},
                 {{8.5F, 3.75F}, {0.5F, 14.5F}},
                 {{0.0F, -3.25F}, {17.5F, 0.5F}},
                 {{0.0F, 10.75F}, {17.5F, 0.5F}}};
    for (const auto& wall : walls) {
      engine::GameObject& object = scene->CreateObject("Wall");
      object.GetTransform().SetPosition({wall.centre.x, wall.centre.y, 0.0F});
      auto& sprite = object.AddComponent<engine::SpriteRenderer>();
      sprite.SetSize(wall.size);
      sprite.SetColor({0.8F, 0.8F, 0.9F, 1.0F});
    }

    // One texture serves all ten circles; they differ only in position and tint.
    const engine::TextureHandle disc = renderer->CreateTexture(Disc(128));
    for (int i = 0; i < kCircles; ++i) {
      engine::GameObject& brick = scene->CreateObject("Brick");
      // Two rows of five: i = 7 gives column 2, so x = 0 and y = 7.5. The labels below repeat this
      // formula, and both must change together to keep each number on its circle.
      brick.GetTransform().SetPosition({-6.0F + 3.0F * static_cast<float>(i % 5), i < 5 ? 1.0F : 7.5F, 0.5F});
      auto& sprite = brick.AddComponent<engine::SpriteRenderer>(disc, glm::vec2(1.8F));
      sprite.SetColor({1.0F, 0.2F + 0.06F * static_cast<float>(i), 0.2F, 1.0F});
    }
    for (int i = 0; i < kLabels; ++i) {
      engine::GameObject& label = scene->CreateObject("Text");
      label.GetTransform().SetPosition({-6.0F + 3.0F * static_cast<float>(i % 5), i < 5 ? 1.0F : 7.5F, 0.0F});
      // Gives texts of different lengths, from "7k" for i = 0 to "700k" for i = 9.
      auto& text = label.AddComponent<engine::TextMesh>(std::to_string(7 * (i + 1) * (i + 1)) + "k");
      text.SetFontSize(24);
      text.SetCharacterSize(10.0F / 30.0F);
    }
    auto ballMaterial = std::make_shared<engine::Material>("Ball");
    for (int i = 0; i < kBalls; ++i) {
      engine::GameObject& ball = scene->CreateObject("Ball");
      const int column = i % 5;
      const int row = i / 5;
      ball.GetTransform().SetPosition(
          {-4.5F + 3.0F * static_cast<float>(column), -2.0F + 2.5F * static_cast<float>(row), -0.5F});
      ball.GetTransform().SetLocalScale(glm::vec3(0.6F));
      auto& mesh = ball.AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere, ballMaterial);
      // The colour is set through the ball's material instance, not on the shared ballMaterial.
      // Red rises from 0.3 to 0.9 and blue falls from 1.0 to 0.28 over the 25 balls.
      mesh.MaterialInstance().SetColor(
          {0.3F + 0.025F * static_cast<float>(i), 0.6F, 1.0F - 0.03F * static_cast<float>(i), 1.0F});
      // An angle in radians, so directions vary while the speed stays 20. Ball 1 starts with about
      // (15.3, 12.9).
      const float a = 0.7F * static_cast<float>(i);
      ball.AddComponent<Bouncer>(glm::vec2(20.0F * std::cos(a), 20.0F * std::sin(a)));
    }
  }

  void SceneFrame() { scene->Frame(kFrameSeconds); }
  // What a scene with nothing to draw costs: clear the window, show it.
  void EmptyFrame() {
    // Bypasses the scene, so no component is updated and the renderer's own frame is not run.
    engine::RenderBackend& backend = renderer->Backend();
    backend.Clear(glm::vec4(0.0F, 0.0F, 0.0F, 1.0F));
    backend.Present();
  }
};

template <class F>
double NanosPer(F&& frame, int runs) {
  // The clock is read only around the whole loop, so its cost is shared by all the runs. The
  // result is a mean, and runs must be above zero.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) frame();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_Render_FieldFrame(benchmark::State& state) {
  RenderRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  // Taken after the rig is complete, so building the scene is not counted.
  const AllocationCounts before = Allocations();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    rig.SceneFrame();
    ++frames;
  }
  ReportAllocations(state, Allocations() - before, frames);
  // Describes the last frame drawn, not an average over the run.
  state.counters["draw_calls"] = static_cast<double>(rig.renderer->LastFrame().drawCalls);
  state.SetLabel(rig.sdlRenderer);
}
BENCHMARK(BM_Render_FieldFrame)->Unit(benchmark::kMicrosecond);

void BM_Render_EmptyFrame(benchmark::State& state) {
  RenderRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  const AllocationCounts before = Allocations();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    rig.EmptyFrame();
    ++frames;
  }
  ReportAllocations(state, Allocations() - before, frames);
  state.SetLabel(rig.sdlRenderer);
}
BENCHMARK(BM_Render_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Both measured on one window in alternating blocks; the ratio of the best blocks is what
// matters (target: at most 3x), as the X server and the GL driver share the machine with
// whatever else runs. A steady field frame allocates nothing (target: allocs_per_frame 0).
void BM_Render_FieldVsEmptyRatio(benchmark::State& state) {
  RenderRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  constexpr int kBlocks = 8;
  constexpr int kRuns = 40;
  double ratio = 0.0;
  double fieldNs = 0.0;
  double emptyNs = 0.0;
  AllocationCounts allocated;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    // The minima start afresh in each iteration, so the reported times and ratio come from the
    // last one, while the allocation totals cover them all.
    fieldNs = 1e300;
    emptyNs = 1e300;
    for (int block = 0; block < kBlocks; ++block) {
      // The snapshots enclose the field block alone, which keeps allocations by empty frames out
      // of the per-frame figure.
      const AllocationCounts before = Allocations();
      fieldNs = std::min(fieldNs, NanosPer([&] { rig.SceneFrame(); }, kRuns));
      allocated += Allocations() - before;
      frames += kRuns;
      emptyNs = std::min(emptyNs, NanosPer([&] { rig.EmptyFrame(); }, kRuns));
    }
    ratio = fieldNs / emptyNs;
  }
  state.counters["field_vs_empty_ratio"] = ratio;
  state.counters["field_us"] = fieldNs / 1000.0;
  state.counters["empty_us"] = emptyNs / 1000.0;
  ReportAllocations(state, allocated, frames);
  state.SetLabel(rig.sdlRenderer);
}
// One iteration already draws 8 x 40 frames of each kind, so three give 960 counted field frames.
BENCHMARK(BM_Render_FieldVsEmptyRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
