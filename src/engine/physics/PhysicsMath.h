#pragma once

// Conversions shared by the physics sources; Box2D stays out of the public headers.

#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Collider;

inline b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
inline glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

inline glm::vec2 Rotate(glm::vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The turn about z that a rotation gives the x axis; exact for rotations about z only.
inline float AngleAboutZ(const glm::quat& rotation) {
  const glm::vec3 x = rotation * glm::vec3(1.0F, 0.0F, 0.0F);
  return std::atan2(x.y, x.x);
}

// Grows whenever the object's transform or an ancestor's (up to `stop`, excluded) changes:
// every version only grows. 0 for an empty chain.
inline std::uint64_t ChainVersion(const GameObject& object, const GameObject* stop = nullptr) {
  std::uint64_t sum = 0;
  for (const GameObject* o = &object; o != nullptr && o != stop; o = o->Parent()) {
    sum += o->GetTransform().Version() + 1;
  }
  return sum;
}

inline Collider* ColliderOf(b2Fixture& fixture) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D keeps a fixture's user data as an integer
  return reinterpret_cast<Collider*>(fixture.GetUserData().pointer);
}

}  // namespace engine
