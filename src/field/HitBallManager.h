#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "economy/BigInteger.h"
#include "economy/EconomyPack.h"
#include "engine/scene/Prefab.h"

namespace engine {
class Material;
}

namespace brikora {

class HitBall;

// Creates and upgrades the bouncing balls: one ball for every bought ball type (1 to 25, those
// whose entry of the economy record's damages is above 0), children of the scene object
// "HitBalls". Balls are never destroyed during play.
class HitBallManager : public GameComponent, public BallOwner {
 public:
  explicit HitBallManager(const GameContext& context) : GameComponent(context) {}

  static constexpr int kFirstBallType = 1;
  static constexpr int kLastBallType = kBallTypeCount;
  static constexpr std::string_view kContainerName = "HitBalls";
  static constexpr std::string_view kLookChildName = "2dCharPlane";

  // The ball template, set by the scene builder: a root with a Rigidbody, a collider and a
  // HitBall, and a child "2dCharPlane" whose mesh renderer shows the ball's look.
  engine::Prefab hitBallPrefab;
  // "HitBalls", found on the first frame (or by the first spawn that needs it).
  engine::GameObject* hitBallsContainer = nullptr;
  glm::vec3 spawnPoint{0.0F, 3.5F, 0.0F};
  // The one ball of each bought type, by type id.
  std::map<int, HitBall*> hitBallList;

  // Finds "HitBalls" and spawns the bought balls.
  void Start() override;

  // Creates the ball of type `id` at spawnPoint with a random push. A type that has its ball
  // already only gets its damage refreshed (one ball per type).
  void SpawnBall(int id) override;
  // Gives the ball of type `id` the current damage of its type.
  void UpgradeBall(int id) override;
  // One ball for every bought type, in type order.
  void SpawnBalls();

  // A colour of its own for each ball type 1 to 25 (other ids get a neutral grey), shared by
  // every caller.
  std::shared_ptr<engine::Material> DefaultBallMaterial(int id);
  // The colour of that default look (also the ball's icon in the HUD).
  static glm::vec4 DefaultBallColor(int id);

 private:
  engine::GameObject* Container();
  bool IsBallType(int id) const;
  BigInteger DamageOf(int id) const;

  std::array<std::shared_ptr<engine::Material>, kLastBallType + 1> m_defaultLooks;
};

}  // namespace brikora
