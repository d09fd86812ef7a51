#pragma once

namespace engine {
class GameObject;
}

namespace brikora {

class CostumeManager;
struct GameContext;

// Pixels across a ball's flat texture: about its size on the reference screen, since the
// software renderer samples the nearest texel.
inline constexpr int kFlatSkinTextureSize = 64;

// Adds the CostumeManager to `root` with its shared materials and the skins' textures, drawn
// now (textures need the scene's Renderer; without one the looks are plain materials).
CostumeManager& AddCostumeManager(engine::GameObject& root, const GameContext& context);

}  // namespace brikora
