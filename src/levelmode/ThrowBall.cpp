/*
 * Keeps a fired ball at constant speed, breaks it out of flat bouncing and hands it back when its
 * flight ends. Each physics step ages the ball, then either tries to catch it or rescales its
 * velocity. Collisions deal damage and count flat bounces, and every catch made here goes through
 * CatchBall, which reports a ball once.
 */
#include "levelmode/ThrowBall.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "economy/BigInteger.h"
#include "engine/log/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "field/Wall.h"
#include "levelmode/PlayerManager.h"
#include "platform/Random.h"

namespace brikora {
namespace {

// Beyond the field's walls and the bottom trigger: a ball out here has escaped the field.
constexpr float kOutsideX = 11.5F;
constexpr float kOutsideTop = 14.5F;
constexpr float kOutsideBottom = -17.0F;

}  // namespace

void ThrowBall::Awake() { rb = GetComponent<engine::Rigidbody>(); }

void ThrowBall::Start() {
  if (rb != nullptr) {
    rb->AddTorque(static_cast<float>(Context().random->Range(-10, 10)), engine::ForceMode::Impulse);
  }
}

void ThrowBall::FixedUpdate() {
  // A caught ball neither ages nor steers, should it still get physics steps.
  if (m_caught) return;
  lifeTime += GetScene().GetTime().FixedDeltaTime();
  const glm::vec3 at = GetTransform().Position();
  // CatchBall refuses a ball that is too young, so one that is outside early is tried again on
  // each step until it is old enough.
  if (lifeTime > kMaxFlight || std::fabs(at.x) > kOutsideX || at.y > kOutsideTop || at.y < kOutsideBottom) {
    CatchBall();
    return;
  }
  if (rb == nullptr) return;
  const glm::vec2 velocity(rb->Velocity());
  const float length = glm::length(velocity);
  // Only the direction is kept: (3, 4) has length 5 and becomes (15, 20) at speed 25. A ball at
  // rest has no direction and would divide by zero.
  if (length > 0.0F) rb->SetVelocity(glm::vec3(velocity * (speed / length), 0.0F));
}

void ThrowBall::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (collision.gameObject->CompareTag("Ground")) {
    if (auto* wall = collision.gameObject->GetComponent<Wall>()) wall->TakeDamage(BigInteger(1), true);
  }
  if (!collision.gameObject->CompareTag("Stone") || rb == nullptr) {
    stoneBounceCounter = 0;
    return;
  }
  const glm::vec3 velocity = rb->Velocity();
  if (std::fabs(velocity.y) >= velocityYThreshold) {
    stoneBounceCounter = 0;
    return;
  }
  // A ball sliding flat between the side walls would never come down: nudge it downwards.
  if (++stoneBounceCounter > kFlatBouncesAllowed) {
    GetScene().GetLog().Info("Artifical-Velocity Changed");
    // The third flat bounce in a row is the first to get here. The count is not reset, so later
    // flat bounces push again, each by 0.2 at the default threshold.
    rb->SetVelocity({velocity.x, velocity.y - velocityYThreshold / 5.0F, 0.0F});
  }
}

void ThrowBall::CatchBall() {
  if (m_caught || lifeTime <= kMinCatchAge) return;
  // Set before the calls below, so that a second catch of the same ball returns early and the
  // player is told once.
  m_caught = true;
  const glm::vec3 at = GetTransform().Position();
  GetGameObject().SetName("dead");
  GetScene().Destroy(GetGameObject());
  if (PlayerManager* player = Context().game->activePlayerManager) player->BallCatched(at);
}

}  // namespace brikora
