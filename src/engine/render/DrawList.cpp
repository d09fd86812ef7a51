/*
 * Gathers a frame's textured quads into one vertex buffer and sorts the draws that use them. A
 * frame starts with Reset, adds each draw between BeginItem and EndItem, and ends with Sort. Items
 * refer to their vertices by offset, so sorting moves only the items.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cassert>

namespace engine {

void DrawList::Reset(const DrawView& view) {
  m_view = view;
  m_items.clear();
  m_vertices.clear();
  m_itemOpen = false;
  m_culled = 0;
}

void DrawList::BeginItem(int sortingOrder, float depth, std::uint64_t order, TextureHandle texture) {
  assert(!m_itemOpen && "EndItem missing");
  // The item's vertices start at the buffer's current end and must stay contiguous, so items
  // cannot nest.
  m_open = Item{sortingOrder, depth, order, texture, static_cast<std::uint32_t>(m_vertices.size()), 0};
  m_itemOpen = true;
}

void DrawList::AddShadedQuad(const std::array<glm::vec2, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax,
                             const std::array<glm::u8vec4, 4>& colours) {
  assert(m_itemOpen && "BeginItem missing");
  glm::vec2 low = corners[0];
  glm::vec2 high = corners[0];
  for (const glm::vec2& c : corners) {
    low = glm::min(low, c);
    high = glm::max(high, c);
  }
  const PixelBox& box = m_view.box;
  // Tests the bounding box, so a rotated quad may be kept though only its box reaches the view.
  if (high.x < static_cast<float>(box.x) || high.y < static_cast<float>(box.y) ||
      low.x > static_cast<float>(box.x + box.width) || low.y > static_cast<float>(box.y + box.height)) {
    ++m_culled;
    return;
  }
  const std::array<glm::vec2, 4> uvs{uvMin, glm::vec2(uvMax.x, uvMin.y), uvMax, glm::vec2(uvMin.x, uvMax.y)};
  for (int i = 0; i < 4; ++i) {
    const glm::u8vec4 c = colours[static_cast<std::size_t>(i)];
    m_vertices.push_back(
        Vertex{corners[static_cast<std::size_t>(i)], c.r, c.g, c.b, c.a, uvs[static_cast<std::size_t>(i)]});
  }
  ++m_open.quadCount;
}

void DrawList::AddLocalRect(const glm::mat4& localToWorld, glm::vec2 localMin, glm::vec2 localMax,
                            glm::vec2 uvMin, glm::vec2 uvMax, glm::u8vec4 colour) {
  const auto toPixel = [&](float x, float y) {
    return m_view.ToPixel(glm::vec3(localToWorld * glm::vec4(x, y, 0.0F, 1.0F)));
  };
  AddQuad({toPixel(localMin.x, localMax.y), toPixel(localMax.x, localMax.y), toPixel(localMax.x, localMin.y),
           toPixel(localMin.x, localMin.y)},
          uvMin, uvMax, colour);
}

void DrawList::EndItem() {
  assert(m_itemOpen && "BeginItem missing");
  m_itemOpen = false;
  // An empty item added no vertices, so dropping it leaves no gap.
  if (m_open.quadCount == 0) return;
  // Called to grow the shared indices: IndicesOf is const and needs them long enough already.
  QuadIndices(m_open.quadCount);
  m_items.push_back(m_open);
}

std::span<const int> DrawList::QuadIndices(std::size_t quads) {
  const std::size_t needed = quads * 6U;
  while (m_quadIndices.size() < needed) {
    // Indices count from the item's own first vertex; the second quad has base 4 and gets 4 5 6, 6
    // 7 4.
    const int base = static_cast<int>(m_quadIndices.size() / 6U) * 4;
    for (const int i : {0, 1, 2, 2, 3, 0}) m_quadIndices.push_back(base + i);
  }
  // The span is valid only until a later call grows the buffer.
  return std::span<const int>(m_quadIndices).first(needed);
}

void DrawList::Sort() {
  // std::sort is not stable, so `order` is what keeps ties from changing places between frames.
  std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
}

}  // namespace engine
