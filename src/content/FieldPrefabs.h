#pragma once

#include "engine/scene/Prefab.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace brikora {

struct GameContent;
struct GameContext;

// The inside of the field's walls in world units. It holds every brick (centres in
// x -8.25..8.25, y -3..10.5, radius kBrickRadius) with room for a ball to pass round the edges.
struct FieldBounds {
  float minX = -9.6F;
  float maxX = 9.6F;
  float minY = -4.8F;
  float maxY = 12.3F;
};
inline constexpr FieldBounds kFieldBounds{};

// World radius of a brick's body and of a ball. A ball is 40 pixels across on the reference
// screen: enough for its skin to be told apart from the others.
inline constexpr float kBrickRadius = 1.0F;
inline constexpr float kBallRadius = 0.75F;

// The brick template for WallManager::wallPrefab: a root tagged "Enemy" with a body child tagged
// "Ground" (sphere mesh, sphere collider, Wall) that holds the effects "Destroy_FX",
// "DestroyWave_FX", "Spawn_FX", "Tap_FX", "Tapper_Tap_FX" and the life text "Text". The break
// effects carry a PSAutoDestroy. Every brick shares one base material until its Wall copies it.
// Each brick's Wall gets `context`; colours and effects come from `content`. Both must outlive
// the template.
engine::Prefab MakeBrickPrefab(const GameContext& context, const GameContent& content);

// The ball template for HitBallManager::hitBallPrefab: a frictionless, perfectly bouncy dynamic
// body without gravity or drag (continuous collision) with a HitBall, and a child "2dCharPlane"
// whose sphere mesh shows the ball's look. The body is heavy for its size, so that the spin a
// new ball is given turns its skin slowly enough to be seen.
engine::Prefab MakeHitBallPrefab(const GameContent& content);

// The field's walls: four static boxes tagged "Stone" just outside kFieldBounds, thick enough
// that no ball at full speed passes through, with a faint frame (the scene's GameContent colour)
// along their inner edges. They
// are children of a new object "FieldWalls" (under `parent` when given), which is returned.
engine::GameObject& CreateFieldWalls(engine::Scene& scene, engine::GameObject* parent = nullptr);

}  // namespace brikora
