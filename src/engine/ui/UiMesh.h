#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class DrawList;
}

namespace engine::ui {

struct UiNode;

// Collects one canvas's quads for the frame's draw list: consecutive quads with the same
// texture go into one draw item, items keep the order they were added in. Quads are cut to
// the node's clip rectangle here, since the draw list has no per-item clipping.
class UiMesh {
 public:
  UiMesh(DrawList& list, int sortingOrder, std::uint64_t orderBase, float outputHeight);
  ~UiMesh();
  UiMesh(const UiMesh&) = delete;
  UiMesh& operator=(const UiMesh&) = delete;

  // `screen` in pixels, y up; `uvTopLeft` goes with its top-left corner.
  void AddQuad(TextureHandle texture, const UiRect& screen, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
               glm::u8vec4 colour, const UiNode& node);
  // Closes the open item; called by the destructor too.
  void Finish();

  std::size_t Quads() const { return m_quads; }

  // The part of `screen` inside `clip` with its texture coordinates cut to match; false when
  // nothing is left.
  static bool ClipQuad(UiRect& screen, glm::vec2& uvTopLeft, glm::vec2& uvBottomRight, const UiRect& clip);

 private:
  DrawList& m_list;
  int m_sortingOrder;
  std::uint64_t m_orderBase;
  std::uint64_t m_items = 0;
  float m_outputHeight;
  bool m_open = false;
  TextureHandle m_texture;
  std::size_t m_quads = 0;
};

}  // namespace engine::ui
