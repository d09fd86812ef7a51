/*
 * Checks what the UI draws by building small canvases, running frames and reading back the quads
 * that the recording backend caught. Tests build objects with the fixture's helpers, run a frame,
 * then compare colours, positions or counts. The backend empties its list on Clear, so an
 * expectation sees the last frame only, and a changed component shows in the quads only after
 * another frame. Boxes are given with y up on a 540 x 960 screen while quads have y down, so y =
 * 100 is read back as 860.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::ui::Text;

class UiDrawTest : public ui_testing::UiFixture {
 protected:
  // The red channel serves as a tag that tells which box a quad came from, so one list of numbers
  // shows both what was drawn and in which order.
  std::vector<int> RedChannels() const {
    std::vector<int> reds;
    for (const auto& quad : backend->quads) reds.push_back(quad.colour.r);
    return reds;
  }
  // Dividing by 255 lets the tag survive the conversion to 8-bit colour: 50 goes in as 50/255 and
  // is read back as 50.
  static glm::vec4 Red(int value) { return {static_cast<float>(value) / 255.0F, 0.0F, 0.0F, 1.0F}; }
};

TEST_F(UiDrawTest, CanvasesDrawAfterTheWorldInSortOrderAndHierarchyOrder) {
  engine::GameObject& world = scene->CreateObject("World");
  auto& sprite = world.AddComponent<engine::SpriteRenderer>();
  // Far above the canvases' own orders (-3, 0 and 2), yet the sprite must still come first: the
  // two kinds of order do not compete.
  sprite.SetSortingOrder(100000);
  sprite.SetColor(Red(1));

  engine::GameObject& middle = MakeCanvas("Middle", 0);
  engine::GameObject& top = MakeCanvas("Top", 2);
  engine::GameObject& bottom = MakeCanvas("Bottom", -3);
  // Boxes are added in another order than the expected one, so creation order cannot pass for sort
  // order.
  MakeBox(top, "C", {0, 0}, {10, 10}, Red(50));
  engine::GameObject& parent = MakeBox(middle, "Parent", {0, 0}, {100, 100}, Red(20));
  MakeBox(parent, "Child", {0, 0}, {10, 10}, Red(21));
  MakeBox(middle, "Sibling", {0, 0}, {10, 10}, Red(22));
  MakeBox(bottom, "B", {0, 0}, {10, 10}, Red(10));

  Frames(1);
  EXPECT_EQ(RedChannels(), (std::vector<int>{1, 10, 20, 21, 22, 50}));

  // At -5 this canvas moves ahead of Bottom at -3. Deactivating the parent removes its child as
  // well, so both 20 and 21 vanish.
  top.GetComponent<engine::ui::Canvas>()->SetSortOrder(-5);
  parent.SetActive(false);
  Frames(1);
  EXPECT_EQ(RedChannels(), (std::vector<int>{1, 50, 10, 22}));
}

TEST_F(UiDrawTest, GroupOpacityMultipliesDownTheHierarchy) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& panel = MakeBox(canvas, "Panel", {0, 0}, {100, 100}, glm::vec4(1, 1, 1, 0.5F));
  panel.AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.5F);
  engine::GameObject& inner = MakeBox(panel, "Inner", {0, 0}, {10, 10});
  inner.AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.5F);
  Frames(1);
  ASSERT_EQ(backend->quads.size(), 2U);
  // 0.25 x 255 = 63.75, which rounds to 64.
  EXPECT_EQ(backend->quads[0].colour.a, 64);  // 0.5 x 0.5
  EXPECT_EQ(backend->quads[1].colour.a, 64);  // 0.5 x 0.5 x 1

  // A zero at the root makes both products zero, and such quads are left out instead of being sent
  // with alpha 0.
  canvas.AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.0F);
  Frames(1);
  EXPECT_TRUE(backend->quads.empty()) << "fully transparent draws nothing";
}

TEST_F(UiDrawTest, SlicedImagesKeepTheirCorners) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& box = MakeBox(canvas, "Box", {100, 100}, {300, 200});
  auto& image = *box.GetComponent<engine::ui::Image>();
  image.SetSprite(ui->RoundedRectSprite(10.0F));
  image.SetType(engine::ui::Image::Type::Sliced);
  ASSERT_TRUE(image.GetSprite().texture.Valid());
  Frames(1);
  // Three columns by three rows: four corners, four edges and the centre.
  ASSERT_EQ(backend->quads.size(), 9U);
  const auto& corner = backend->quads.front();  // bottom left: output y down
  EXPECT_EQ(corner.topLeft, glm::vec2(100, 850));
  EXPECT_EQ(corner.bottomRight, glm::vec2(110, 860));
  EXPECT_EQ(ui->RoundedRectSprite(10.0F), image.GetSprite()) << "made once per radius";

  // Smaller than its corners: they shrink to fit.
  engine::ui::RectTransform::Of(box)->SetSizeDelta({10, 100});
  // The pivot is the centre, so the box now spans x 195..205 and y 100..200, and its top edge is
  // at 960 - 200 = 760. Two corners of 10 would need 20 where only 10 is left.
  Frames(1);
  float width = 0.0F;
  for (const auto& quad : backend->quads) {
    if (quad.topLeft.y == 760.0F) width += quad.bottomRight.x - quad.topLeft.x;  // the top row
  }
  EXPECT_FLOAT_EQ(width, 10.0F);
}

TEST_F(UiDrawTest, TextIsRasterisedOnlyWhenItChanges) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& label = MakeBox(canvas, "Label", {0, 0}, {540, 100});
  // The image would add a quad of its own and shift the indices used below.
  label.GetComponent<engine::ui::Image>()->SetEnabled(false);
  auto& text = label.AddComponent<Text>("Collect <color=#00FF00FF>x10</color>");
  // Taken before the first frame, while the text has no rasters yet, so later counts can be
  // compared with it.
  const std::size_t texturesBefore = backend->LiveTextures();

  Frames(1);
  EXPECT_EQ(text.Rasterizations(), 2U) << "one raster per colour run";
  ASSERT_EQ(backend->quads.size(), 2U);
  EXPECT_EQ(backend->quads[1].colour, glm::u8vec4(0, 255, 0, 255));
  EXPECT_EQ(backend->quads[0].colour, glm::u8vec4(255, 255, 255, 255));
  EXPECT_GT(backend->quads[1].topLeft.x, backend->quads[0].bottomRight.x) << "the space is kept between runs";

  // Neither idle frames nor setting an equal string may cost a raster; the colour is applied to
  // the quad instead.
  Frames(3);
  text.SetText("Collect <color=#00FF00FF>x10</color>");
  text.SetColor(glm::vec4(1, 1, 0, 1));
  Frames(1);
  EXPECT_EQ(text.Rasterizations(), 2U) << "same text, new colour: no new raster";
  EXPECT_EQ(backend->quads[0].colour, glm::u8vec4(255, 255, 0, 255));

  // Only the second run differs, yet both are rasterised again: 2 + 2 = 4.
  text.SetText("Collect <color=#00FF00FF>x20</color>");
  Frames(1);
  EXPECT_EQ(text.Rasterizations(), 4U);
  EXPECT_EQ(backend->LiveTextures(), texturesBefore + 2) << "the old rasters are released";

  // SetScreen runs a frame itself, so the count is already up to date: 4 + 2 = 6.
  SetScreen({1080, 1920});
  EXPECT_EQ(text.Rasterizations(), 6U) << "a new canvas scale needs sharper glyphs";

  scene->Destroy(label);
  Frames(1);
  EXPECT_EQ(backend->LiveTextures(), texturesBefore);
}

TEST_F(UiDrawTest, TextLinesAreAlignedInTheRectangle) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& label = MakeBox(canvas, "Label", {100, 100}, {400, 300});
  label.GetComponent<engine::ui::Image>()->SetEnabled(false);
  auto& text = label.AddComponent<Text>("ab\nabcd");
  text.SetFontSize(10);  // the null backend makes glyphs 6 wide and lines 12 tall
  // Both lines end at x = 400, the box's right edge. "abcd" is 4 x 6 = 24 wide and two lines are 2
  // x 12 = 24 tall.
  text.SetAlignment(engine::TextAnchor::UpperRight);
  Frames(1);
  ASSERT_EQ(backend->quads.size(), 2U);
  // Output y down: the box spans 660..860.
  EXPECT_EQ(backend->quads[0].bottomRight.x, 400.0F);
  EXPECT_EQ(backend->quads[0].topLeft.y, 660.0F);
  EXPECT_EQ(backend->quads[1].topLeft.y, backend->quads[0].bottomRight.y);
  EXPECT_EQ(backend->quads[1].bottomRight.x - backend->quads[1].topLeft.x, 24.0F);
  EXPECT_EQ(text.DrawnSize(), glm::vec2(24, 24));

  // The block now rests on the bottom edge, so it is the last line that touches 860.
  text.SetAlignment(engine::TextAnchor::LowerLeft);
  Frames(1);
  EXPECT_EQ(backend->quads[1].topLeft.x, 100.0F);
  EXPECT_EQ(backend->quads[1].bottomRight.y, 860.0F);
}

}  // namespace
