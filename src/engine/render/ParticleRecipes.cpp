/*
 * Turns a data file's recipes into particle settings that can be looked up by name. Load walks the
 * recipes and hands each node to Read, which starts from default settings and overwrites just the
 * fields present, checking type and range as it goes. The results gather in a local map that
 * replaces the caller's only after the whole file has been read without error.
 */
#include "engine/render/ParticleRecipes.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {
namespace {

using Settings = ParticleSystem::Settings;

// Bound on the size of otherwise open-ended numbers, so a mistyped value is reported instead of
// reaching the simulation.
constexpr float kLimit = 100000.0F;

// Accepts a plain number or a two-element array. Equal bounds such as [2, 2] pass, while [3, 2]
// fails, so code using a range from here can rely on min <= max.
ParticleSystem::Range ReadRange(const DataNode& node) {
  if (node.Json().is_array()) {
    if (node.Size() != 2) node.Fail("wants a number or [min, max]");
    const float low = node[0].Number(-kLimit, kLimit);
    const float high = node[1].Number(-kLimit, kLimit);
    if (high < low) node.Fail("wants min <= max");
    return {low, high};
  }
  return {node.Number(-kLimit, kLimit)};
}

}  // namespace

Settings ParticleRecipes::Read(const DataNode& node) {
  // Must list each field read below: one that is handled but missing here would be rejected as
  // unknown before it is read.
  static const std::vector<std::string_view> kKnown = {
      "duration",   "looping",     "playOnAwake",     "startLifetime", "startSpeed",   "startSize",
      "startColor", "startColor2", "gravityModifier", "maxParticles",  "rateOverTime", "bursts",
      "shape",      "radius",      "angle",           "endColor",      "endSize",      "simulationSpace"};
  Settings s;
  // Runs before any field is read, so a misspelt key is an error rather than a setting that
  // silently keeps its default.
  for (const auto& [key, value] : node.Members()) {
    if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end()) value.Fail("is not a particle setting");
  }
  if (node.Has("duration")) s.duration = node["duration"].Number(0.001F, kLimit);
  if (node.Has("looping")) s.looping = node["looping"].Bool();
  if (node.Has("playOnAwake")) s.playOnAwake = node["playOnAwake"].Bool();
  if (node.Has("startLifetime")) s.startLifetime = ReadRange(node["startLifetime"]);
  if (node.Has("startSpeed")) s.startSpeed = ReadRange(node["startSpeed"]);
  if (node.Has("startSize")) s.startSize = ReadRange(node["startSize"]);
  if (node.Has("startColor")) s.startColor = node["startColor"].Colour();
  if (node.Has("startColor2")) {
    // Giving a second colour is what switches random colouring on; there is no separate key for
    // it.
    s.randomColor = true;
    s.startColor2 = node["startColor2"].Colour();
  }
  if (node.Has("gravityModifier")) s.gravityModifier = node["gravityModifier"].Number(-kLimit, kLimit);
  if (node.Has("maxParticles")) {
    s.maxParticles = node["maxParticles"].Integer(1, ParticleSystem::kParticleLimit);
  }
  if (node.Has("rateOverTime")) s.rateOverTime = node["rateOverTime"].Number(0.0F, kLimit);
  if (node.Has("bursts")) {
    // A list in the file replaces the default bursts instead of adding to them, so an empty array
    // means none.
    s.bursts.clear();
    for (const DataNode& burst : node["bursts"].Items()) {
      // Each entry is a pair: [0.5, 20] stands for 20 particles at time 0.5. The shape is checked
      // before the elements are indexed.
      if (!burst.Json().is_array() || burst.Size() != 2) burst.Fail("wants [time, count]");
      s.bursts.push_back(
          {burst[0].Number(0.0F, kLimit), burst[1].Integer(0, ParticleSystem::kParticleLimit)});
    }
  }
  if (node.Has("shape")) {
    // Choice gives the position in the list, so the order of the names has to agree with the
    // comparison to 0.
    s.shape = node["shape"].Choice({"circle", "cone"}) == 0 ? ParticleSystem::Shape::Circle
                                                            : ParticleSystem::Shape::Cone;
  }
  if (node.Has("simulationSpace")) {
    s.simulationSpace = node["simulationSpace"].Choice({"local", "world"}) == 0
                            ? ParticleSystem::SimulationSpace::Local
                            : ParticleSystem::SimulationSpace::World;
  }
  if (node.Has("radius")) s.radius = node["radius"].Number(0.0F, kLimit);
  if (node.Has("angle")) s.angle = node["angle"].Number(0.0F, 180.0F);
  if (node.Has("endColor")) s.endColor = node["endColor"].Colour();
  if (node.Has("endSize")) s.endSize = node["endSize"].Number(0.0F, kLimit);
  return s;
}

std::optional<DataError> ParticleRecipes::Load(const std::string& path, const std::string& displayName,
                                               ParticleRecipes& out) {
  Map recipes;
  auto error = ReadDataFile(path, displayName, [&recipes](const DataNode& root) {
    // If the same name comes up twice, the later recipe overwrites the earlier one.
    for (const auto& [name, recipe] : root["recipes"].Members()) recipes[name] = Read(recipe);
  });
  // Replaces the whole map rather than merging, so recipes absent from the new file disappear, and
  // pointers from an earlier Find on this object must not be used afterwards.
  if (!error) out.m_recipes = std::move(recipes);
  return error;
}

const ParticleSystem::Settings* ParticleRecipes::Find(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  // The pointer returned refers into the map, which keeps ownership.
  const auto found = m_recipes.find(name);
  return found == m_recipes.end() ? nullptr : &found->second;
}

}  // namespace engine
