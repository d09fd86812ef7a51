#pragma once

#include <array>
#include <string_view>

#include "core/GameContext.h"

namespace engine {
class GameObject;
}

namespace brikora {

// The throw-ball character's accessories, on the character (or on a picture of it): one object
// each, switched on and off by the skin manager. An accessory left null is skipped.
class Costume : public GameComponent {
 public:
  explicit Costume(const GameContext& context) : GameComponent(context) {}

  engine::GameObject* birdHair = nullptr;
  engine::GameObject* birdMouth = nullptr;
  engine::GameObject* cowBurun = nullptr;
  engine::GameObject* cowEars = nullptr;
  engine::GameObject* cowHorn = nullptr;
  engine::GameObject* duckMouth = nullptr;
  engine::GameObject* giraffeBurun = nullptr;
  engine::GameObject* giraffeEar = nullptr;
  engine::GameObject* giraffeHorn = nullptr;
  engine::GameObject* ladybugHorn = nullptr;
  engine::GameObject* pandaBurun = nullptr;
  engine::GameObject* pandaEar = nullptr;
  engine::GameObject* pigBurun = nullptr;
  engine::GameObject* pigEars = nullptr;
  engine::GameObject* sealionMouth = nullptr;

  // The accessories' names, as the fields are named, in field order.
  static constexpr std::array<std::string_view, 15> kAccessoryNames = {
      "birdHair",   "birdMouth",    "cowBurun",   "cowEars",     "cowHorn",
      "duckMouth",  "giraffeBurun", "giraffeEar", "giraffeHorn", "ladybugHorn",
      "pandaBurun", "pandaEar",     "pigBurun",   "pigEars",     "sealionMouth"};

  // The field of that name; null for another name.
  engine::GameObject** Slot(std::string_view name);
  // Fills every field left null from the children of `root` named as the fields.
  void FindAccessories(const engine::GameObject& root);
};

}  // namespace brikora
