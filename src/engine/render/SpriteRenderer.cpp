/*
 * Turns the sprite's transform, size, flips and colour into one quad in the draw list, sorted by
 * the z of the object's world position.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"

namespace engine {

void SpriteRenderer::Draw(DrawList& list, Renderer& /*renderer*/) {
  const glm::mat4 world = GetTransform().LocalToWorld();
  glm::vec2 uvMin(0.0F);
  glm::vec2 uvMax(1.0F);
  // Swapping the u ends mirrors the picture while the rectangle's corners stay put.
  if (m_flipX) std::swap(uvMin.x, uvMax.x);
  if (m_flipY) std::swap(uvMin.y, uvMax.y);
  list.BeginItem(SortingOrder(), world[3].z, DrawOrder(), m_sprite);
  list.AddLocalRect(world, -0.5F * m_size, 0.5F * m_size, uvMin, uvMax, ToRgba8(m_colour));
  list.EndItem();
}

}  // namespace engine
