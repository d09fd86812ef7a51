/*
 * Settings live in the component's own fields and are copied to a Box2D body that is made on first
 * need. Calls that act on a body, such as velocity, force and wake requests, go through Body(),
 * which finds the scene's world and has it create one. Setters of type, mass, damping and flags
 * only store the value while there is no body. Creating, releasing and weighing the body is left
 * to the world. Float input is checked first, as one NaN in Box2D would spread to whatever the
 * body touches.
 */
#include "engine/physics/Rigidbody.h"

#include <cassert>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// z counts too, although the physics ignores it: a vector whose z alone is NaN is refused.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Also covers a component that dies without OnDestroy, so the world keeps no pointer to it.
Rigidbody::~Rigidbody() {
  if (m_world != nullptr) m_world->ReleaseBody(*this);
}

// Does not store what it finds, so a scene without a world is searched again on each call and a
// world added later is picked up. Only the warning is limited to once.
PhysicsWorld* Rigidbody::FindWorld() {
  if (m_world != nullptr) return m_world;
  PhysicsWorld* world = GetScene().FindService<PhysicsWorld>();
  if (world == nullptr && !m_warnedNoWorld) {
    m_warnedNoWorld = true;
    GetScene().GetLog().Warnf("Physics: rigidbody on '{}' does nothing: the scene has no PhysicsWorld",
                              GetGameObject().Name());
  }
  return world;
}

b2Body* Rigidbody::Body() {
  // After OnDestroy a late call such as AddForce must not create a new body for a dying component.
  if (m_body != nullptr || m_destroyed) return m_body;
  if (PhysicsWorld* world = FindWorld()) world->CreateBody(*this);
  return m_body;
}

void Rigidbody::OnEnable() {
  // A body exists only while registered with a world, so m_world is used unchecked here and in the
  // setters.
  if (Body() != nullptr) m_world->EnableBody(*this);
}

void Rigidbody::OnDisable() {
  // The body is kept, out of collision and simulation, so enabling again can reuse it.
  if (m_body != nullptr) m_body->SetEnabled(false);
}

void Rigidbody::OnDestroy() {
  m_destroyed = true;
  if (m_world != nullptr) m_world->ReleaseBody(*this);
}

void Rigidbody::SetType(BodyType type) {
  if (m_type == type) return;
  m_type = type;
  if (m_body == nullptr) return;
  m_body->SetType(ToB2(type));
  // Box2D's SetType recomputes mass from the fixtures, so the configured mass has to be applied
  // after it.
  m_world->ApplyMass(*this);
}

void Rigidbody::SetKinematic(bool kinematic) { SetType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

glm::vec3 Rigidbody::Velocity() const {
  if (m_body == nullptr) return glm::vec3(0.0F);
  return glm::vec3(ToGlm(m_body->GetLinearVelocity()), 0.0F);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    GetScene().GetLog().Warnf("Physics: '{}' got a non-finite velocity; kept", GetGameObject().Name());
    return;
  }
  if (b2Body* body = Body()) body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody::AngularVelocity() const { return m_body == nullptr ? 0.0F : m_body->GetAngularVelocity(); }

void Rigidbody::SetAngularVelocity(float radiansPerSecond) {
  if (!std::isfinite(radiansPerSecond)) {
    GetScene().GetLog().Warnf("Physics: '{}' got a non-finite spin; kept", GetGameObject().Name());
    return;
  }
  if (b2Body* body = Body()) body->SetAngularVelocity(radiansPerSecond);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    GetScene().GetLog().Warnf("Physics: '{}' got a non-finite force; ignored", GetGameObject().Name());
    return;
  }
  b2Body* body = Body();
  // Tests the Box2D body's own type; Body() may have just created it.
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  const b2Vec2 f(force.x, force.y);
  switch (mode) {
    case ForceMode::Force:
      body->ApplyForceToCenter(f, true);
      break;
    case ForceMode::Acceleration:
      // Box2D divides by mass again: mass 2 and acceleration 3 give force 6, which accelerates by
      // 3.
      body->ApplyForceToCenter(body->GetMass() * f, true);
      break;
    case ForceMode::Impulse:
      body->ApplyLinearImpulseToCenter(f, true);
      break;
    case ForceMode::VelocityChange:
      body->ApplyLinearImpulseToCenter(body->GetMass() * f, true);
      break;
  }
}

void Rigidbody::AddTorque(float torque, ForceMode mode) {
  if (!std::isfinite(torque)) {
    GetScene().GetLog().Warnf("Physics: '{}' got a non-finite torque; ignored", GetGameObject().Name());
    return;
  }
  b2Body* body = Body();
  // With rotation frozen Box2D's inverse inertia is zero, so a torque passes this test but turns
  // nothing.
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  switch (mode) {
    case ForceMode::Force:
      body->ApplyTorque(torque, true);
      break;
    case ForceMode::Acceleration:
      body->ApplyTorque(body->GetInertia() * torque, true);
      break;
    case ForceMode::Impulse:
      body->ApplyAngularImpulse(torque, true);
      break;
    case ForceMode::VelocityChange:
      body->ApplyAngularImpulse(body->GetInertia() * torque, true);
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !Finite(centre) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    GetScene().GetLog().Warnf("Physics: '{}' got a non-finite explosion; ignored", GetGameObject().Name());
    return;
  }
  b2Body* body = Body();
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  const glm::vec2 mass = ToGlm(body->GetWorldCenter());
  const glm::vec2 origin(centre.x, centre.y);
  const float distance = glm::length(mass - origin);
  float falloff = 1.0F;
  if (radius > 0.0F) {
    if (distance >= radius) return;
    falloff = 1.0F - distance / radius;
  }
  // Falloff uses the true centre, direction the lowered one. Body at (3, 0), centre (0, 0), radius
  // 4, modifier 4, force 100: falloff is 1 - 3/4 = 0.25, direction (3, 4) / 5, so the push is (15,
  // 20).
  glm::vec2 direction = mass - (origin - glm::vec2(0.0F, upwardsModifier));
  const float length = glm::length(direction);
  // A body right at the seat of the blast goes straight up.
  direction = length > 1.0e-6F ? direction / length : glm::vec2(0.0F, 1.0F);
  AddForce(glm::vec3(direction * (force * falloff), 0.0F), mode);
}

void Rigidbody::SetUseGravity(bool on) {
  m_useGravity = on;
  if (m_body == nullptr) return;
  m_body->SetGravityScale(on ? 1.0F : 0.0F);
  // A sleeping body is not integrated and would hang in the air until something touched it.
  if (on) m_body->SetAwake(true);
}

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0.0F) {
    GetScene().GetLog().Warnf("Physics: '{}' got mass {}; using 1", GetGameObject().Name(), mass);
    mass = 1.0F;
  }
  m_mass = mass;
  if (m_world != nullptr) m_world->ApplyMass(*this);
}

void Rigidbody::SetDrag(float drag) {
  // NaN compares false with everything, so the range test alone would let it through.
  if (!std::isfinite(drag) || drag < 0.0F) {
    GetScene().GetLog().Warnf("Physics: '{}' got drag {}; using 0", GetGameObject().Name(), drag);
    drag = 0.0F;
  }
  m_drag = drag;
  if (m_body != nullptr) m_body->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0F) {
    GetScene().GetLog().Warnf("Physics: '{}' got angular drag {}; using 0.05", GetGameObject().Name(), drag);
    drag = 0.05F;
  }
  m_angularDrag = drag;
  if (m_body != nullptr) m_body->SetAngularDamping(drag);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  m_freezeRotation = freeze;
  if (m_body == nullptr) return;
  // This also clears the spin and recomputes mass from the fixtures, hence ApplyMass afterwards.
  m_body->SetFixedRotation(freeze);
  m_world->ApplyMass(*this);
}

void Rigidbody::SetContinuous(bool continuous) {
  m_continuous = continuous;
  if (m_body != nullptr) m_body->SetBullet(continuous);
}

bool Rigidbody::IsSleeping() const { return m_body != nullptr && !m_body->IsAwake(); }

void Rigidbody::WakeUp() {
  if (b2Body* body = Body()) body->SetAwake(true);
}

void Rigidbody::Sleep() {
  // Putting a Box2D body to sleep also zeroes its velocity and pending forces; waking does not
  // restore them.
  if (b2Body* body = Body()) body->SetAwake(false);
}

glm::vec3 Rigidbody::Position() const {
  if (m_body == nullptr) return GetTransform().Position();
  // Read from Box2D, so a transform change not yet synced does not show.
  return {m_body->GetPosition().x, m_body->GetPosition().y, m_z};
}

}  // namespace engine
