/*
 * Exercises scrolling from touch input through to the drawn quads, along with quad clipping and
 * the slider's fill. The scroll fixture lays out ten rows in a viewport, and its tests move the
 * content by dragging, by the scrollbar or by setting the position. They then read the offset, the
 * bar and the output, which must agree. Position 1 means the top and 0 the bottom, so the value
 * falls as the content moves up. A frame has to run after rows change or before quads are read,
 * since layout and drawing happen there.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiMesh.h"

namespace {

using engine::ui::RectTransform;
using engine::ui::Scrollbar;
using engine::ui::ScrollRect;

constexpr glm::vec4 kRowColour{0, 1, 0, 1};

// A 200 x 300 viewport (canvas units 170..370 x 330..630) over ten rows of 50.
class UiScrollRectTest : public ui_testing::UiFixture {
 protected:
  UiScrollRectTest() {
    canvas = &MakeCanvas("Canvas");
    viewport = &MakeBox(*canvas, "View", {170, 330}, {370, 630}, glm::vec4(0.2F, 0.2F, 0.2F, 1.0F));
    viewport->AddComponent<engine::ui::RectMask>();
    view = &viewport->AddComponent<ScrollRect>();
    engine::GameObject& contentObject = scene->CreateObject("Content", viewport);
    content = &contentObject.AddComponent<RectTransform>();
    // Anchored to the viewport's top edge with the pivot on its own top, so the content grows
    // downwards as rows are added and keeps its top in place. The zero width delta makes it as
    // wide as the viewport.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5F, 1});
    content->SetSizeDelta({0, 0});
    auto& layout = contentObject.AddComponent<engine::ui::VerticalLayoutGroup>();
    layout.SetFitHeight(true);
    for (int i = 0; i < 10; ++i) {
      engine::GameObject& row = scene->CreateObject("Row" + std::to_string(i), &contentObject);
      row.AddComponent<RectTransform>().SetSizeDelta({0, 50});
      row.AddComponent<engine::ui::Image>().SetColor(kRowColour);
    }
    rowButton = &contentObject.FindChild("Row0")->AddComponent<engine::ui::Button>();
    rowButton->OnClick().AddListener([this] { ++clicks; });
    view->SetContent(content);

    engine::GameObject& bar = MakeBox(*canvas, "Scrollbar", {380, 330}, {400, 630});
    scrollbar = &bar.AddComponent<Scrollbar>();
    engine::GameObject& handle = scene->CreateObject("Handle", &bar);
    // With no size of its own, the handle is shaped by its anchors alone, which the scrollbar
    // moves.
    handle.AddComponent<RectTransform>().SetSizeDelta({0, 0});
    handle.AddComponent<engine::ui::Image>();
    scrollbar->SetHandle(RectTransform::Of(handle));
    // Until the rows are laid out the content has no height, and the scrollbar would be attached
    // to a view with nothing to scroll.
    Frames(1);  // lays the rows out
    view->SetVerticalScrollbar(scrollbar);
  }

  // How far the content's top has moved above the viewport's top (630).
  float Offset() const { return content->Rect().max.y - 630.0F; }

  engine::GameObject* canvas = nullptr;
  engine::GameObject* viewport = nullptr;
  ScrollRect* view = nullptr;
  RectTransform* content = nullptr;
  Scrollbar* scrollbar = nullptr;
  engine::ui::Button* rowButton = nullptr;
  int clicks = 0;
};

// Ten rows of 50 make 500, which is 200 more than the viewport's 300. Row 3 starts 150 below the
// top at 630, so it spans 480 down to 430.
TEST_F(UiScrollRectTest, RowsAreStackedAndTheContentFitsThem) {
  EXPECT_FLOAT_EQ(content->Size().y, 500.0F);
  EXPECT_FLOAT_EQ(view->ScrollRange(), 200.0F);
  EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0F) << "starts at the top";
  const RectTransform& row3 = *RectTransform::Of(*viewport->FindChild("Content/Row3"));
  EXPECT_EQ(row3.ScreenRect(), (engine::ui::UiRect{{170, 430}, {370, 480}}));
}

// The first 10 units stay under the drag threshold and are not made up later: going on from 490 to
// 590 scrolls 100, not 110. That is half of the 200 range, so the position is 1 - 100 / 200 = 0.5.
// The far moves overshoot on purpose to reach both limits.
TEST_F(UiScrollRectTest, DraggingScrollsAndIsClampedAtBothEnds) {
  Down({270, 480});
  Move({270, 490});
  EXPECT_FLOAT_EQ(Offset(), 0.0F) << "within the drag threshold";
  Move({270, 590});
  EXPECT_FLOAT_EQ(Offset(), 100.0F);
  EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.5F);
  EXPECT_FLOAT_EQ(scrollbar->Value(), 0.5F);
  Move({270, 1090});
  EXPECT_FLOAT_EQ(Offset(), 200.0F) << "no gap below the last row";
  EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.0F);
  Move({270, -410});
  EXPECT_FLOAT_EQ(Offset(), 0.0F) << "no gap above the first row";
  Up({270, -410});
  EXPECT_FLOAT_EQ(Offset(), 0.0F);
}

// The handle's size is the visible share, 300 / 500 = 0.6. At value 1 it fills the anchors from
// 0.4 to 1, and at value 0 from 0 to 0.6.
TEST_F(UiScrollRectTest, ScrollbarShowsAndSetsThePosition) {
  EXPECT_FLOAT_EQ(scrollbar->Size(), 0.6F);
  const RectTransform& handle = *scrollbar->Handle();
  EXPECT_NEAR(handle.AnchorMin().y, 0.4F, 1e-6F);
  EXPECT_EQ(handle.AnchorMax(), glm::vec2(1.0F, 1.0F));

  view->SetVerticalNormalizedPosition(0.0F);
  EXPECT_FLOAT_EQ(Offset(), 200.0F);
  EXPECT_FLOAT_EQ(scrollbar->Value(), 0.0F);
  EXPECT_EQ(handle.AnchorMin(), glm::vec2(0.0F, 0.0F));

  // Setting the bar moves the view, just as setting the view moved the bar above.
  scrollbar->SetValue(1.0F);  // "to the top"
  EXPECT_FLOAT_EQ(Offset(), 0.0F);

  // Dragging the handle down 12 pixels of its 120-pixel travel.
  Down({390, 600});
  // The handle is 180 tall in a 300 bar, leaving 120 of travel. Moving 12 takes 0.1 off the value,
  // and 0.1 of the 200 range is 20.
  Move({390, 588});
  EXPECT_NEAR(scrollbar->Value(), 0.9F, 1e-4F);
  EXPECT_NEAR(Offset(), 20.0F, 1e-3F);
  Move({390, 0});
  EXPECT_FLOAT_EQ(scrollbar->Value(), 0.0F);
  EXPECT_FLOAT_EQ(Offset(), 200.0F);
  Up({390, 0});
}

TEST_F(UiScrollRectTest, ShortContentStaysAtTheTop) {
  // Scrolling to the bottom first leaves an offset of 200, which has to be pulled back once the
  // content becomes shorter than the viewport.
  view->SetVerticalNormalizedPosition(0.0F);
  // Inactive rows drop out of the layout, leaving 5 x 50 = 250. The range is then 0 rather than
  // negative, and the position reads 1.
  for (int i = 5; i < 10; ++i) viewport->FindChild("Content/Row" + std::to_string(i))->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(content->Size().y, 250.0F);
  EXPECT_FLOAT_EQ(view->ScrollRange(), 0.0F);
  EXPECT_FLOAT_EQ(Offset(), 0.0F);
  EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0F);
  EXPECT_FLOAT_EQ(scrollbar->Size(), 1.0F);
  view->ScrollBy(50.0F);
  EXPECT_FLOAT_EQ(Offset(), 0.0F);
}

TEST_F(UiScrollRectTest, DraggingCancelsAPressAndHiddenRowsTakeNoTouches) {
  Tap({270, 605});
  EXPECT_EQ(clicks, 1);

  Down({270, 605});
  EXPECT_TRUE(rowButton->IsPressed());
  Move({270, 520});
  EXPECT_FALSE(rowButton->IsPressed()) << "the scroll view took the touch";
  // Coming back over the button before letting go must not revive the press, so the count stays at
  // 1.
  Move({270, 600});
  Up({270, 600});
  EXPECT_EQ(clicks, 1);

  view->SetVerticalNormalizedPosition(0.0F);  // row 0 now lies above the viewport
  Frames(1);
  EXPECT_GT(RectTransform::Of(rowButton->GetGameObject())->ScreenRect().min.y, 630.0F);
  // Scrolled by 200, row 0 spans 780 to 830, so this tap would land on it but for the mask.
  Tap({270, 800});
  EXPECT_EQ(clicks, 1) << "cut away by the viewport's mask";
}

TEST_F(UiScrollRectTest, DrawingIsCutToTheViewport) {
  view->SetVerticalNormalizedPosition(0.5F);  // 100 up: row 1 straddles the top edge
  Frames(1);
  int rows = 0;
  for (const auto& quad : backend->quads) {
    // Picks out the rows by their pure green; the viewport's background is grey.
    if (quad.colour != glm::u8vec4(0, 255, 0, 255)) continue;
    ++rows;
    // Output pixels are y down: the viewport spans 330..630.
    EXPECT_GE(quad.topLeft.y, 330.0F);
    EXPECT_LE(quad.bottomRight.y, 630.0F);
  }
  // With the content raised by 100, row 2 spans 580 to 630 and row 7 spans 330 to 380. Six rows
  // fill the viewport exactly, and those merely touching its edges must yield no quad.
  EXPECT_EQ(rows, 6) << "rows 2..7 whole, not rows 0 and 1 or 8 and 9";
}

// The quad and its texture coordinates are trimmed in place by the same fractions. Cutting the
// left half moves u from 0 to 0.5. Rectangles have y up but v runs down from the top left, so
// losing the upper half moves v from 0 to 0.5. A quad wholly outside returns false.
TEST(UiMeshTest, ClipsQuadsAndTheirTextureCoordinates) {
  engine::ui::UiRect rect{{0, 0}, {100, 100}};
  glm::vec2 uvTopLeft(0.0F);
  glm::vec2 uvBottomRight(1.0F);
  ASSERT_TRUE(engine::ui::UiMesh::ClipQuad(rect, uvTopLeft, uvBottomRight, {{50, 0}, {200, 50}}));
  EXPECT_EQ(rect, (engine::ui::UiRect{{50, 0}, {100, 50}}));
  EXPECT_EQ(uvTopLeft, glm::vec2(0.5F, 0.5F)) << "the bottom half of the texture, right side";
  EXPECT_EQ(uvBottomRight, glm::vec2(1.0F, 1.0F));

  engine::ui::UiRect outside{{0, 0}, {10, 10}};
  EXPECT_FALSE(engine::ui::UiMesh::ClipQuad(outside, uvTopLeft, uvBottomRight, {{20, 20}, {30, 30}}));
}

class UiSliderTest : public ui_testing::UiFixture {};

// The fill takes its share of the bar's 400 width: 0.25 gives 100, so it ends at 170. A value
// beyond the range is clamped, so 3 becomes 1 at first but is kept once the range is 0 to 4, where
// it stands at 0.75.
TEST_F(UiSliderTest, FillFollowsTheValue) {
  engine::GameObject& canvasObject = MakeCanvas("Canvas");
  engine::GameObject& bar = MakeBox(canvasObject, "Progress", {70, 100}, {470, 120});
  auto& slider = bar.AddComponent<engine::ui::Slider>();
  engine::GameObject& fill = scene->CreateObject("Fill", &bar);
  fill.AddComponent<RectTransform>().SetSizeDelta({0, 0});
  slider.SetFillRect(RectTransform::Of(fill));
  slider.SetValue(0.25F);
  EXPECT_EQ(RectTransform::Of(fill)->ScreenRect(), (engine::ui::UiRect{{70, 100}, {170, 120}}));
  slider.SetValue(3.0F);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0F);
  slider.SetRange(0.0F, 4.0F);
  slider.SetValue(3.0F);
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.75F);
}

}  // namespace
