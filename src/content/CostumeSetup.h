#pragma once

#include <string>
#include <string_view>

#include "content/PlayerTemplate.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace brikora {

class CostumeManager;
struct GameContext;

// Pixels across a ball's flat texture: about its size on the reference screen, since the
// software renderer samples the nearest texel.
inline constexpr int kFlatSkinTextureSize = 64;

// The UI sprite of a fixed part of the character (its brows, an accessory), for its picture.
std::string CharacterSpriteName(std::string_view part);

// The character's parts that no skin changes (its brows and accessories), drawn now: materials
// for the character and UI sprites (CharacterSpriteName) for its picture in the shop, so made
// before the screens. Without the scene's Renderer the materials are plain.
CharacterLooks MakeCharacterLooks(engine::Scene& scene);

// Adds the CostumeManager to `root` with its shared materials, the skins' textures (drawn now)
// and the throw-ball character's template wearing `looks`. Textures need the scene's Renderer;
// without one the looks are plain materials.
CostumeManager& AddCostumeManager(engine::GameObject& root, const GameContext& context, CharacterLooks looks);

}  // namespace brikora
