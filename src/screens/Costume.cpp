/*
 * Ties accessory names to the Costume's pointer fields through one table of member pointers, which
 * both the lookup by name and the search in the scene tree walk by index.
 */
#include "screens/Costume.h"

#include "engine/scene/GameObject.h"

namespace brikora {
namespace {

using AccessoryField = engine::GameObject* Costume::*;

// Entry i must be the field named by kAccessoryNames[i]; a new accessory goes in at the same index
// in both.
constexpr std::array<AccessoryField, 15> kFields = {
    &Costume::birdHair,    &Costume::birdMouth,   &Costume::cowBurun,     &Costume::cowEars,
    &Costume::cowHorn,     &Costume::duckMouth,   &Costume::giraffeBurun, &Costume::giraffeEar,
    &Costume::giraffeHorn, &Costume::ladybugHorn, &Costume::pandaBurun,   &Costume::pandaEar,
    &Costume::pigBurun,    &Costume::pigEars,     &Costume::sealionMouth,
};

}  // namespace

engine::GameObject** Costume::Slot(std::string_view name) {
  for (std::size_t i = 0; i < kAccessoryNames.size(); ++i) {
    if (kAccessoryNames[i] == name) return &(this->*kFields[i]);
  }
  return nullptr;
}

void Costume::FindAccessories(const engine::GameObject& root) {
  for (std::size_t i = 0; i < kAccessoryNames.size(); ++i) {
    engine::GameObject*& field = this->*kFields[i];
    if (field == nullptr) field = root.FindChild(kAccessoryNames[i]);
  }
}

}  // namespace brikora
