#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "engine/scene/Prefab.h"

namespace engine {
class GameObject;
}

namespace brikora {

// The dotted aiming path: 10 points at 0.05-s steps of the throw, under "ProjectileContainer".
// Shown only while the game plays and the player aims; hidden every other frame.
class ProjectileTrajectoryController : public GameComponent {
 public:
  explicit ProjectileTrajectoryController(const GameContext& context) : GameComponent(context) {}

  static constexpr std::string_view kContainerName = "ProjectileContainer";

  int projectilePointCount = 10;
  float timeInterval = 0.05F;
  float scale = 0.4F;
  // Pulls the path down, as the world pulls the balls (the scene's gravity).
  float gravity = 0.0F;
  engine::Prefab pointPrefab;
  engine::GameObject* container = nullptr;
  std::vector<engine::GameObject*> points;

  void Start() override;
  void Update() override;

  // Hidden when the vertical velocity is 5 or less.
  void DrawPath(const glm::vec3& startPos, const glm::vec3& velocity);
  void HidePath();
  bool IsShown() const;

 private:
  void MakePoints();
};

}  // namespace brikora
