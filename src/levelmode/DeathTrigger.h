#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "core/GameContext.h"

namespace engine {
class Collider;
}

namespace brikora {

// The bottom of the throw-ball field, on a trigger box: while the game plays, a thrown ball that
// enters it is caught, and a brick that reaches it ends the game. Bricks do not move under
// physics (Box2D reports no contact between two bodies that never move), so the box is searched
// for them in every physics step after the field changed.
class DeathTrigger : public GameComponent {
 public:
  explicit DeathTrigger(const GameContext& context) : GameComponent(context) {}

  // Half the trigger box's size, set with the box.
  glm::vec3 halfExtents{12.0F, 1.0F, 1.0F};

  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The field as last searched: bricks only reach the box by being laid or moved.
  std::uint64_t m_searchedVersion = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace brikora
