#pragma once

#include <memory>

#include "engine/scene/Prefab.h"
#include "levelmode/PlayerCreator.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace brikora {

class CostumeManager;
class LevelManager;
class ProjectileTrajectoryController;
struct GameContext;

// The throw-ball field, inactive until a game opens it: side and top walls tagged "Stone", the
// bottom trigger (DeathTrigger) just below the player's line, and the containers "LevelBlocks"
// and "ThrowBalls". Returns its root, named LevelManager::kFieldName.
engine::GameObject& CreateThrowBallField(engine::Scene& scene, const GameContext& context);

// The fired ball: a frictionless, bouncy dynamic body tagged "throwball" with a ThrowBall.
engine::Prefab MakeThrowBallPrefab(const GameContext& context);
// One point of the aiming path: a small white disc.
engine::Prefab MakePathPointPrefab();

// Makes the throw-ball player: the skins' character (CostumeManager::CreatePlayer, dressed in the
// chosen skin) with a SwipeController and a PlayerManager that fires this mode's ball.
class PlainPlayerCreator final : public PlayerCreator {
 public:
  PlainPlayerCreator(const GameContext& context, CostumeManager& costumes);
  PlayerManager* CreatePlayer(const glm::vec3& position, const glm::quat& rotation) override;
  void ShockPlayer(PlayerManager& player) override;
  void EndShock() override;

 private:
  const GameContext& m_context;
  CostumeManager& m_costumes;
  engine::Prefab m_throwBall;
};

}  // namespace brikora
