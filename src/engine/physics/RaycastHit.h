#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // null for a collider without a Rigidbody
  glm::vec3 point{0.0F};
  glm::vec3 normal{0.0F};  // surface normal at the point, facing the ray
  float distance = 0.0F;   // from the ray's origin
};

}  // namespace engine
