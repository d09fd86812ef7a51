#pragma once

#include "core/GameContext.h"

namespace engine {
class Rigidbody;
}

namespace brikora {

// One fired ball of the throw-ball mode, on the ball's root (tag "throwball", with its
// Rigidbody). It flies at `speed` whatever its push, takes one point off every brick it hits,
// and is caught at the bottom (DeathTrigger). A ball that leaves the field, or has flown for
// kMaxFlight seconds, is caught where it is: a stuck ball would otherwise hold the turn for ever.
class ThrowBall : public GameComponent {
 public:
  explicit ThrowBall(const GameContext& context) : GameComponent(context) {}

  static constexpr float kMaxFlight = 30.0F;
  static constexpr float kMinCatchAge = 0.1F;
  static constexpr int kFlatBouncesAllowed = 2;

  float speed = 25.0F;
  float velocityYThreshold = 1.0F;
  float lifeTime = 0.0F;
  int stoneBounceCounter = 0;
  engine::Rigidbody* rb = nullptr;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Only once the ball is older than kMinCatchAge: reports it to the player and destroys it.
  void CatchBall();
  bool IsCaught() const { return m_caught; }

 private:
  bool m_caught = false;
};

}  // namespace brikora
