#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Surface of a collider. Two touching colliders combine as Box2D does: the larger bounciness
// wins, frictions mix as their geometric mean (so a frictionless ball slides on any wall).
struct PhysicsMaterial {
  float bounciness = 0.0F;  // 0 no bounce, 1 perfectly elastic
  float friction = 0.6F;
};

// A 2D shape in the z = 0 plane attached to its object. With a Rigidbody on the object or an
// ancestor it is a fixture of that body (several colliders make a compound body); without one
// it is a static body of its own that follows its transform.
// The shape is built when the collider is enabled and rebuilt when its size or scale changes.
class Collider : public Component {
 public:
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // A trigger reports overlaps (OnTriggerEnter) and never pushes.
  bool IsTrigger() const { return m_isTrigger; }
  void SetTrigger(bool trigger);
  const PhysicsMaterial& Material() const { return m_material; }
  void SetMaterial(const PhysicsMaterial& material);
  // Offset of the shape from the object's origin, in the object's local space (z ignored).
  const glm::vec3& Center() const { return m_center; }
  void SetCenter(const glm::vec3& center);

  // The body this collider is part of; null while static or not in a world.
  Rigidbody* AttachedRigidbody() const { return m_rigidbody; }
  // True while the shape takes part in the simulation.
  bool IsInWorld() const;
  // World point (z ignored) inside the shape as the simulation sees it.
  bool ContainsPoint(const glm::vec3& world) const;

 protected:
  // Maps a point of the object's local space into the body's frame:
  // body = offset + rotate(angle) * (scale * local).
  struct ShapeFrame {
    glm::vec2 offset{0.0F};
    float angle = 0.0F;
    glm::vec2 scale{1.0F};
    glm::vec2 Map(glm::vec2 local) const;
  };
  // Creates this collider's fixture on `body` with `def`'s material settings.
  virtual b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) const = 0;
  // Call after a change of the shape's size.
  void RebuildShape();
  // Logs a bad value for a setter; the caller substitutes a safe one.
  void WarnBadValue(const char* what, float value) const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  PhysicsWorld* FindWorld();

  bool m_isTrigger = false;
  PhysicsMaterial m_material;
  glm::vec3 m_center{0.0F};

  PhysicsWorld* m_world = nullptr;   // set while registered with a world
  Rigidbody* m_rigidbody = nullptr;  // the body it is a fixture of, if any
  b2Body* m_ownBody = nullptr;       // its own static body, if it has no Rigidbody
  b2Fixture* m_fixture = nullptr;
  std::size_t m_worldIndex = 0;
  bool m_warnedNoWorld = false;
  bool m_orphaned = false;  // its Rigidbody went away; rebuilt at the next sync
  // What the shape and pose were built from, to see changes of the transforms.
  std::uint64_t m_poseKey = 0;
  const GameObject* m_builtParent = nullptr;
  glm::vec3 m_builtScale{1.0F};
};

}  // namespace engine
