/*
 * Checks when a TextMesh is turned into a texture, when that texture is given back, and where the
 * text lands on screen. The cases change a property, run a frame, then compare the renderer's
 * raster count, the backend's live textures or the recorded draw. Rasterizing waits for a frame
 * that draws the text, so changes made between frames cost one raster at most.
 */
#include "engine/render/TextMesh.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"

namespace {

using engine::TextAnchor;
using engine::TextMesh;
using testing_support::RenderFixture;

class TextMeshTest : public RenderFixture {
 protected:
  TextMesh& AddText(const char* text) { return scene->CreateObject("Text").AddComponent<TextMesh>(text); }
  // A running total since the renderer was made, so cases compare it before and after a step.
  std::uint64_t Rasterizations() const { return renderer->TextRasterizations(); }
};

TEST_F(TextMeshTest, RasterisedOnceAndAgainOnlyWhenTheGlyphsChange) {
  TextMesh& text = AddText("123");
  EXPECT_EQ(Rasterizations(), 0U) << "nothing before the first frame drawn";
  Frames(3);
  EXPECT_EQ(Rasterizations(), 1U);
  EXPECT_EQ(backend->Totals().rasterizations, 1U);

  // These affect how the finished texture is placed and tinted, not its pixels. SetText() with the
  // same string must also be seen as no change.
  text.SetColor({0.0F, 1.0F, 0.0F, 1.0F});
  text.SetAlpha(0.5F);
  text.SetCharacterSize(2.0F);
  text.SetAnchor(TextAnchor::LowerLeft);
  text.GetTransform().SetPosition({1.0F, 1.0F, 0.0F});
  text.SetText("123");
  Frames(2);
  EXPECT_EQ(Rasterizations(), 1U) << "colour, alpha, size, anchor, place and the same text";

  text.SetText("124");
  text.SetText("125");
  Frames(2);
  EXPECT_EQ(Rasterizations(), 2U) << "two changes before one frame: one raster";

  // Pairs a label for failure messages with a plain function pointer, which works because the
  // lambdas capture nothing.
  struct Change {
    const char* what;
    void (*apply)(TextMesh&);
  };
  const Change changes[] = {
      {"font size", [](TextMesh& t) { t.SetFontSize(48); }},
      {"outline", [](TextMesh& t) { t.SetOutlineWidth(2); }},
      {"font", [](TextMesh& t) { t.SetFont("DejaVuSans"); }},
      {"alignment", [](TextMesh& t) { t.SetAlignment(engine::TextAlignment::Left); }},
  };
  // Each change is applied twice: the first must cause one new raster, the second none, since the
  // value is already set. The changes pile up on the same text, so each value has to differ from
  // what the text has by then.
  for (const Change& change : changes) {
    const std::uint64_t before = Rasterizations();
    change.apply(text);
    Frames(1);
    EXPECT_EQ(Rasterizations(), before + 1) << change.what;
    change.apply(text);
    Frames(1);
    EXPECT_EQ(Rasterizations(), before + 1) << change.what << " set to the same value again";
  }
}

TEST_F(TextMeshTest, HiddenTextIsNotRasterisedAndTexturesAreNotLeaked) {
  // Textures that exist before the text does, so the checks below measure the text's own.
  const std::size_t baseline = backend->LiveTextures();
  TextMesh& text = AddText("7");
  text.GetGameObject().SetActive(false);
  text.SetText("8");
  Frames(2);
  EXPECT_EQ(Rasterizations(), 0U);

  text.GetGameObject().SetActive(true);
  for (int i = 0; i < 20; ++i) {
    text.SetText(std::to_string(i));
    Frames(1);
  }
  EXPECT_EQ(backend->LiveTextures(), baseline + 1) << "each new raster replaces the old texture";

  text.SetAlpha(0.0F);
  Frames(1);
  EXPECT_EQ(backend->DrawCallsLastFrame(), 0U) << "fully transparent text is not drawn";
  text.SetText("");
  // Alpha goes back to full, so it is the empty string alone that stops the drawing. An empty text
  // also gives up its texture.
  text.SetAlpha(1.0F);
  Frames(1);
  EXPECT_EQ(backend->DrawCallsLastFrame(), 0U);
  EXPECT_EQ(backend->LiveTextures(), baseline);

  text.SetText("again");
  Frames(1);
  scene->Destroy(text.GetGameObject());
  Frames(1);
  EXPECT_EQ(backend->LiveTextures(), baseline) << "a destroyed text gives its texture back";
}

TEST_F(TextMeshTest, AnchorPlacesTheBoxAndColourTintsIt) {
  // The null backend sizes "123" at 32 px as 58 x 38 pixels: at character size 1 that is
  // 5.8 x 3.8 units, 174 x 114 pixels on screen.
  const glm::vec2 size(174.0F, 114.0F);
  struct Case {
    TextAnchor anchor;
    glm::vec2 fromPoint;  // the box's top-left corner minus the anchor point, in box sizes
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0.0F, 0.0F}},      {TextAnchor::UpperCenter, {-0.5F, 0.0F}},
      {TextAnchor::UpperRight, {-1.0F, 0.0F}},    {TextAnchor::MiddleLeft, {0.0F, -0.5F}},
      {TextAnchor::MiddleCenter, {-0.5F, -0.5F}}, {TextAnchor::MiddleRight, {-1.0F, -0.5F}},
      {TextAnchor::LowerLeft, {0.0F, -1.0F}},     {TextAnchor::LowerCenter, {-0.5F, -1.0F}},
      {TextAnchor::LowerRight, {-1.0F, -1.0F}},
  };
  TextMesh& text = AddText("123");
  text.GetTransform().SetPosition({2.0F, -1.0F, 0.0F});
  text.SetColor({0.0F, 0.0F, 1.0F, 0.5F});
  for (const Case& c : cases) {
    text.SetAnchor(c.anchor);
    Frames(1);
    ASSERT_EQ(backend->LastFrameDraws().size(), 1U);
    const auto& draw = backend->LastFrameDraws()[0];
    // The anchor point is at pixel (330, 510). For MiddleCenter the box starts half its size up
    // and to the left, at (330 - 87, 510 - 57) = (243, 453).
    const glm::vec2 topLeft = Pixel(2.0F, -1.0F) + c.fromPoint * size;
    EXPECT_NEAR(draw.min.x, topLeft.x, 1e-3) << static_cast<int>(c.anchor);
    EXPECT_NEAR(draw.min.y, topLeft.y, 1e-3) << static_cast<int>(c.anchor);
    EXPECT_NEAR(draw.max.x - draw.min.x, size.x, 1e-3);
    EXPECT_NEAR(draw.max.y - draw.min.y, size.y, 1e-3);
    // Alpha 0.5 x 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(draw.firstColour, glm::u8vec4(0, 0, 255, 128));
  }
  EXPECT_NEAR(text.WorldSize().x, 5.8F, 1e-4);
  EXPECT_NEAR(text.WorldSize().y, 3.8F, 1e-4);
}

TEST_F(TextMeshTest, FontSizeAndOutlineAreClamped) {
  // Not attached to any object, which is enough for setters that just store a value. A font size
  // of 0 stands for the default, which RasterPixelSize() fills in.
  TextMesh text;
  text.SetFontSize(-4);
  EXPECT_EQ(text.FontSize(), 0);
  EXPECT_EQ(text.RasterPixelSize(), TextMesh::kDefaultFontSize);
  text.SetOutlineWidth(-1);
  EXPECT_EQ(text.OutlineWidth(), 0);
}

}  // namespace
