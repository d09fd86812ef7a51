#pragma once

#include <array>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/Prefab.h"

namespace engine {
class Material;
}

namespace brikora {

class CostumeManager;
struct GameContext;

// A flat part of the throw-ball character, in world units from the body's centre (y up); the
// body is a ball 2 units across.
struct CharacterPart {
  std::string_view name;
  glm::vec2 centre;
  glm::vec2 size;
  bool behind = false;  // drawn behind the body (ears)
};

inline constexpr CharacterPart kBodyPart{"bodyBall", {0.0F, 0.0F}, {2.0F, 2.0F}};
inline constexpr CharacterPart kEyesPart{"eyes", {0.0F, 0.22F}, {1.0F, 0.5F}};
inline constexpr CharacterPart kBrowsPart{"kaşes", {0.0F, 0.52F}, {1.0F, 0.25F}};
// The ball count's backing: the flat look, beside the body's lower right. Its centre stays close
// enough to the body that a four-digit count still fits the window with the player at the edge.
inline constexpr CharacterPart kFlatPart{"2dCharPlane", {0.95F, -0.85F}, {0.95F, 0.95F}};

inline constexpr std::array<CharacterPart, 15> kAccessoryParts = {{
    {"birdHair", {0.0F, 1.05F}, {0.8F, 0.7F}},
    {"birdMouth", {0.0F, -0.18F}, {0.6F, 0.5F}},
    {"cowBurun", {0.0F, -0.42F}, {1.0F, 0.56F}},
    {"cowEars", {0.0F, 0.45F}, {2.8F, 0.7F}, true},
    {"cowHorn", {0.0F, 0.98F}, {1.5F, 0.6F}},
    {"duckMouth", {0.0F, -0.3F}, {1.1F, 0.45F}},
    {"giraffeBurun", {0.0F, -0.45F}, {1.0F, 0.55F}},
    {"giraffeEar", {0.0F, 0.55F}, {2.7F, 0.6F}, true},
    {"giraffeHorn", {0.0F, 1.02F}, {1.1F, 0.75F}},
    {"ladybugHorn", {0.0F, 1.05F}, {1.2F, 0.8F}},
    {"pandaBurun", {0.0F, -0.2F}, {0.6F, 0.5F}},
    {"pandaEar", {0.0F, 0.78F}, {2.0F, 0.8F}, true},
    {"pigBurun", {0.0F, -0.25F}, {0.78F, 0.52F}},
    {"pigEars", {0.0F, 0.8F}, {1.9F, 0.75F}, true},
    {"sealionMouth", {0.0F, -0.35F}, {1.3F, 0.6F}},
}};

// The materials of the parts that no skin changes: the brows and each accessory (in the order
// of kAccessoryParts).
struct CharacterLooks {
  std::shared_ptr<engine::Material> brows;
  std::array<std::shared_ptr<engine::Material>, 15> accessories;
};

// The throw-ball character for CostumeManager::playerPrefab: a root "Player" (tag "Player")
// with a kinematic Rigidbody without gravity, and the children "bodyBall" (a ball in charMat),
// "eyes" (eyesMat), "kaşes" (the brows), "Costumes" (the Costume, its fifteen accessories
// below it, all off), "2dCharPlane" (char2dMat) with the ball count "Text" over it, and
// "RocketParticle" (a trail that plays when told). Everything is drawn above the field.
engine::Prefab MakePlayerPrefab(const GameContext& context, const CostumeManager& costumes,
                                CharacterLooks looks);

}  // namespace brikora
