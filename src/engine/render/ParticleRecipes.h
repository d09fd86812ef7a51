#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/DataFile.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

// Particle effects by name, read from a data file. A scene service:
// scene.FindService<engine::ParticleRecipes>().
//
// The file is {"recipes": {"NAME": {FIELD: VALUE, ...}, ...}} with the fields of
// ParticleSystem::Settings; a field left out keeps the Settings default. Ranges are a number or
// [min, max]; colours as DataNode::Colour; "bursts" is [[time, count], ...]; "shape" "circle" or
// "cone"; "simulationSpace" "local" or "world"; "startColor2" makes the colour random between
// the two.
class ParticleRecipes {
 public:
  using Map = std::map<std::string, ParticleSystem::Settings, std::less<>>;

  ParticleRecipes() = default;
  explicit ParticleRecipes(Map recipes) : m_recipes(std::move(recipes)) {}

  // The recipes of a data file; on an error `out` is left as it was.
  static std::optional<DataError> Load(const std::string& path, const std::string& displayName,
                                       ParticleRecipes& out);
  // One recipe from its node (throws DataFileError).
  static ParticleSystem::Settings Read(const DataNode& node);

  // Null when there is no recipe of that name.
  const ParticleSystem::Settings* Find(std::string_view name) const;
  const Map& All() const { return m_recipes; }

 private:
  Map m_recipes;
};

}  // namespace engine
