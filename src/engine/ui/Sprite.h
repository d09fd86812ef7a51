#pragma once

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine::ui {

// A picture for UI images: a region of a texture with an optional 9-slice border. A sprite
// with an invalid texture draws as a plain rectangle of the image's colour.
struct Sprite {
  TextureHandle texture;
  glm::vec2 size{0.0F};   // texture pixels of the region
  glm::vec2 uvMin{0.0F};  // top-left of the region
  glm::vec2 uvMax{1.0F};  // bottom-right
  // Texture pixels kept unstretched at each edge when sliced: left, bottom, right, top.
  glm::vec4 border{0.0F};
  // Texture pixels per canvas unit: 2 for art drawn at twice the reference size.
  float pixelsPerUnit = 1.0F;

  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine::ui
