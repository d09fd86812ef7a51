/*
 * Checks the order and clipping of what a frame draws: first the world, cut to the camera's view,
 * then overlays over the whole output. Each test gives its objects distinct red values, runs a
 * frame, and recognises the resulting quads by that red in the list the recording backend returns.
 * Test boxes and UI canvases go through the same checks, with the camera on and off. The window is
 * wider than the view, so that drawing in the side bars can be told from drawing in the view.
 */
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::ui::Canvas;

// The red value doubles as a label: 30 becomes 30 / 255 here and is expected back as 30 in the
// 8-bit colour of the quad. Values must stay within 0 to 255.
glm::vec4 Marked(int red) { return {static_cast<float>(red) / 255.0F, 0.0F, 0.0F, 1.0F}; }

// A box in output pixels (y down), drawn as an overlay or in the world pass as told.
class PixelBoxRenderer : public engine::RendererComponent {
 public:
  PixelBoxRenderer(glm::vec2 min, glm::vec2 max, int red, bool overlay)
      : m_min(min), m_max(max), m_red(static_cast<std::uint8_t>(red)), m_overlay(overlay) {}

  // The corners run around the box from the top left: right, down, then left. The quad has to be
  // added between BeginItem and EndItem, and the sorting order is passed on so that the tests can
  // set it against the pass.
  void Draw(engine::DrawList& list, engine::Renderer& /*renderer*/) override {
    list.BeginItem(SortingOrder(), 0.0F, DrawOrder(), {});
    list.AddQuad({m_min, glm::vec2(m_max.x, m_min.y), m_max, glm::vec2(m_min.x, m_max.y)}, glm::vec2(0.0F),
                 glm::vec2(1.0F), glm::u8vec4(m_red, 0, 0, 255));
    list.EndItem();
  }
  // Decides the pass; the box itself is built the same way for both.
  bool DrawsOverlay() const override { return m_overlay; }

 private:
  glm::vec2 m_min;
  glm::vec2 m_max;
  std::uint8_t m_red;
  bool m_overlay;
};

// A 1080 x 960 window: the portrait view is the middle 540 pixels, bars on either side.
class OverlayTest : public testing_support::RenderFixture {
 protected:
  OverlayTest() {
    // The view keeps its 540 x 960 shape, so the bars are (1080 - 540) / 2 = 270 pixels wide. The
    // base fixture has already built the backend and the scene when this body runs.
    backend->SetOutputSize({1080, 960});
    scene->AddService(std::make_unique<engine::ui::UiSystem>(*scene));
  }

  static constexpr engine::PixelBox kView{270, 0, 540, 960};

  // One quad of the last frame, with the cut its draw call had.
  struct Drawn {
    int red = 0;
    std::optional<engine::PixelBox> clip;
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};
  };
  // Flattens the draw calls into single quads in drawing order. Quads that share a call also share
  // its clip, so batching does not affect what the tests see.
  std::vector<Drawn> LastFrame() const {
    std::vector<Drawn> drawn;
    for (const auto& draw : backend->LastFrameDraws()) {
      for (const auto& quad : draw.quads) drawn.push_back({quad.colour.r, draw.clip, quad.min, quad.max});
    }
    return drawn;
  }

  static void ExpectBox(const std::optional<engine::PixelBox>& actual, const engine::PixelBox& expected,
                        const std::string& what) {
    // ASSERT_TRUE leaves only this helper, not the calling test, but it keeps the empty optional
    // from being dereferenced below.
    ASSERT_TRUE(actual.has_value()) << what << ": not clipped";
    EXPECT_EQ(actual->x, expected.x) << what;
    EXPECT_EQ(actual->y, expected.y) << what;
    EXPECT_EQ(actual->width, expected.width) << what;
    EXPECT_EQ(actual->height, expected.height) << what;
  }

  engine::SpriteRenderer& AddWorldSprite(int red, int sortingOrder) {
    auto& sprite = scene->CreateObject("World").AddComponent<engine::SpriteRenderer>();
    sprite.SetColor(Marked(red));
    sprite.SetSortingOrder(sortingOrder);
    return sprite;
  }

  // A root canvas with one image stretched over all of it.
  Canvas& AddFilledCanvas(const std::string& name, int red, Canvas::RenderMode mode) {
    engine::GameObject& object = scene->CreateObject(name);
    object.AddComponent<engine::ui::RectTransform>();
    auto& canvas = object.AddComponent<Canvas>();
    canvas.SetRenderMode(mode);
    // The image is a child of the canvas object, so its stretched rectangle takes the size the
    // canvas has in its mode: the window or the view.
    engine::GameObject& fill = scene->CreateObject(name + " fill", &object);
    fill.AddComponent<engine::ui::RectTransform>().Stretch();
    fill.AddComponent<engine::ui::Image>().SetColor(Marked(red));
    return canvas;
  }
};

TEST_F(OverlayTest, OverlaysDrawAfterTheWholeWorldOverTheWholeOutput) {
  // The sorting orders, 1000 for the world and -1000 for the overlay, are the reverse of the
  // expected result, so only the pass can explain it.
  AddWorldSprite(10, 1000);
  // Left of the view: a world renderer there is culled, an overlay is not.
  scene->CreateObject("In the bar")
      .AddComponent<PixelBoxRenderer>(glm::vec2(10, 10), glm::vec2(60, 60), 20, false);
  auto& overlay = scene->CreateObject("Overlay").AddComponent<PixelBoxRenderer>(glm::vec2(10, 10),
                                                                                glm::vec2(60, 60), 30, true);
  overlay.SetSortingOrder(-1000);
  auto& hidden = scene->CreateObject("Hidden layer")
                     .AddComponent<PixelBoxRenderer>(glm::vec2(0, 0), glm::vec2(1080, 960), 40, true);
  hidden.GetGameObject().SetLayer(5);
  // Clears bit 5, the layer of the hidden box, and leaves the other layers visible to the camera.
  camera->SetCullingMask(~(1U << 5U));
  Frames(1);

  const auto drawn = LastFrame();
  // Of the four renderers, the world box at x 10 to 60 lies outside the view, which begins at 270,
  // so three quads remain.
  ASSERT_EQ(drawn.size(), 3U);
  EXPECT_EQ(drawn[0].red, 10) << "the world first, whatever the sorting orders";
  ExpectBox(drawn[0].clip, kView, "the world is cut to the camera's view");
  EXPECT_EQ(drawn[1].red, 30);
  EXPECT_FALSE(drawn[1].clip.has_value()) << "an overlay is not cut";
  EXPECT_EQ(drawn[1].min, glm::vec2(10, 10)) << "in output pixels, in the bar";
  EXPECT_EQ(drawn[2].red, 40) << "the camera's culling mask leaves overlays alone";
  EXPECT_EQ(renderer->LastFrame().culledQuads, 1U) << "the world box in the bar";
  EXPECT_EQ(renderer->LastFrame().renderers, 4U);
}

TEST_F(OverlayTest, WithoutACameraOnlyOverlaysAreDrawn) {
  AddWorldSprite(10, 0);
  scene->CreateObject("Overlay").AddComponent<PixelBoxRenderer>(glm::vec2(0, 0), glm::vec2(1080, 960), 30,
                                                                true);
  camera->SetEnabled(false);
  // Discards lines logged before the camera went missing.
  log.TakeCaptured();
  // Two frames are needed: a warning repeated each frame would be counted twice below.
  Frames(2);
  const auto drawn = LastFrame();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].red, 30);
  EXPECT_FALSE(drawn[0].clip.has_value());
  int warnings = 0;
  // Each comparison adds 1 for a matching line and 0 otherwise.
  for (const std::string& line : log.TakeCaptured()) warnings += line.find("No camera") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "the missing camera is told once";
}

TEST_F(OverlayTest, WindowCanvasCoversTheWholeWindowAndCameraCanvasTheView) {
  AddWorldSprite(10, 0);
  Canvas& window = AddFilledCanvas("Window", 50, Canvas::RenderMode::ScreenSpaceOverlay);
  Canvas& inView = AddFilledCanvas("In view", 60, Canvas::RenderMode::ScreenSpaceCamera);
  inView.SetSortOrder(5);  // above the window canvas by sort order, but not an overlay
  Frames(1);

  auto drawn = LastFrame();
  ASSERT_EQ(drawn.size(), 3U);
  EXPECT_EQ(drawn[0].red, 10);
  EXPECT_EQ(drawn[1].red, 60) << "a camera canvas draws with the world";
  ExpectBox(drawn[1].clip, kView, "camera canvas");
  // The view runs from 270 to 270 + 540 = 810 across and takes the full height.
  EXPECT_EQ(drawn[1].min, glm::vec2(270, 0));
  EXPECT_EQ(drawn[1].max, glm::vec2(810, 960));
  EXPECT_EQ(drawn[2].red, 50) << "the window canvas goes over everything";
  EXPECT_FALSE(drawn[2].clip.has_value()) << "window canvas";
  EXPECT_EQ(drawn[2].min, glm::vec2(0, 0));
  EXPECT_EQ(drawn[2].max, glm::vec2(1080, 960));

  // The camera canvas goes away together with the world sprite, because both need a camera to be
  // drawn.
  camera->SetEnabled(false);
  Frames(1);
  drawn = LastFrame();
  ASSERT_EQ(drawn.size(), 1U) << "without a camera the window canvas alone is drawn";
  EXPECT_EQ(drawn[0].red, 50);
  EXPECT_EQ(drawn[0].max, glm::vec2(1080, 960));

  // Now both canvases belong to the world pass, where the sort order counts: this one, with no
  // order set, comes before the one at 5.
  window.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  camera->SetEnabled(true);
  Frames(1);
  drawn = LastFrame();
  ASSERT_EQ(drawn.size(), 3U);
  EXPECT_EQ(drawn[1].red, 50) << "switched to camera mode: with the world, by sort order";
  ExpectBox(drawn[1].clip, kView, "switched canvas");
  EXPECT_EQ(drawn[1].max, glm::vec2(810, 960));
}

}  // namespace
