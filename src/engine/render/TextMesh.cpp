/*
 * Keeps the text's settings and draws its rasterised picture as one quad. Setters that alter the
 * raster bump a version only on a real change, and Draw asks the Renderer for the matching raster,
 * then scales and anchors it. The raster belongs to the cache's owner, which must be told when the
 * text goes.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Where the anchor puts the box's lower-left corner, as fractions of the box, negated.
glm::vec2 AnchorOffset(TextAnchor anchor) {
  // Relies on the enum's row-by-row order: MiddleCenter is 4, so column and row are both 0.5 and
  // the offset is (-0.5, -0.5); UpperLeft gives (0, -1).
  const int index = static_cast<int>(anchor);
  const float column = static_cast<float>(index % 3) * 0.5F;  // left, centre, right
  // NOLINTNEXTLINE(bugprone-integer-division): the row number is meant whole
  const float row = static_cast<float>(index / 3) * 0.5F;  // upper, middle, lower
  return {-column, row - 1.0F};
}

}  // namespace

void TextMesh::SetText(std::string_view text) {
  if (m_text == text) return;
  m_text.assign(text);
  Changed();
}

void TextMesh::SetFontSize(int size) {
  size = std::max(size, 0);
  if (m_fontSize == size) return;
  m_fontSize = size;
  Changed();
}

void TextMesh::SetFont(std::string_view font) {
  if (m_font == font) return;
  m_font.assign(font);
  Changed();
}

void TextMesh::SetOutlineWidth(int pixels) {
  pixels = std::max(pixels, 0);
  if (m_outline == pixels) return;
  m_outline = pixels;
  Changed();
}

void TextMesh::SetAlignment(TextAlignment alignment) {
  if (m_alignment == alignment) return;
  m_alignment = alignment;
  Changed();
}

// A 320x40 pixel raster at character size 1 measures 32x4 units.
glm::vec2 TextMesh::WorldSize() const { return glm::vec2(m_cache.raster.size) * (m_characterSize * 0.1F); }

void TextMesh::Draw(DrawList& list, Renderer& renderer) {
  const TextRaster raster = renderer.TextOf(*this);
  if (!raster.texture.Valid() || m_colour.a <= 0.0F) return;
  const glm::vec2 size = glm::vec2(raster.size) * (m_characterSize * 0.1F);
  const glm::vec2 low = AnchorOffset(m_anchor) * size;
  const glm::mat4 world = GetTransform().LocalToWorld();
  list.BeginItem(SortingOrder(), world[3].z, DrawOrder(), raster.texture);
  list.AddLocalRect(world, low, low + size, glm::vec2(0.0F), glm::vec2(1.0F), ToRgba8(m_colour));
  list.EndItem();
}

TextMesh::~TextMesh() {
  if (m_cache.owner != nullptr) m_cache.owner->ReleaseText(*this);
}

void TextMesh::OnDestroy() {
  // Clearing the cache afterwards nulls the owner, so the destructor does not release a second
  // time.
  if (m_cache.owner != nullptr) m_cache.owner->ReleaseText(*this);
  m_cache = {};
}

}  // namespace engine
