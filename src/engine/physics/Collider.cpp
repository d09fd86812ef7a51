/*
 * Holds a collider's settings and passes its life cycle on to the PhysicsWorld, which builds and
 * owns the Box2D objects. Enabling attaches the shape, disabling detaches it, and destruction
 * releases it from the world's lists. Setters store their value first and then rebuild the fixture
 * or update it in place, so a collider without a fixture picks the values up when one is built.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

glm::vec2 Collider::ShapeFrame::Map(glm::vec2 local) const { return offset + Rotate(scale * local, angle); }

Collider::~Collider() {
  // After OnDestroy this does nothing, because ReleaseCollider clears m_world; the same holds if
  // the world went first.
  if (m_world != nullptr) m_world->ReleaseCollider(*this);
}

PhysicsWorld* Collider::FindWorld() {
  if (m_world != nullptr) return m_world;
  PhysicsWorld* world = GetScene().FindService<PhysicsWorld>();
  if (world == nullptr && !m_warnedNoWorld) {
    m_warnedNoWorld = true;
    GetScene().GetLog().Warnf("Physics: collider on '{}' does nothing: the scene has no PhysicsWorld",
                              GetGameObject().Name());
  }
  return world;
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = FindWorld()) world->AttachCollider(*this);
}

void Collider::OnDisable() {
  // The true keeps a static collider's own body, switched off, for the next enable; a fixture on a
  // Rigidbody is destroyed.
  if (m_world != nullptr) m_world->DetachCollider(*this, true);
}

void Collider::OnDestroy() {
  if (m_world != nullptr) m_world->ReleaseCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (m_isTrigger == trigger) return;
  m_isTrigger = trigger;
  // The sensor flag and the type of an own body are both chosen in BuildFixture, so the fixture is
  // made anew.
  RebuildShape();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  PhysicsMaterial safe = material;
  if (!std::isfinite(safe.bounciness) || safe.bounciness < 0.0F) {
    WarnBadValue("bounciness", safe.bounciness);
    safe.bounciness = 0.0F;
  }
  if (!std::isfinite(safe.friction) || safe.friction < 0.0F) {
    WarnBadValue("friction", safe.friction);
    safe.friction = 0.6F;
  }
  m_material = safe;
  if (m_fixture == nullptr) return;
  m_fixture->SetFriction(safe.friction);
  m_fixture->SetRestitution(safe.bounciness);
  // Touching pairs mixed their values when they met; mix them again.
  for (b2ContactEdge* edge = m_fixture->GetBody()->GetContactList(); edge != nullptr; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (contact->GetFixtureA() == m_fixture || contact->GetFixtureB() == m_fixture) {
      contact->ResetFriction();
      contact->ResetRestitution();
    }
  }
}

void Collider::SetCenter(const glm::vec3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    WarnBadValue("centre", center.x);
    return;
  }
  m_center = center;
  RebuildShape();
}

// A disabled static collider still has its fixture, so the body's enabled state must be checked
// too.
bool Collider::IsInWorld() const { return m_fixture != nullptr && m_fixture->GetBody()->IsEnabled(); }

bool Collider::ContainsPoint(const glm::vec3& world) const {
  return IsInWorld() && m_fixture->TestPoint(b2Vec2(world.x, world.y));
}

void Collider::RebuildShape() {
  if (m_world != nullptr && m_fixture != nullptr) m_world->RebuildFixture(*this);
}

void Collider::WarnBadValue(const char* what, float value) const {
  GetScene().GetLog().Warnf("Physics: collider on '{}' got {} {}; using a safe value", GetGameObject().Name(),
                            what, value);
}

}  // namespace engine
