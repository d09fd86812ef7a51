#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;

enum class BodyType {
  Dynamic,    // moved by forces, contacts and gravity; writes its pose back to the transform
  Kinematic,  // moved by its velocity or its transform; pushes dynamic bodies, ignores forces
  Static,     // moved only by its transform
};

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // applied at once
  VelocityChange,  // like Impulse, ignoring mass
};

// A 2D rigid body in the z = 0 plane for the object and the colliders on it and below it.
// Vectors are glm::vec3 with z ignored; angles and spins are about the z axis, in radians.
//
// Settings may be changed at any time; they reach the Box2D body at once. Without a
// PhysicsWorld in the scene the component logs once and does nothing.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BodyType Type() const { return m_type; }
  void SetType(BodyType type);
  bool IsKinematic() const { return m_type == BodyType::Kinematic; }
  // Kinematic, or back to dynamic.
  void SetKinematic(bool kinematic);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  float AngularVelocity() const;
  void SetAngularVelocity(float radiansPerSecond);

  // At the centre of mass; dynamic bodies only.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // About z; with ForceMode::Impulse an angular impulse.
  void AddTorque(float torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `centre` (z ignored). The push falls off linearly to zero at
  // `radius`; a radius of 0 or less pushes with full force at any distance. The direction is
  // taken from a point `upwardsModifier` below the centre, so that a positive value lifts.
  void AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0F,
                         ForceMode mode = ForceMode::Force);

  bool UseGravity() const { return m_useGravity; }
  void SetUseGravity(bool on);
  float Mass() const { return m_mass; }
  // Values of 0 or less, or not finite, are logged and replaced by 1.
  void SetMass(float mass);
  // Linear damping, 1/s.
  float Drag() const { return m_drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag);
  bool FreezeRotation() const { return m_freezeRotation; }
  void SetFreezeRotation(bool freeze);
  // Continuous collision against other moving bodies (Box2D bullet). Against static and
  // kinematic bodies collision is always continuous.
  bool IsContinuous() const { return m_continuous; }
  void SetContinuous(bool continuous);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // The body's world position (z from the transform).
  glm::vec3 Position() const;
  // Where the body was drawn in the last frame: between its last two physics steps when its world
  // draws interpolated (PhysicsWorld::SetInterpolatedDrawing), else its transform's position.
  glm::vec3 DrawnPosition() const { return m_drawnPosition; }

 private:
  friend class Collider;
  friend class PhysicsWorld;

  PhysicsWorld* FindWorld();
  // Creates the Box2D body if there is a world; null without one.
  b2Body* Body();

  BodyType m_type = BodyType::Dynamic;
  float m_mass = 1.0F;
  float m_drag = 0.0F;
  float m_angularDrag = 0.05F;
  bool m_useGravity = true;
  bool m_freezeRotation = false;
  bool m_continuous = false;

  PhysicsWorld* m_world = nullptr;  // set while registered with a world
  b2Body* m_body = nullptr;
  std::size_t m_worldIndex = 0;
  bool m_warnedNoWorld = false;
  bool m_destroyed = false;
  std::vector<Collider*> m_colliders;  // fixtures of m_body
  // Bookkeeping of the transform mirror.
  std::uint64_t m_poseKey = 0;
  const GameObject* m_keyParent = nullptr;
  float m_z = 0.0F;
  glm::quat m_tilt{1.0F, 0.0F, 0.0F, 0.0F};  // rotation apart from the angle about z
  bool m_sweeping = false;                   // a kinematic move by transform is being swept
  glm::vec2 m_heldVelocity{0.0F};
  float m_heldSpin = 0.0F;
  // The poses the last physics step started from and ended at, for interpolated drawing.
  glm::vec2 m_stepFrom{0.0F};
  glm::vec2 m_stepTo{0.0F};
  float m_angleFrom = 0.0F;
  float m_angleTo = 0.0F;
  bool m_stepped = false;
  glm::vec3 m_drawnPosition{0.0F};
};

}  // namespace engine
