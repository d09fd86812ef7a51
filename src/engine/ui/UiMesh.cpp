/*
 * Cuts quads to their node's clip rectangle, flips them to the draw list's downward y and groups
 * them into draw items. AddQuad keeps one item open while the texture stays the same, and Finish
 * closes it when the texture changes or the mesh is destroyed.
 */
#include "engine/ui/UiMesh.h"

#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

UiMesh::UiMesh(DrawList& list, int sortingOrder, std::uint64_t orderBase, float outputHeight)
    : m_list(list), m_sortingOrder(sortingOrder), m_orderBase(orderBase), m_outputHeight(outputHeight) {}

UiMesh::~UiMesh() { Finish(); }

void UiMesh::Finish() {
  if (!m_open) return;
  m_list.EndItem();
  m_open = false;
}

bool UiMesh::ClipQuad(UiRect& screen, glm::vec2& uvTopLeft, glm::vec2& uvBottomRight, const UiRect& clip) {
  const UiRect cut = screen.Intersect(clip);
  // Returns before anything is written, so the arguments are unchanged when nothing is left.
  if (cut.Empty()) return false;
  const glm::vec2 size = screen.Size();
  const glm::vec2 uvSpan = uvBottomRight - uvTopLeft;
  // u runs with x; v runs down from the top edge (max y).
  const glm::vec2 newTopLeft(uvTopLeft.x + (cut.min.x - screen.min.x) / size.x * uvSpan.x,
                             uvTopLeft.y + (screen.max.y - cut.max.y) / size.y * uvSpan.y);
  const glm::vec2 newBottomRight(uvTopLeft.x + (cut.max.x - screen.min.x) / size.x * uvSpan.x,
                                 uvTopLeft.y + (screen.max.y - cut.min.y) / size.y * uvSpan.y);
  screen = cut;
  uvTopLeft = newTopLeft;
  uvBottomRight = newBottomRight;
  return true;
}

void UiMesh::AddQuad(TextureHandle texture, const UiRect& screen, glm::vec2 uvTopLeft,
                     glm::vec2 uvBottomRight, glm::u8vec4 colour, const UiNode& node) {
  // Invisible quads leave before the texture test, so they do not split an item.
  if (colour.a == 0 || screen.Empty()) return;
  UiRect rect = screen;
  if (node.clipped && !ClipQuad(rect, uvTopLeft, uvBottomRight, node.clip)) return;
  // Only the open item can be extended. Textures A, B, A make three items, since joining both A's
  // would change what covers what.
  if (!m_open || !(texture == m_texture)) {
    Finish();
    m_list.BeginItem(m_sortingOrder, 0.0F, m_orderBase + m_items++, texture);
    m_texture = texture;
    m_open = true;
  }
  // With an output height of 1080, an upper edge at y = 1000 becomes 80.
  const float top = m_outputHeight - rect.max.y;
  const float bottom = m_outputHeight - rect.min.y;
  m_list.AddQuad({glm::vec2(rect.min.x, top), glm::vec2(rect.max.x, top), glm::vec2(rect.max.x, bottom),
                  glm::vec2(rect.min.x, bottom)},
                 uvTopLeft, uvBottomRight, colour);
  ++m_quads;
}

}  // namespace engine::ui
