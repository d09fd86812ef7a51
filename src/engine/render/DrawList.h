#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

// The main camera's mapping of the z = 0 plane to output pixels (y down) for one frame.
struct DrawView {
  PixelBox box;           // the camera's pixel rectangle
  glm::vec2 scale{1.0F};  // pixels per world unit across and up, y negated
  glm::vec2 offset{0.0F};
  float pixelsPerUnit = 1.0F;  // vertically; across too unless the camera's aspect was set

  glm::vec2 ToPixel(const glm::vec3& world) const { return offset + glm::vec2(world.x, world.y) * scale; }
};

// One frame's draws, gathered from every renderer and then put in depth order. Each item is one
// backend call with one texture. Buffers keep their capacity from frame to frame, so a scene
// that does not grow allocates nothing here.
class DrawList {
 public:
  struct Item {
    int sortingOrder = 0;
    float depth = 0.0F;  // world z: larger is farther from the camera, drawn first
    std::uint64_t order = 0;
    TextureHandle texture;
    std::uint32_t firstVertex = 0;
    std::uint32_t quadCount = 0;
  };

  void Reset(const DrawView& view);
  const DrawView& View() const { return m_view; }

  // Quads added until EndItem are drawn in one call; an item left empty (everything culled) is
  // dropped. `order` breaks ties between items of equal sorting order and depth.
  void BeginItem(int sortingOrder, float depth, std::uint64_t order, TextureHandle texture);
  // Corners in output pixels, in the order top-left, top-right, bottom-right, bottom-left of
  // the texture. Quads wholly outside the view are culled.
  void AddQuad(const std::array<glm::vec2, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax,
               glm::u8vec4 colour) {
    AddShadedQuad(corners, uvMin, uvMax, {colour, colour, colour, colour});
  }
  // With a colour per corner, blended across the quad.
  void AddShadedQuad(const std::array<glm::vec2, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax,
                     const std::array<glm::u8vec4, 4>& colours);
  // A rectangle of an object's local plane (x right, y up) mapped through its local-to-world
  // matrix: rotation and scale show. uvMin goes with the local top-left corner.
  void AddLocalRect(const glm::mat4& localToWorld, glm::vec2 localMin, glm::vec2 localMax, glm::vec2 uvMin,
                    glm::vec2 uvMax, glm::u8vec4 colour);
  void EndItem();

  // Sorting order ascending, then far to near, then `order`.
  void Sort();

  std::span<const Item> Items() const { return m_items; }
  std::span<const Vertex> VerticesOf(const Item& item) const {
    return std::span<const Vertex>(m_vertices).subspan(item.firstVertex, std::size_t{item.quadCount} * 4U);
  }
  std::span<const int> IndicesOf(const Item& item) const {
    return std::span<const int>(m_quadIndices).first(std::size_t{item.quadCount} * 6U);
  }
  // Indices of `quads` quads laid out one after another, as in a batch of several items.
  std::span<const int> QuadIndices(std::size_t quads);
  std::size_t CulledQuads() const { return m_culled; }

 private:
  DrawView m_view;
  std::vector<Item> m_items;
  std::vector<Vertex> m_vertices;
  std::vector<int> m_quadIndices;  // 0 1 2, 2 3 0 for every quad: shared by all items
  Item m_open;
  bool m_itemOpen = false;
  std::size_t m_culled = 0;
};

}  // namespace engine
