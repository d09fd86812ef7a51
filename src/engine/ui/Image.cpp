/*
 * Turns an image into quads: one for a simple image, up to nine for a sliced one, whose corners
 * keep their size while the edges and centre stretch. Populate works in screen pixels on the
 * node's rectangle and leaves the clip to the mesh, which receives the node.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

void Image::SetOverrideSprite(const Sprite* sprite) {
  if (sprite == nullptr) {
    m_override.reset();
  } else {
    m_override = *sprite;
  }
}

void Image::Populate(UiMesh& mesh, const UiNode& node, Renderer& /*renderer*/) {
  const Sprite& sprite = ActiveSprite();
  const glm::u8vec4 colour = DrawColour(Color(), node);
  const UiRect& r = node.screenRect;
  // The slicing below divides by the sprite's size, so a sprite without one is drawn as a single
  // quad.
  if (m_type == Type::Simple || !sprite.HasBorder() || sprite.size.x <= 0.0F || sprite.size.y <= 0.0F) {
    mesh.AddQuad(sprite.texture, r, sprite.uvMin, sprite.uvMax, colour, node);
    return;
  }
  // Border in screen pixels: texture pixels -> canvas units -> this node's pixels.
  const float ppu = sprite.pixelsPerUnit > 0.0F ? sprite.pixelsPerUnit : 1.0F;
  // The absolute value keeps border widths positive under a mirroring scale.
  const glm::vec2 perUnit = glm::abs(node.frame.mapping.scale);
  float left = sprite.border.x / ppu * perUnit.x;
  float bottom = sprite.border.y / ppu * perUnit.y;
  float right = sprite.border.z / ppu * perUnit.x;
  float top = sprite.border.w / ppu * perUnit.y;
  const float width = r.Width();
  const float height = r.Height();
  // Borders of 30 and 30 in a width of 40 shrink by 2/3 to 20 each. The middle column is then
  // empty and gets no quad.
  if (left + right > width && left + right > 0.0F) {
    const float k = width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > height && bottom + top > 0.0F) {
    const float k = height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const glm::vec2 uvSpan = sprite.uvMax - sprite.uvMin;
  const std::array<float, 4> xs{r.min.x, r.min.x + left, r.max.x - right, r.max.x};
  const std::array<float, 4> ys{r.min.y, r.min.y + bottom, r.max.y - top, r.max.y};
  const std::array<float, 4> us{sprite.uvMin.x, sprite.uvMin.x + sprite.border.x / sprite.size.x * uvSpan.x,
                                sprite.uvMax.x - sprite.border.z / sprite.size.x * uvSpan.x, sprite.uvMax.x};
  // v runs down the texture: the bottom edge (ys[0]) is uvMax.y.
  const std::array<float, 4> vs{sprite.uvMax.y, sprite.uvMax.y - sprite.border.y / sprite.size.y * uvSpan.y,
                                sprite.uvMin.y + sprite.border.w / sprite.size.y * uvSpan.y, sprite.uvMin.y};
  // Rows run bottom to top, so vs[j + 1] is the smaller v and goes in as the cell's uv minimum.
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      const UiRect cell{glm::vec2(xs[i], ys[j]), glm::vec2(xs[i + 1], ys[j + 1])};
      if (cell.Empty()) continue;
      mesh.AddQuad(sprite.texture, cell, glm::vec2(us[i], vs[j + 1]), glm::vec2(us[i + 1], vs[j]), colour,
                   node);
    }
  }
}

}  // namespace engine::ui
