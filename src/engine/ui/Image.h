#pragma once

#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// A picture filling its object's rectangle: the sprite tinted by the colour, or a plain
// rectangle of the colour when there is no sprite. Sliced images keep the sprite's border
// unstretched (a 9-slice), shrinking it only when the rectangle is smaller than the border.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced };

  Image() = default;
  explicit Image(const Sprite& sprite) : m_sprite(sprite) {}

  const Sprite& GetSprite() const { return m_sprite; }
  void SetSprite(const Sprite& sprite) { m_sprite = sprite; }
  // Shown instead of the sprite while set (a button's sprite swap uses it).
  const Sprite* OverrideSprite() const { return m_override ? &*m_override : nullptr; }
  void SetOverrideSprite(const Sprite* sprite);
  // The override sprite if set, else the sprite.
  const Sprite& ActiveSprite() const { return m_override ? *m_override : m_sprite; }

  Type GetType() const { return m_type; }
  void SetType(Type type) { m_type = type; }

  void Populate(UiMesh& mesh, const UiNode& node, Renderer& renderer) override;

 private:
  Sprite m_sprite;
  std::optional<Sprite> m_override;
  Type m_type = Type::Simple;
};

}  // namespace engine::ui
