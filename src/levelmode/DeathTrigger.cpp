/*
 * Catches thrown balls through trigger contacts and finds bricks by an overlap search, made at
 * most once for each field version.
 */
#include "levelmode/DeathTrigger.h"

#include "core/GameManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "levelmode/LevelManager.h"
#include "levelmode/ThrowBall.h"

namespace brikora {

void DeathTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!Context().game->play) return;
  engine::GameObject& object = other.GetGameObject();
  if (!object.CompareTag("throwball")) return;
  if (auto* ball = object.GetComponent<ThrowBall>()) ball->CatchBall();
}

void DeathTrigger::FixedUpdate() {
  GameManager& game = *Context().game;
  if (!game.play) return;
  const std::uint64_t version = Context().levels->FieldVersion();
  if (version == m_searchedVersion) return;
  auto* physics = GetScene().FindService<engine::PhysicsWorld>();
  if (physics == nullptr) return;
  // Noted only once the physics world is found, so a step without one leaves the version
  // unsearched and the next step tries again.
  m_searchedVersion = version;
  for (const engine::Collider* collider : physics->OverlapBox(GetTransform().Position(), halfExtents)) {
    if (collider->GetGameObject().CompareTag("Ground")) {
      game.GameOver(true);
      // One brick is enough; going on would end the game again for its neighbours.
      return;
    }
  }
}

}  // namespace brikora
