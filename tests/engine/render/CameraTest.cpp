/*
 * Checks how a camera's pixel rectangle is fitted to a window and how screen points map to world
 * points and back. The figures rest on a 540 x 960 reference view whose half height is 16 world
 * units, so one unit is 960 / 32 = 30 pixels and the half width is 16 * 0.5625 = 9. Screen points
 * count y upwards, while the fitted rectangles come with equal bars on opposite sides. Tests that
 * change the output size run a frame before they look at the camera.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Camera;
using engine::Renderer;
using testing_support::RenderFixture;

// Compares field by field so that a failure names the edge that is off.
void ExpectRect(const Camera::PixelRect& rect, float x, float y, float width, float height) {
  EXPECT_FLOAT_EQ(rect.x, x);
  EXPECT_FLOAT_EQ(rect.y, y);
  EXPECT_FLOAT_EQ(rect.width, width);
  EXPECT_FLOAT_EQ(rect.height, height);
}

TEST(CameraFitTest, PortraitViewIsTheLargestCentredRectangleOfItsAspect) {
  struct Case {
    glm::ivec2 output;
    Camera::PixelRect expected;
  };
  // Bars split the spare pixels evenly: (1280 - 540) / 2 = 370 and (1200 - 960) / 2 = 120. Sizes
  // are whole pixels: for 100 x 100 the width 56.25 becomes 56, leaving (100 - 56) / 2 = 22 on
  // each side.
  const Case cases[] = {
      {{540, 960}, {0, 0, 540, 960}},
      {{1080, 1920}, {0, 0, 1080, 1920}},  // same shape, twice the pixels
      {{1280, 960}, {370, 0, 540, 960}},   // wide window: bars left and right
      {{540, 1200}, {0, 120, 540, 960}},   // tall phone: bars above and below
      {{720, 1280}, {0, 0, 720, 1280}},
      {{100, 100}, {22, 0, 56, 100}},
      {{0, 0}, {0, 0, 1, 1}},  // a minimised window: a sane rectangle, not a division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.x << "x" << c.output.y);
    const auto& e = c.expected;
    ExpectRect(Renderer::FittedRect(c.output, {540.0F, 960.0F}), e.x, e.y, e.width, e.height);
  }
}

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ScreenToWorldAtThePortraitSize) {
  EXPECT_FLOAT_EQ(camera->Aspect(), 0.5625F);
  struct Case {
    glm::vec2 screen;  // y up
    glm::vec2 world;
  };
  // The centre (270, 480) is the world origin. (300, 510) lies 30 pixels right of and above it,
  // which is one unit each way.
  const Case cases[] = {
      {{270.0F, 480.0F}, {0.0F, 0.0F}},  {{270.0F, 960.0F}, {0.0F, 16.0F}}, {{0.0F, 0.0F}, {-9.0F, -16.0F}},
      {{540.0F, 960.0F}, {9.0F, 16.0F}}, {{300.0F, 510.0F}, {1.0F, 1.0F}},
  };
  for (const Case& c : cases) {
    const glm::vec3 world = camera->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(world.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(world.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(world.z, 0.0F);
    const glm::vec2 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3);
  }

  // The view's centre follows the camera's position. With a half height of 8, the top edge is then
  // at -2 + 8 = 6.
  camera->GetTransform().SetPosition({3.0F, -2.0F, -10.0F});
  const glm::vec3 moved = camera->ScreenToWorldPoint({270.0F, 480.0F});
  EXPECT_FLOAT_EQ(moved.x, 3.0F);
  EXPECT_FLOAT_EQ(moved.y, -2.0F);
  camera->SetOrthographicSize(8.0F);
  EXPECT_NEAR(camera->ScreenToWorldPoint({270.0F, 960.0F}).y, 6.0F, 1e-4);
}

TEST_F(CameraTest, FittedToOtherWindowSizesTheSameScreenPointsMeetTheSameWorld) {
  struct Case {
    glm::ivec2 output;
    glm::vec2 topLeftOfView;  // screen pixels, y up
    float scale;              // view pixels per reference pixel
  };
  // With y up, the top of the view is the window height minus the upper bar: 1200 - 120 = 1080 for
  // the tall window.
  const Case cases[] = {
      {{1280, 960}, {370.0F, 960.0F}, 1.0F},
      {{540, 1200}, {0.0F, 1080.0F}, 1.0F},
      {{1080, 1920}, {0.0F, 1920.0F}, 2.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.x << "x" << c.output.y);
    backend->SetOutputSize(c.output);
    // The frame gives the renderer the chance to refit the camera to the new output size.
    Frames(1);
    EXPECT_EQ(camera->ScreenSize(), glm::vec2(c.output));
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5625F);
    const glm::vec3 corner = camera->ScreenToWorldPoint(c.topLeftOfView);
    EXPECT_NEAR(corner.x, -9.0F, 1e-4);
    EXPECT_NEAR(corner.y, 16.0F, 1e-4);
    // (300, 450) from the view's top-left in reference pixels is world (1, 1).
    const glm::vec3 inside =
        camera->ScreenToWorldPoint(c.topLeftOfView + glm::vec2(300.0F, -450.0F) * c.scale);
    // From the corner (-9, 16): -9 + 300 / 30 = 1 and 16 - 450 / 30 = 1. At scale 2 the same point
    // is 600 pixels right and 900 down.
    EXPECT_NEAR(inside.x, 1.0F, 1e-4);
    EXPECT_NEAR(inside.y, 1.0F, 1e-4);
  }
}

TEST_F(CameraTest, CamerasKeepTheirOwnRectangleWhenFittingIsOff) {
  renderer->SetFitCameras(false);
  camera->SetPixelRect({0.0F, 0.0F, 1280.0F, 960.0F});
  backend->SetOutputSize({1280, 960});
  Frames(1);
  ExpectRect(camera->GetPixelRect(), 0.0F, 0.0F, 1280.0F, 960.0F);
  // The height still spans 16 units each way, so the left edge of the wider rectangle is at -16 *
  // 1280 / 960, about -21.33.
  EXPECT_NEAR(camera->ScreenToWorldPoint({0.0F, 0.0F}).x, -16.0F * 1280.0F / 960.0F, 1e-4);

  camera->SetPixelRect({0.0F, 0.0F, 0.0F, -5.0F});
  EXPECT_GE(camera->GetPixelRect().height, 1.0F) << "a degenerate rectangle is kept drawable";
}

TEST_F(CameraTest, SetAspectStretchesTheViewAcrossTheRectangle) {
  camera->SetAspect(2.0F / 3.0F);
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0F / 3.0F);
  const glm::vec3 right = camera->ScreenToWorldPoint({540.0F, 480.0F});
  EXPECT_NEAR(right.x, 16.0F * 2.0F / 3.0F, 1e-4) << "half the width is the height times the aspect";
  EXPECT_NEAR(camera->ScreenToWorldPoint({270.0F, 960.0F}).y, 16.0F, 1e-4) << "the height is kept";

  auto& sprite = scene->CreateObject("square").AddComponent<engine::SpriteRenderer>();
  sprite.SetSize({2.0F, 2.0F});
  Frames(1);
  const auto& draw = backend->LastFrameDraws().back();
  // 540 pixels now span 32 * 2 / 3 = 21.33 units, about 25.3 pixels each, so the square is 50.6
  // pixels wide but still 2 * 30 = 60 high.
  EXPECT_NEAR(draw.max.x - draw.min.x, 2.0F * 540.0F / (32.0F * 2.0F / 3.0F), 1e-3);
  EXPECT_NEAR(draw.max.y - draw.min.y, 60.0F, 1e-3);

  // Drops earlier lines, so the count below covers only the two refused aspects.
  log.TakeCaptured();
  camera->SetAspect(-1.0F);
  camera->SetAspect(0.0F);
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0F / 3.0F) << "bad aspects are ignored";
  EXPECT_EQ(log.TakeCaptured().size(), 2U);
  // Goes back to the shape of the rectangle itself, 540 / 960.
  camera->ResetAspect();
  EXPECT_FLOAT_EQ(camera->Aspect(), 0.5625F);
}

}  // namespace
