/*
 * Keeps a material's main colour in a field of its own and other named colours in a list searched
 * from the front. Each lookup tests for the main colour's name first, so that name never enters
 * the list and both ways of setting it reach the same value.
 */
#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr std::string_view kMainColor = "_Color";

}  // namespace

Material::Material(std::string name, const glm::vec4& colour) : m_name(std::move(name)), m_colour(colour) {}

bool Material::HasColor(std::string_view property) const {
  if (property == kMainColor) return true;
  for (const auto& [name, value] : m_colours) {
    if (name == property) return true;
  }
  return false;
}

glm::vec4 Material::GetColor(std::string_view property) const {
  if (property == kMainColor) return m_colour;
  for (const auto& [name, value] : m_colours) {
    if (name == property) return value;
  }
  // The same white can also be a stored value; HasColor tells the two cases apart.
  return glm::vec4(1.0F);
}

void Material::SetColor(std::string_view property, const glm::vec4& colour) {
  if (property == kMainColor) {
    m_colour = colour;
    return;
  }
  for (auto& [name, value] : m_colours) {
    if (name == property) {
      value = colour;
      return;
    }
  }
  m_colours.emplace_back(std::string(property), colour);
}

}  // namespace engine
