#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point of a contact manifold, in world space (z = 0).
struct ContactPoint {
  glm::vec3 point{0.0F};
  // Negative while the shapes overlap.
  float separation = 0.0F;
};

// What a component is told when its collider starts touching another one. Seen from the receiver:
// `collider`, `gameObject` and `rigidbody` describe the other side.
// The data is transient: do not keep a reference to it after the callback returns.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object (compare its tag)
  Rigidbody* rigidbody = nullptr;    // the other body, null for a collider without a Rigidbody
  Collider* thisCollider = nullptr;  // the receiver's collider that was touched
  // Unit vector from the other collider towards this one: the direction this side is pushed.
  glm::vec3 normal{0.0F};
  // Velocity of this side minus the other's at the first contact point, taken before the impact.
  glm::vec3 relativeVelocity{0.0F};
  std::array<ContactPoint, 2> contacts{};
  int contactCount = 0;
};

}  // namespace engine
