/*
 * Checks how UI rectangles are placed, first as pure arithmetic on plain values and then through
 * live objects under a canvas. The table tests pass rectangles, anchors and screen sizes straight
 * to the layout functions, so a failure there points at the formula itself. The fixture tests
 * build a canvas, change the window, scale or render mode, and read the resulting rectangle back.
 * Their numbers rest on a 540 x 960 screen at scale 1, where canvas units and pixels agree.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::ui::RectTransform;
using engine::ui::UiRect;

// Compares edge by edge with a tolerance, since scaling leaves rounding errors that an exact
// comparison would reject. The trace text names the check in a failure message.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* what = "",
                float tolerance = 1e-3F) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
  EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
  EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
  EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

// The cases fill this by position, so reordering the fields would silently feed a pivot in as a
// position.
struct PlaceCase {
  std::string label;
  UiRect parent;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  UiRect expected;
};

// The size is added to the span between the anchors, and the pivot picks which point of the
// rectangle the position moves. For "bar along the top", the anchors span the full 540 width and
// meet at y 960. The pivot is the top edge, so it lands at 960 - 20 = 940, and a height of 80 puts
// the bottom at 860. A negative size insets a stretched rectangle: 540 - 20 leaves 520, centred as
// 10 to 530.
TEST(UiRectLayoutTest, PlacesRectanglesByAnchorsPivotAndSize) {
  const UiRect screen{{0, 0}, {540, 960}};
  const std::vector<PlaceCase> cases = {
      {"centred point",
       screen,
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0, 0},
       {100, 50},
       {{220, 455}, {320, 505}}},
      {"stretched with inset",
       screen,
       {0, 0},
       {1, 1},
       {0.5F, 0.5F},
       {0, 0},
       {-20, -20},
       {{10, 10}, {530, 950}}},
      {"top right corner", screen, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {{430, 910}, {530, 950}}},
      {"bottom left pivot", screen, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {{5, 5}, {15, 15}}},
      {"bar along the top", screen, {0, 1}, {1, 1}, {0.5F, 1}, {0, -20}, {0, 80}, {{0, 860}, {540, 940}}},
      {"inside an offset parent",
       {{100, 100}, {300, 200}},
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {10, 0},
       {20, 20},
       {{200, 140}, {220, 160}}},
      {"stretched one way, pivot low",
       {{100, 100}, {300, 200}},
       {0, 0},
       {1, 0},
       {0, 0},
       {0, 10},
       {-50, 30},
       {{100, 110}, {250, 140}}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectRect(RectTransform::Place(c.parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size),
               c.expected);
  }
}

// Match 0 takes the width ratio and 1 the height ratio. Between them the blend is geometric:
// ratios 2 and 1 at 0.5 give the square root of 2, not 1.5. A screen with zero width yields 1
// instead of a zero scale.
TEST(UiRectLayoutTest, ScaleFactorMatchesWidthHeightOrBoth) {
  struct Case {
    glm::vec2 screen;
    float match;
    float expected;
  };
  const glm::vec2 reference(540, 960);
  for (const Case& c : std::vector<Case>{{{540, 960}, 0.0F, 1.0F},
                                         {{1080, 1920}, 0.5F, 2.0F},
                                         {{270, 480}, 1.0F, 0.5F},
                                         {{1080, 960}, 0.0F, 2.0F},
                                         {{1080, 960}, 1.0F, 1.0F},
                                         {{1080, 960}, 0.5F, std::sqrt(2.0F)},
                                         {{0, 960}, 0.0F, 1.0F}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(engine::ui::CanvasScaleFactor(c.screen, reference, c.match), c.expected, 1e-4F);
  }
}

class UiRectTransformTest : public ui_testing::UiFixture {
 protected:
  // A 200 x 80 bar hanging 100 units below the top edge, centred.
  RectTransform& TopBar(engine::GameObject& canvas) {
    // On the 540 x 960 canvas this gives x 270 - 100 to 270 + 100, with the top at 960 - 100 = 860
    // and the bottom at 780.
    engine::GameObject& bar = scene->CreateObject("Bar", &canvas);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.SetAnchors({0.5F, 1.0F}, {0.5F, 1.0F});
    rect.SetPivot({0.5F, 1.0F});
    rect.SetAnchoredPosition({0, -100});
    rect.SetSizeDelta({200, 80});
    return rect;
  }
};

TEST_F(UiRectTransformTest, ScreenRectFollowsTheWindowSize) {
  engine::GameObject& canvasObject = MakeCanvas("Canvas");
  auto& canvas = *canvasObject.GetComponent<engine::ui::Canvas>();
  RectTransform& bar = TopBar(canvasObject);

  ExpectRect(bar.ScreenRect(), {{170, 780}, {370, 860}});
  ExpectRect(bar.Rect(), {{170, 780}, {370, 860}});

  // Doubling both sides keeps the canvas at 540 x 960 units, so pixel coordinates double while
  // Rect(), which is in canvas units, stays put.
  SetScreen({1080, 1920});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0F);
  ExpectRect(bar.ScreenRect(), {{340, 1560}, {740, 1720}});
  ExpectRect(bar.Rect(), {{170, 780}, {370, 860}}, "canvas units do not change");

  // A landscape window matched on height: the canvas widens, the bar stays centred at the top.
  canvas.SetMatchWidthOrHeight(1.0F);
  // Matched on height, the scale is 1080 / 960 = 1.125. The bar's 200 units become 225 pixels and
  // its 100-unit gap 112.5.
  SetScreen({1920, 1080});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.125F);
  EXPECT_NEAR(canvas.Size().x, 1920.0F / 1.125F, 1e-2F);
  const UiRect onScreen = bar.ScreenRect();
  EXPECT_NEAR(onScreen.Center().x, 960.0F, 1e-2F);
  EXPECT_NEAR(onScreen.max.y, 1080.0F - 100.0F * 1.125F, 1e-2F);
  EXPECT_NEAR(onScreen.Width(), 225.0F, 1e-2F);
}

TEST_F(UiRectTransformTest, ScaleActsAboutThePivotAndReachesChildren) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& panel = MakeBox(canvas, "Panel", {170, 430}, {370, 530});
  engine::GameObject& child = scene->CreateObject("Child", &panel);
  child.AddComponent<RectTransform>().Stretch(10.0F);

  ExpectRect(RectTransform::Of(child)->ScreenRect(), {{180, 440}, {360, 520}});
  // The pivot is the centre (270, 480), and points move away from it twofold. The child's left
  // edge, 90 to the left of it at 180, goes to 270 - 180 = 90.
  RectTransform::Of(panel)->SetLocalScale({2.0F, 2.0F});
  ExpectRect(RectTransform::Of(panel)->ScreenRect(), {{70, 380}, {470, 580}});
  ExpectRect(RectTransform::Of(child)->ScreenRect(), {{90, 400}, {450, 560}}, "the inset scales too");

  // Scale is reset first, then the pivot moves to the lower left corner. The position has to
  // follow, because it says where the pivot sits; (170, 430) puts the panel back where it was.
  RectTransform::Of(panel)->SetLocalScale({1.0F, 1.0F});
  RectTransform::Of(panel)->SetPivot({0.0F, 0.0F});
  RectTransform::Of(panel)->SetAnchoredPosition({170, 430});
  RectTransform::Of(panel)->SetLocalScale({0.5F, 0.5F});
  ExpectRect(RectTransform::Of(panel)->ScreenRect(), {{170, 430}, {270, 480}}, "shrinks towards its pivot");
}

TEST_F(UiRectTransformTest, CameraModeFitsTheCameraRectangle) {
  engine::GameObject& canvasObject = MakeCanvas("Canvas");
  auto& canvas = *canvasObject.GetComponent<engine::ui::Canvas>();
  canvas.SetRenderMode(engine::ui::Canvas::RenderMode::ScreenSpaceCamera);
  engine::GameObject& fill = scene->CreateObject("Fill", &canvasObject);
  fill.AddComponent<RectTransform>().Stretch();

  // The camera keeps its 540 x 960 shape inside the wider window, leaving (1080 - 540) / 2 = 270
  // pixels on either side. The scale comes from that inner rectangle, hence 1.
  SetScreen({1080, 960});  // wider than the portrait view: bars left and right
  ExpectRect(canvas.PixelRect(), {{270, 0}, {810, 960}});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0F);
  ExpectRect(RectTransform::Of(fill)->ScreenRect(), {{270, 0}, {810, 960}});

  // Overlay mode ignores the camera's rectangle, so the same stretched child now covers the whole
  // window.
  canvas.SetRenderMode(engine::ui::Canvas::RenderMode::ScreenSpaceOverlay);
  ExpectRect(RectTransform::Of(fill)->ScreenRect(), {{0, 0}, {1080, 960}});
}

// With no canvas above it, the object takes the 540 x 960 screen as its parent, so an inset of 20
// ends at 520 and 940.
TEST_F(UiRectTransformTest, ObjectsOutsideACanvasUseTheScreen) {
  engine::GameObject& loose = scene->CreateObject("Loose");
  auto& rect = loose.AddComponent<RectTransform>();
  rect.Stretch(20.0F);
  ExpectRect(rect.ScreenRect(), {{20, 20}, {520, 940}});
}

}  // namespace
