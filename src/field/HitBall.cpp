/*
 * Holds a ball at one speed in the xy plane: every physics step rescales its velocity, so pushes
 * and collisions change only its direction. Contacts drive a wall-bounce counter that a brick
 * contact or the escape velocity resets. Start looks up the body first; without one the ball
 * cannot be steered, yet its contacts still damage bricks.
 */
#include "field/HitBall.h"

#include <glm/glm.hpp>

#include "engine/log/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "field/Wall.h"
#include "platform/Random.h"

namespace brikora {

int HitBall::Draw(int min, int maxInclusive) {
  if (auto* random = GetScene().FindService<platform::Random>()) return random->Range(min, maxInclusive + 1);
  if (!m_ownRandom) m_ownRandom.emplace();
  return m_ownRandom->Range(min, maxInclusive + 1);
}

glm::vec3 HitBall::RandomVelocity() {
  const float x = static_cast<float>(Draw(-10, 9));
  const float y = static_cast<float>(Draw(-10, 9));
  return speed * glm::vec3(x, y, 0.0F);
}

void HitBall::Start() {
  rb = GetComponent<engine::Rigidbody>();
  if (rb == nullptr) {
    GetScene().GetLog().Warnf("Ball {}: no rigid body, it cannot move", GetGameObject().Name());
    return;
  }
  rb->AddTorque(static_cast<float>(Draw(-10, 9)), engine::ForceMode::Impulse);
  rb->SetVelocity(RandomVelocity());
}

void HitBall::FixedUpdate() {
  if (rb == nullptr) return;
  const glm::vec3 velocity = rb->Velocity();
  const float length = glm::length(glm::vec2(velocity));
  // A zero length has no direction and would divide by zero. Otherwise (3, 4, 2) at speed 20 has
  // planar length 5 and becomes (12, 16, 0).
  if (length > 0.0F) {
    rb->SetVelocity(glm::vec3(glm::vec2(velocity) * (speed / length), 0.0F));
    return;
  }
  rb->SetVelocity(RandomVelocity());
}

void HitBall::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (collision.gameObject->CompareTag("Stone")) {
    if (++stoneBounceCounter < kStoneBouncesBeforeEscape) return;
    stoneBounceCounter = 0;
    if (rb != nullptr) {
      // Only the direction of this draw lasts, because the next FixedUpdate rescales it: (24, 7)
      // has length 25 and becomes (19.2, 5.6) at speed 20.
      rb->SetVelocity({static_cast<float>(Draw(0, 24)), static_cast<float>(Draw(0, 24)), 0.0F});
    }
  } else if (collision.gameObject->CompareTag("Ground")) {
    stoneBounceCounter = 0;
    if (auto* wall = collision.gameObject->GetComponent<Wall>()) wall->TakeDamage(damage, true);
  }
}

}  // namespace brikora
