#pragma once

#include <glm/glm.hpp>

#include "engine/render/RendererComponent.h"
#include "engine/render/Texture.h"

namespace engine {

// A flat picture in the object's xy plane, centred on it: the sprite texture tinted by the
// colour, or a solid rectangle of the colour when there is no sprite. The material, if any, is
// not used.
class SpriteRenderer : public RendererComponent {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(TextureHandle sprite, glm::vec2 size = glm::vec2(1.0F))
      : m_sprite(sprite), m_size(size) {}

  TextureHandle Sprite() const { return m_sprite; }
  void SetSprite(TextureHandle sprite) { m_sprite = sprite; }
  const glm::vec4& Color() const { return m_colour; }
  void SetColor(const glm::vec4& colour) { m_colour = colour; }
  // World units at a scale of 1.
  glm::vec2 Size() const { return m_size; }
  void SetSize(glm::vec2 size) { m_size = size; }
  bool FlipX() const { return m_flipX; }
  void SetFlipX(bool flip) { m_flipX = flip; }
  bool FlipY() const { return m_flipY; }
  void SetFlipY(bool flip) { m_flipY = flip; }

  void Draw(DrawList& list, Renderer& renderer) override;

 private:
  TextureHandle m_sprite;
  glm::vec2 m_size{1.0F};
  glm::vec4 m_colour{1.0F};
  bool m_flipX = false;
  bool m_flipY = false;
};

}  // namespace engine
