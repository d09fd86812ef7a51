#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "economy/BigInteger.h"
#include "engine/scene/Component.h"
#include "platform/Random.h"

namespace engine {
class Rigidbody;
}

namespace brikora {

// One bouncing ball, on the root of the ball (with its Rigidbody). It flies at a constant speed
// and deals its damage to every brick ("Ground") it touches. Bounces off the field's walls
// ("Stone") are counted; six in a row without a brick send the ball up and to the right, which
// breaks loops between the walls. Random draws come from the scene's platform::Random.
class HitBall : public engine::Component {
 public:
  static constexpr int kStoneBouncesBeforeEscape = 6;

  // The ball's body, looked up on the first frame.
  engine::Rigidbody* rb = nullptr;
  // World units per second.
  float speed = 20.0F;
  int stoneBounceCounter = 0;
  // The ball type, 1 to 25.
  int ID = 0;
  // Dealt at every brick contact; changed only by HitBallManager::UpgradeBall.
  BigInteger damage;

  // A spin and a random start velocity of `speed` x (x, y) with x, y whole numbers in -10..9.
  void Start() override;
  // Keeps the speed; a ball that stopped dead gets a new random velocity.
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  // A whole number drawn uniformly from min to maxInclusive.
  int Draw(int min, int maxInclusive);
  glm::vec3 RandomVelocity();

  // Used only when the scene has no random source.
  std::optional<platform::Random> m_ownRandom;
};

}  // namespace brikora
