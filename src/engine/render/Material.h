#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// How a renderer colours what it draws: a main colour, named colour properties ("_TopColor",
// "_BottomColor", ...) and a main texture. Renderers share a material through a shared_ptr, so
// a change to it shows on every renderer that uses it; a renderer's MaterialInstance() is a
// private copy for changes that must stay local.
class Material {
 public:
  explicit Material(std::string name = "Material", const glm::vec4& colour = glm::vec4(1.0F));

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }

  // The main colour, also readable and writable as the property "_Color".
  const glm::vec4& Color() const { return m_colour; }
  void SetColor(const glm::vec4& colour) { m_colour = colour; }

  // Named colours. A property never set reads as opaque white.
  bool HasColor(std::string_view property) const;
  glm::vec4 GetColor(std::string_view property) const;
  // Setting a property that exists does not allocate.
  void SetColor(std::string_view property, const glm::vec4& colour);

  TextureHandle MainTexture() const { return m_texture; }
  void SetMainTexture(TextureHandle texture) { m_texture = texture; }

 private:
  std::string m_name;
  glm::vec4 m_colour;
  TextureHandle m_texture;
  // A handful of properties at most: a flat list beats a map.
  std::vector<std::pair<std::string, glm::vec4>> m_colours;
};

}  // namespace engine
