/*
 * Draws the aiming curve as a set of dots under one container, which is switched on and off as a
 * whole. PlayerManager calls DrawPath and HidePath as the finger moves, while Update hides the
 * dots whenever the player is not aiming.
 */
#include "levelmode/ProjectileTrajectoryController.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "engine/scene/Scene.h"
#include "levelmode/PlayerManager.h"

namespace brikora {

void ProjectileTrajectoryController::Start() {
  MakePoints();
  HidePath();
}

void ProjectileTrajectoryController::MakePoints() {
  // The container doubles as the "already made" mark, so DrawPath can come before Start without
  // creating a second set.
  if (container != nullptr) return;
  engine::Scene& scene = GetScene();
  container = &scene.CreateObject(std::string(kContainerName), &GetGameObject());
  const glm::quat turned = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0F, 1.0F, 0.0F));
  for (int i = 0; i < projectilePointCount; ++i) {
    engine::GameObject& point = scene.Instantiate(pointPrefab, glm::vec3(0.0F), turned, container);
    point.GetTransform().SetLocalScale(point.GetTransform().LocalScale() * scale);
    points.push_back(&point);
  }
}

void ProjectileTrajectoryController::Update() {
  const GameManager& game = *Context().game;
  const PlayerManager* player = game.activePlayerManager;
  if (!game.play || player == nullptr || player->playerStatus != PlayerStatus::AimingBalls) HidePath();
}

void ProjectileTrajectoryController::DrawPath(const glm::vec3& startPos, const glm::vec3& velocity) {
  // The same bound as PlayerManager::kMinThrowUp, so a drag too weak to throw shows no path;
  // change both together.
  if (velocity.y <= 5.0F) {
    HidePath();
    return;
  }
  MakePoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // With velocity.y 20 and gravity 10, dot 4 has t = 0.2 and sits 4 - 0.2 = 3.8 above startPos.
    const float t = static_cast<float>(i) * timeInterval;
    const float z = i < 2 ? 2.0F : -2.0F;
    points[i]->GetTransform().SetPosition(
        {startPos.x + velocity.x * t, startPos.y + velocity.y * t - 0.5F * gravity * t * t, z});
  }
  container->SetActive(true);
}

void ProjectileTrajectoryController::HidePath() {
  if (container != nullptr) container->SetActive(false);
}

bool ProjectileTrajectoryController::IsShown() const {
  return container != nullptr && container->ActiveSelf();
}

}  // namespace brikora
