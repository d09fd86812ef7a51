/*
 * Keeps a Box2D world and the scene's transforms in step. PhysicsStep pulls transform changes into
 * the bodies, steps, ends the temporary sweeps, writes poses back and then delivers the contacts
 * recorded during the step. Stored version sums (pose keys) tell a move by game code from the
 * world's own write-back. Queries sync first, so they see transforms changed since the last step.
 * Render and AfterRender bracket drawing: the first puts interpolated poses in the transforms, the
 * second takes them out. Colliders and bodies are held by raw pointer and must be released before
 * they die.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kMinQueryExtent = 0.001F;
constexpr float kMaxRayLength = 1.0e5F;

// Adapts a lambda to Box2D's query interface. The lambda returns true to go on to the next fixture
// and false to end the query.
template <class F>
class QueryFn : public b2QueryCallback {
 public:
  explicit QueryFn(F fn) : m_fn(std::move(fn)) {}
  bool ReportFixture(b2Fixture* fixture) override { return m_fn(fixture); }

 private:
  F m_fn;
};

template <class F>
void QueryAabb(b2World& world, const b2AABB& box, F fn) {
  QueryFn<F> callback(std::move(fn));
  world.QueryAABB(&callback, box);
}

// Walks up the parents as well, so an object counts as going when just an ancestor has been
// marked.
bool DestroyPendingInChain(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
    if (o->IsDestroyPending()) return true;
  }
  return false;
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

class PhysicsWorld::ContactRecorder : public b2ContactListener {
 public:
  explicit ContactRecorder(PhysicsWorld& world) : m_world(world) {}

  // Inside the step: only copy what the delivery needs; fixtures may be gone by then.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    PendingContact event;
    event.a = ColliderOf(*fixtureA);
    event.b = ColliderOf(*fixtureB);
    if (event.a == nullptr || event.b == nullptr) return;
    // One sensor is enough to make the pair a trigger event, which carries no points, normal or
    // velocity.
    event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    if (!event.trigger) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      event.pointCount = std::min(contact->GetManifold()->pointCount, 2);
      event.normal = ToGlm(manifold.normal);
      for (int i = 0; i < event.pointCount; ++i) {
        event.points[static_cast<std::size_t>(i)] = ToGlm(manifold.points[i]);
        event.separations[static_cast<std::size_t>(i)] = manifold.separations[i];
      }
      // Without a manifold point the velocities are compared at the centre of mass of A's body
      // instead. The difference is A minus B and the normal runs from A to B; RecordContact and
      // DeliverSide rely on both directions.
      const b2Vec2 at = event.pointCount > 0 ? manifold.points[0] : fixtureA->GetBody()->GetWorldCenter();
      event.relativeVelocity = ToGlm(fixtureA->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                                     fixtureB->GetBody()->GetLinearVelocityFromWorldPoint(at));
    }
    m_world.RecordContact(event);
  }

 private:
  PhysicsWorld& m_world;
};

PhysicsWorld::PhysicsWorld(Log& log, glm::vec2 gravity)
    : m_log(log),
      m_world(std::make_unique<b2World>(ToB2(gravity))),
      m_recorder(std::make_unique<ContactRecorder>(*this)) {
  m_world->SetContactListener(m_recorder.get());
}

// With m_world null, a later collider destructor or OnDisable returns at once instead of calling
// into a dead world. The Box2D pointers are dropped here without destroying anything, since the
// b2World frees its bodies and fixtures itself.
PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world must not reach into it.
  for (Collider* collider : m_colliders) {
    collider->m_world = nullptr;
    collider->m_rigidbody = nullptr;
    collider->m_ownBody = nullptr;
    collider->m_fixture = nullptr;
    collider->m_orphaned = false;
  }
  for (Rigidbody* body : m_bodies) {
    body->m_world = nullptr;
    body->m_body = nullptr;
    body->m_colliders.clear();
  }
  m_world->SetContactListener(nullptr);
  m_world.reset();
}

glm::vec2 PhysicsWorld::Gravity() const { return ToGlm(m_world->GetGravity()); }

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
  if (!Finite(gravity)) {
    m_log.Warnf("Physics: gravity ({}, {}) is not finite; kept", gravity.x, gravity.y);
    return;
  }
  m_world->SetGravity(ToB2(gravity));
}

int PhysicsWorld::BodyCount() const { return m_world->GetBodyCount(); }

void PhysicsWorld::PhysicsStep(Scene& /*scene*/, float step) {
  // Written as a negation so that a NaN step is turned away along with zero and negative ones;
  // Sync divides by the step.
  if (!(step > 0.0F)) return;
  Sync(step);
  if (m_interpolate) {
    for (Rigidbody* body : m_bodies) {
      if (body->m_body == nullptr) continue;
      // Taken after Sync, so a body that game code teleported starts from its new place and is not
      // drawn sliding there. A kinematic sweep happens inside the step and is therefore smoothed.
      body->m_stepFrom = ToGlm(body->m_body->GetPosition());
      body->m_angleFrom = body->m_body->GetAngle();
    }
  }
  m_world->Step(step, kVelocityIterations, kPositionIterations);
  // Must come before the callbacks, so that they read a kinematic body's own velocity and not the
  // one lent to it for the sweep.
  EndSweeps();
  WriteBack();
  if (m_interpolate) {
    for (Rigidbody* body : m_bodies) {
      if (body->m_body == nullptr) continue;
      body->m_stepTo = ToGlm(body->m_body->GetPosition());
      body->m_angleTo = body->m_body->GetAngle();
      body->m_stepped = true;
    }
  }
  // Comes last because callbacks may attach or destroy colliders, which needs an unlocked world,
  // and should find the transforms already written.
  DeliverContacts();
}

// Blends the poses from before and after the last step by the progress towards the next one: from
// x = 2 to x = 4 at progress 0.25 the body is drawn at 2.5. A matching pose key and parent show
// that nothing has moved the object since the write-back.
void PhysicsWorld::Render(Scene& scene) {
  if (!m_interpolate) return;
  const float t = scene.GetTime().FixedStepProgress();
  for (Rigidbody* body : m_bodies) {
    const b2Body* b = body->m_body;
    GameObject& object = body->GetGameObject();
    Transform& transform = object.GetTransform();
    // Static bodies do not move, and a body that game code moved since the step is drawn where
    // it was put.
    const bool between = b != nullptr && body->m_stepped && b->IsEnabled() && b->GetType() != b2_staticBody &&
                         body->m_poseKey == ChainVersion(object) && body->m_keyParent == object.Parent() &&
                         object.ActiveInHierarchy();
    if (between) {
      // The pose has to be saved before the two setters below change it, as AfterRender restores
      // from this entry.
      m_movedForDrawing.push_back({&transform, transform.SavePose()});
      const glm::vec2 at = body->m_stepFrom + (body->m_stepTo - body->m_stepFrom) * t;
      transform.SetPosition({at, body->m_z});
      if (!body->m_freezeRotation) {
        // A plain blend will do, because Box2D lets angles run on past a full turn instead of
        // wrapping them during the step.
        const float angle = body->m_angleFrom + (body->m_angleTo - body->m_angleFrom) * t;
        transform.SetRotation(glm::angleAxis(angle, glm::vec3(0.0F, 0.0F, 1.0F)) * body->m_tilt);
      }
    }
    body->m_drawnPosition = transform.Position();
  }
}

void PhysicsWorld::AfterRender(Scene& /*scene*/) {
  // Undone last to first: a transform saved twice ends with its oldest pose, and one saved while
  // an ancestor was already displaced is restored while that ancestor still is.
  for (auto moved = m_movedForDrawing.rbegin(); moved != m_movedForDrawing.rend(); ++moved) {
    moved->transform->RestorePose(moved->pose);
  }
  m_movedForDrawing.clear();
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider.m_world == this) return;
  collider.m_world = this;
  // The stored index lets ReleaseCollider find the entry without a search. It must equal the
  // position in m_colliders for as long as the collider is registered.
  collider.m_worldIndex = m_colliders.size();
  m_colliders.push_back(&collider);
}

void PhysicsWorld::Register(Rigidbody& body) {
  if (body.m_world == this) return;
  body.m_world = this;
  body.m_worldIndex = m_bodies.size();
  m_bodies.push_back(&body);
}

// Entries are set to null and not erased, as DeliverContacts may be walking m_pending by index
// further up the call stack; DeliverSide skips an entry with a null side. The orphan list has no
// such reader, because Sync works on a swapped-out copy.
void PhysicsWorld::Forget(Collider& collider) {
  for (PendingContact& pending : m_pending) {
    if (pending.a == &collider) pending.a = nullptr;
    if (pending.b == &collider) pending.b = nullptr;
  }
  std::erase(m_orphans, &collider);
}

// Finds the nearest enabled Rigidbody, starting at the collider's own object. A disabled or
// destroyed one is passed over, so the collider may join a body higher up, or become static if
// there is none.
Rigidbody* PhysicsWorld::OwnerOf(const Collider& collider) {
  for (const GameObject* o = &collider.GetGameObject(); o != nullptr; o = o->Parent()) {
    Rigidbody* body = o->GetComponent<Rigidbody>();
    if (body != nullptr && body->Enabled() && !body->m_destroyed) return body;
  }
  return nullptr;
}

// Puts the collider on its owner's body or, without one, on a static body of its own. It may be
// called again at any time outside a step: a collider already on the right body is left as it is.
void PhysicsWorld::AttachCollider(Collider& collider) {
  assert(!m_world->IsLocked());
  Register(collider);
  collider.m_orphaned = false;
  Rigidbody* owner = OwnerOf(collider);
  b2Body* ownerBody = owner != nullptr ? owner->Body() : nullptr;
  if (ownerBody != nullptr) {
    if (collider.m_rigidbody == owner && collider.m_fixture != nullptr) return;
    // Clears whatever the collider had before, including a static body of its own, so that its
    // shape does not stay in the world twice.
    DetachCollider(collider, false);
    collider.m_rigidbody = owner;
    owner->m_colliders.push_back(&collider);
    BuildFixture(collider, *ownerBody);
    ApplyMass(*owner);
    return;
  }
  if (collider.m_rigidbody != nullptr) DetachCollider(collider, false);
  const Transform& transform = collider.GetTransform();
  const glm::vec3 position = transform.Position();
  const float angle = AngleAboutZ(transform.Rotation());
  if (collider.m_ownBody == nullptr) {
    b2BodyDef def;
    def.position.Set(position.x, position.y);
    def.angle = angle;
    collider.m_ownBody = m_world->CreateBody(&def);
  } else {
    // The body was kept by an earlier disable and the object may have moved since, so it is placed
    // again before it is enabled below.
    collider.m_ownBody->SetTransform(b2Vec2(position.x, position.y), angle);
  }
  if (collider.m_fixture == nullptr) {
    BuildFixture(collider, *collider.m_ownBody);
  } else if (collider.GetTransform().LossyScale() != collider.m_builtScale) {
    RebuildFixture(collider);
  }
  collider.m_poseKey = ChainVersion(collider.GetGameObject());
  collider.m_ownBody->SetEnabled(true);
}

// keepBody matters just for a collider with its own body: true switches that body off with its
// fixture intact, false destroys both. On a Rigidbody the fixture goes either way and the
// remaining shapes are weighed again.
void PhysicsWorld::DetachCollider(Collider& collider, bool keepBody) {
  Forget(collider);
  if (collider.m_rigidbody != nullptr) {
    Rigidbody& owner = *collider.m_rigidbody;
    if (collider.m_fixture != nullptr && owner.m_body != nullptr) {
      owner.m_body->DestroyFixture(collider.m_fixture);
    }
    std::erase(owner.m_colliders, &collider);
    collider.m_rigidbody = nullptr;
    collider.m_fixture = nullptr;
    ApplyMass(owner);
  }
  if (collider.m_ownBody != nullptr) {
    if (keepBody) {
      collider.m_ownBody->SetEnabled(false);
    } else {
      // Destroying a body destroys its fixtures too, so the fixture pointer is cleared without a
      // separate call.
      m_world->DestroyBody(collider.m_ownBody);
      collider.m_ownBody = nullptr;
      collider.m_fixture = nullptr;
    }
  }
}

void PhysicsWorld::ReleaseCollider(Collider& collider) {
  DetachCollider(collider, false);
  const std::size_t index = collider.m_worldIndex;
  if (index < m_colliders.size() && m_colliders[index] == &collider) {
    // Removal by swapping: taking out index 1 of 4 moves the last entry into slot 1 and gives it
    // index 1. If the collider is itself the last, it is copied onto itself and popped. The order
    // of m_colliders is therefore not stable.
    m_colliders[index] = m_colliders.back();
    m_colliders[index]->m_worldIndex = index;
    m_colliders.pop_back();
  }
  collider.m_world = nullptr;
}

void PhysicsWorld::BuildFixture(Collider& collider, b2Body& body) {
  const Transform& transform = collider.GetTransform();
  const glm::vec3 position = transform.Position();
  const glm::vec3 scale = transform.LossyScale();
  const float bodyAngle = body.GetAngle();
  Collider::ShapeFrame frame;
  // Undoes the body's position and then its turn. For a body at (5, 0) turned by 90 degrees and a
  // collider at (5, 2), the difference (0, 2) turned back gives an offset of (2, 0).
  frame.offset = Rotate(glm::vec2(position.x, position.y) - ToGlm(body.GetPosition()), -bodyAngle);
  frame.angle = AngleAboutZ(transform.Rotation()) - bodyAngle;
  frame.scale = {scale.x, scale.y};

  if (collider.m_ownBody == &body) {
    // A static trigger is a pinned dynamic body, so that it also sees static and kinematic
    // colliders entering it (Box2D only pairs bodies of which one is dynamic).
    if (collider.m_isTrigger) {
      body.SetType(b2_dynamicBody);
      body.SetGravityScale(0.0F);
      body.SetFixedRotation(true);
      // Box2D skips a contact when neither body is awake and non-static, so a sleeping trigger
      // would miss a static collider moved into it.
      body.SetSleepingAllowed(false);
    } else {
      body.SetType(b2_staticBody);
    }
  }

  b2FixtureDef def;
  // Just a common density to weigh the shapes against each other; ApplyMass scales the total to
  // the Rigidbody's mass.
  def.density = 1.0F;
  def.friction = collider.m_material.friction;
  def.restitution = collider.m_material.bounciness;
  def.restitutionThreshold = kRestitutionThreshold;
  def.isSensor = collider.m_isTrigger;
  // ColliderOf reads this pointer back in contact and query callbacks. The fixture must be gone
  // before the collider is.
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
  collider.m_fixture = collider.CreateFixture(body, def, frame);
  collider.m_builtScale = scale;
  collider.m_builtParent = collider.GetGameObject().Parent();
  // On a Rigidbody the sum stops below the body's object, so the body's own motion does not cause
  // a rebuild. A collider on that very object gets 0, and its size changes are caught by the scale
  // comparison in SyncCollider.
  collider.m_poseKey = collider.m_rigidbody != nullptr
                           ? ChainVersion(collider.GetGameObject(), &collider.m_rigidbody->GetGameObject())
                           : ChainVersion(collider.GetGameObject());
}

void PhysicsWorld::RebuildFixture(Collider& collider) {
  if (collider.m_fixture == nullptr) return;
  b2Body& body = *collider.m_fixture->GetBody();
  // Contacts of the old fixture end without events; the new one begins afresh.
  Forget(collider);
  body.DestroyFixture(collider.m_fixture);
  collider.m_fixture = nullptr;
  BuildFixture(collider, body);
  // Box2D works the mass out again from density when a fixture goes or comes, which overwrites the
  // set mass.
  if (collider.m_rigidbody != nullptr) ApplyMass(*collider.m_rigidbody);
}

void PhysicsWorld::CreateBody(Rigidbody& body) {
  assert(!m_world->IsLocked());
  if (body.m_body != nullptr) return;
  const GameObject& object = body.GetGameObject();
  const Transform& transform = object.GetTransform();
  const glm::vec3 position = transform.Position();
  const glm::quat rotation = transform.Rotation();
  const float angle = AngleAboutZ(rotation);
  b2BodyDef def;
  def.type = ToB2(body.m_type);
  def.position.Set(position.x, position.y);
  def.angle = angle;
  def.linearDamping = body.m_drag;
  def.angularDamping = body.m_angularDrag;
  def.gravityScale = body.m_useGravity ? 1.0F : 0.0F;
  def.fixedRotation = body.m_freezeRotation;
  def.bullet = body.m_continuous;
  // A body made on an inactive object starts switched off; EnableBody places and enables it later.
  def.enabled = body.Enabled() && object.ActiveInHierarchy();
  body.m_body = m_world->CreateBody(&def);
  body.m_z = position.z;
  // The part of the rotation left once the turn about z is taken out. Multiplying a new z turn by
  // it, as WriteBack does, keeps the object's tilt out of the plane.
  body.m_tilt = glm::angleAxis(-angle, glm::vec3(0.0F, 0.0F, 1.0F)) * rotation;
  body.m_poseKey = ChainVersion(object);
  body.m_keyParent = object.Parent();
  Register(body);
  ApplyMass(body);
}

// Frees the body and queues its colliders as orphans. The next Sync attaches those still active to
// another Rigidbody above them or to a static body of their own. Their fixture pointers are merely
// cleared, since the fixtures die with the body.
void PhysicsWorld::ReleaseBody(Rigidbody& body) {
  for (Collider* collider : body.m_colliders) {
    Forget(*collider);
    collider->m_fixture = nullptr;
    collider->m_rigidbody = nullptr;
    // The flag keeps a collider from being queued twice.
    if (collider->m_world == this && !collider->m_orphaned) {
      collider->m_orphaned = true;
      m_orphans.push_back(collider);
    }
  }
  body.m_colliders.clear();
  if (body.m_body != nullptr) m_world->DestroyBody(body.m_body);
  body.m_body = nullptr;
  const std::size_t index = body.m_worldIndex;
  if (index < m_bodies.size() && m_bodies[index] == &body) {
    m_bodies[index] = m_bodies.back();
    m_bodies[index]->m_worldIndex = index;
    m_bodies.pop_back();
  }
  body.m_world = nullptr;
}

void PhysicsWorld::EnableBody(Rigidbody& body) {
  b2Body* b = body.m_body;
  if (b == nullptr) return;
  if (!b->IsEnabled()) {
    // It may have been moved while switched off: place it before it touches anything.
    const GameObject& object = body.GetGameObject();
    const Transform& transform = object.GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    const float angle = AngleAboutZ(rotation);
    body.m_z = position.z;
    body.m_tilt = glm::angleAxis(-angle, glm::vec3(0.0F, 0.0F, 1.0F)) * rotation;
    // Storing the key marks the transform as already taken over, so the next SyncBody does not
    // treat it as a fresh move.
    body.m_poseKey = ChainVersion(object);
    body.m_keyParent = object.Parent();
    b->SetTransform(b2Vec2(position.x, position.y), angle);
    b->SetEnabled(true);
  }
  AdoptColliders(body);
}

void PhysicsWorld::AdoptColliders(Rigidbody& body) {
  for (Collider* collider : body.GetGameObject().GetComponentsInChildren<Collider>()) {
    if (collider->m_world != this || collider->m_rigidbody == &body) continue;
    if (collider->m_fixture == nullptr && !collider->m_orphaned) continue;  // not enabled yet
    // Leaves alone the colliders that have a nearer enabled Rigidbody of their own between them
    // and this body.
    if (OwnerOf(*collider) == &body) AttachCollider(*collider);
  }
}

void PhysicsWorld::ApplyMass(Rigidbody& body) {
  if (body.m_body == nullptr || body.m_body->GetType() != b2_dynamicBody) return;
  // Starts again from the shapes. Otherwise the data read below would be the last override, with
  // the centre and inertia of an earlier set of fixtures.
  body.m_body->ResetMassData();
  b2MassData mass;
  body.m_body->GetMassData(&mass);
  if (!(mass.mass > 0.0F)) {
    // Box2D leaves a body without shapes massless, and a massless body ignores every force and
    // gravity: give it the mass it was set to, turning only if something turns it.
    mass.mass = body.m_mass;
    mass.center = b2Vec2_zero;
    mass.I = 0.0F;
    body.m_body->SetMassData(&mass);
    return;
  }
  // Mass and inertia are scaled alike, keeping the distribution the shapes give. A 2 by 3 box
  // weighs 6 at density 1; set to 12, the ratio is 2 and the inertia doubles too. The centre of
  // mass stays where the shapes put it.
  const float ratio = body.m_mass / mass.mass;
  mass.mass = body.m_mass;
  mass.I *= ratio;
  body.m_body->SetMassData(&mass);
}

// A step of 0 rules out sweeping, so a moved kinematic body jumps straight to its transform.
void PhysicsWorld::SyncTransforms() { Sync(0.0F); }

void PhysicsWorld::Sync(float sweepStep) {
  if (m_world->IsLocked()) return;
  if (!m_orphans.empty()) {
    std::vector<Collider*> orphans;
    // AttachCollider can reach Forget, which erases from m_orphans; looping over a local copy
    // keeps the iterators valid.
    orphans.swap(m_orphans);
    for (Collider* collider : orphans) {
      collider->m_orphaned = false;
      if (collider->m_world == this && collider->m_fixture == nullptr && collider->IsActiveAndEnabled()) {
        AttachCollider(*collider);
      }
    }
  }
  // Bodies go before colliders, because a rebuilt fixture is measured against the pose its body
  // has at that moment.
  for (std::size_t i = 0; i < m_bodies.size(); ++i) SyncBody(*m_bodies[i], sweepStep);
  for (std::size_t i = 0; i < m_colliders.size(); ++i) SyncCollider(*m_colliders[i]);
}

void PhysicsWorld::SyncBody(Rigidbody& body, float sweepStep) {
  b2Body* b = body.m_body;
  if (b == nullptr || !b->IsEnabled()) return;
  const GameObject& object = body.GetGameObject();
  const std::uint64_t key = ChainVersion(object);
  // The parent is compared as well, since the sum alone can miss a move in the hierarchy: swapping
  // a parent at version 3 for another at version 3 leaves it unchanged.
  if (key == body.m_poseKey && object.Parent() == body.m_keyParent) return;
  body.m_poseKey = key;
  body.m_keyParent = object.Parent();

  const Transform& transform = object.GetTransform();
  const glm::vec3 position = transform.Position();
  const glm::quat rotation = transform.Rotation();
  const float angle = AngleAboutZ(rotation);
  body.m_z = position.z;
  body.m_tilt = glm::angleAxis(-angle, glm::vec3(0.0F, 0.0F, 1.0F)) * rotation;
  const b2Vec2 target(position.x, position.y);
  const b2Vec2 current = b->GetPosition();
  // Takes the short way round, within half a turn. A body at 6.2 radians and a transform at 0.1
  // differ by -6.1, which becomes about +0.18. Without this a sweep could spin the body almost a
  // full turn.
  const float turn = std::remainder(angle - b->GetAngle(), 2.0F * std::numbers::pi_v<float>);
  // Reached with no change when, for instance, just z or the scale was altered; depth and tilt
  // have been stored above by then.
  if (target == current && turn == 0.0F) return;

  if (sweepStep > 0.0F && b->GetType() == b2_kinematicBody && !body.m_sweeping &&
      (target - current).Length() <= kMaxKinematicSweep) {
    // Moved by its transform: travel there during the step instead of jumping, so that
    // dynamic bodies in the way are pushed with the right speed.
    body.m_sweeping = true;
    body.m_heldVelocity = ToGlm(b->GetLinearVelocity());
    body.m_heldSpin = b->GetAngularVelocity();
    // The speed that covers the distance in exactly one step: 0.1 units in a step of 0.02 gives 5.
    // EndSweeps puts the held velocity and spin back afterwards.
    b->SetLinearVelocity((1.0F / sweepStep) * (target - current));
    b->SetAngularVelocity(turn / sweepStep);
    return;
  }
  b->SetTransform(target, angle);
  // SetTransform does not wake a sleeping body, so without this one moved into mid-air would hang
  // there.
  if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld::SyncCollider(Collider& collider) {
  if (collider.m_fixture == nullptr) return;
  const GameObject& object = collider.GetGameObject();
  // AttachCollider places a switched-off body again when the collider is enabled, so its moves can
  // be ignored until then.
  if (collider.m_ownBody != nullptr && !collider.m_ownBody->IsEnabled()) return;
  if (object.Parent() != collider.m_builtParent) {
    // Moved in the hierarchy: it may have come under a Rigidbody or left one.
    if (collider.IsActiveAndEnabled()) {
      DetachCollider(collider, false);
      AttachCollider(collider);
    }
    return;
  }
  if (collider.m_ownBody != nullptr) {
    const std::uint64_t key = ChainVersion(object);
    if (key == collider.m_poseKey) return;
    collider.m_poseKey = key;
    const Transform& transform = object.GetTransform();
    const glm::vec3 position = transform.Position();
    const float angle = AngleAboutZ(transform.Rotation());
    const b2Vec2 target(position.x, position.y);
    if (target != collider.m_ownBody->GetPosition() || angle != collider.m_ownBody->GetAngle()) {
      collider.m_ownBody->SetTransform(target, angle);
    }
    if (transform.LossyScale() != collider.m_builtScale) RebuildFixture(collider);
    return;
  }
  const std::uint64_t key = ChainVersion(object, &collider.m_rigidbody->GetGameObject());
  // The key stops short of the body's object, so a change of that object's scale shows up just in
  // the second comparison.
  if (key == collider.m_poseKey && object.GetTransform().LossyScale() == collider.m_builtScale) return;
  RebuildFixture(collider);
}

void PhysicsWorld::EndSweeps() {
  for (Rigidbody* body : m_bodies) {
    if (!body->m_sweeping) continue;
    body->m_sweeping = false;
    if (body->m_body == nullptr) continue;
    body->m_body->SetLinearVelocity(ToB2(body->m_heldVelocity));
    body->m_body->SetAngularVelocity(body->m_heldSpin);
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* body : m_bodies) {
    const b2Body* b = body->m_body;
    // A sleeping body has not moved, so its transform is left untouched and its version does not
    // grow for nothing.
    if (b == nullptr || !b->IsEnabled() || !b->IsAwake() || b->GetType() == b2_staticBody) continue;
    GameObject& object = body->GetGameObject();
    Transform& transform = object.GetTransform();
    const b2Vec2& position = b->GetPosition();
    transform.SetPosition({position.x, position.y, body->m_z});
    if (!body->m_freezeRotation) {
      transform.SetRotation(glm::angleAxis(b->GetAngle(), glm::vec3(0.0F, 0.0F, 1.0F)) * body->m_tilt);
    }
    // Stored after the setters, which raise the version; with the earlier value the next Sync
    // would take this write for a move by game code.
    body->m_poseKey = ChainVersion(object);
    body->m_keyParent = object.Parent();
  }
}

namespace {

// Dynamic bodies rank above kinematic ones, and those above colliders without a body.
int Mobility(const Collider& collider) {
  const Rigidbody* body = collider.AttachedRigidbody();
  if (body == nullptr) return 0;
  switch (body->Type()) {
    case BodyType::Dynamic:
      return 2;
    case BodyType::Kinematic:
      return 1;
    case BodyType::Static:
      break;
  }
  return 0;
}

}  // namespace

void PhysicsWorld::RecordContact(const PendingContact& contact) {
  // Box2D may report a pair more than once in a step (sub-steps); one event per pair.
  for (const PendingContact& pending : m_pending) {
    // The pair matches in either order, because an entry already stored may have had its sides
    // swapped below.
    if ((pending.a == contact.a && pending.b == contact.b) ||
        (pending.a == contact.b && pending.b == contact.a)) {
      return;
    }
  }
  m_pending.push_back(contact);
  // Box2D orders a pair by shape type; side a is told first, so make it the one that moves.
  PendingContact& added = m_pending.back();
  if (Mobility(*added.b) > Mobility(*added.a)) {
    std::swap(added.a, added.b);
    // Both vectors are relative to the order of the sides, so they must turn round together with
    // the swap.
    added.normal = -added.normal;
    added.relativeVelocity = -added.relativeVelocity;
  }
}

void PhysicsWorld::DeliverContacts() {
  if (m_pending.empty()) return;
  // Callbacks may disable or destroy colliders: Forget() clears their entries in place.
  for (std::size_t i = 0; i < m_pending.size(); ++i) {
    DeliverSide(i, true);
    DeliverSide(i, false);
  }
  m_pending.clear();
}

namespace {

// Checked again for each side, since a callback made moments ago may have disabled, detached or
// destroyed either collider.
bool IsLive(const Collider& collider) {
  return collider.IsInWorld() && collider.IsActiveAndEnabled() &&
         !DestroyPendingInChain(collider.GetGameObject());
}

template <class F>
void ForEachActiveComponent(GameObject& object, F&& call) {
  // By index: a callback may add components.
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    Component* component = object.Components()[i].get();
    if (component->IsActiveAndEnabled()) call(*component);
  }
}

}  // namespace

void PhysicsWorld::DeliverSide(std::size_t index, bool sideA) {
  // Copied, so the callbacks below cannot alter it midway. The second side reads the entry anew
  // and is not told if the first side's callbacks made Forget clear it.
  const PendingContact event = m_pending[index];
  Collider* self = sideA ? event.a : event.b;
  Collider* other = sideA ? event.b : event.a;
  if (self == nullptr || other == nullptr || !IsLive(*self) || !IsLive(*other)) return;

  GameObject& object = self->GetGameObject();
  GameObject* bodyObject = self->m_rigidbody != nullptr ? &self->m_rigidbody->GetGameObject() : nullptr;
  // A collider on the Rigidbody's own object would otherwise have its components told twice. For a
  // child collider, the child's components hear first and then those of the body's object.
  if (bodyObject == &object) bodyObject = nullptr;

  if (event.trigger) {
    ForEachActiveComponent(object, [&](Component& c) { c.OnTriggerEnter(*other); });
    if (bodyObject != nullptr) {
      ForEachActiveComponent(*bodyObject, [&](Component& c) { c.OnTriggerEnter(*other); });
    }
    return;
  }
  Collision collision;
  collision.collider = other;
  collision.gameObject = &other->GetGameObject();
  collision.rigidbody = other->m_rigidbody;
  collision.thisCollider = self;
  // The stored normal runs from a to b and the velocity is a minus b. If a moves at (3, 0) into a
  // resting b on its right, a is told normal (-1, 0) and velocity (3, 0), and b is told (1, 0) and
  // (-3, 0).
  const float sign = sideA ? -1.0F : 1.0F;
  collision.normal = glm::vec3(sign * event.normal, 0.0F);
  collision.relativeVelocity = glm::vec3(-sign * event.relativeVelocity, 0.0F);
  collision.contactCount = event.pointCount;
  for (std::size_t i = 0; i < static_cast<std::size_t>(event.pointCount); ++i) {
    collision.contacts[i] = ContactPoint{glm::vec3(event.points[i], 0.0F), event.separations[i]};
  }
  ForEachActiveComponent(object, [&](Component& c) { c.OnCollisionEnter(collision); });
  if (bodyObject != nullptr) {
    ForEachActiveComponent(*bodyObject, [&](Component& c) { c.OnCollisionEnter(collision); });
  }
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                                bool includeTriggers) {
  std::vector<Collider*> found;
  glm::vec2 half(halfExtents.x, halfExtents.y);
  if (!Finite(glm::vec2(centre)) || !Finite(half)) {
    m_log.Warnf("Physics: OverlapBox with a non-finite centre or size finds nothing");
    return found;
  }
  if (half.x < 0.0F || half.y < 0.0F) {
    m_log.Warnf("Physics: OverlapBox half extents ({}, {}) negative; using their size", half.x, half.y);
    half = glm::abs(half);
  }
  // Gives a zero-sized query some area, as Box2D cannot build a proper polygon from a point or a
  // line.
  half = glm::max(half, glm::vec2(kMinQueryExtent));
  Sync(0.0F);
  b2PolygonShape box;
  box.SetAsBox(half.x, half.y);
  const b2Transform where(b2Vec2(centre.x, centre.y), b2Rot(0.0F));
  b2AABB bounds;
  bounds.lowerBound.Set(centre.x - half.x, centre.y - half.y);
  bounds.upperBound.Set(centre.x + half.x, centre.y + half.y);
  QueryAabb(*m_world, bounds, [&](b2Fixture* fixture) {
    if (!includeTriggers && fixture->IsSensor()) return true;
    // Box2D's tree stores enlarged bounds, so the query also reports fixtures that are merely
    // near; this tests the real shapes.
    if (b2TestOverlap(&box, 0, fixture->GetShape(), 0, where, fixture->GetBody()->GetTransform())) {
      if (Collider* collider = ColliderOf(*fixture)) found.push_back(collider);
    }
    return true;
  });
  return found;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(const glm::vec3& centre, float radius,
                                                   bool includeTriggers) {
  std::vector<Collider*> found;
  if (!Finite(glm::vec2(centre)) || !std::isfinite(radius)) {
    m_log.Warnf("Physics: OverlapCircle with a non-finite centre or radius finds nothing");
    return found;
  }
  if (radius < 0.0F) {
    m_log.Warnf("Physics: OverlapCircle radius {} negative; using its size", radius);
    radius = -radius;
  }
  radius = std::max(radius, kMinQueryExtent);
  Sync(0.0F);
  b2CircleShape circle;
  circle.m_radius = radius;
  const b2Transform where(b2Vec2(centre.x, centre.y), b2Rot(0.0F));
  b2AABB bounds;
  bounds.lowerBound.Set(centre.x - radius, centre.y - radius);
  bounds.upperBound.Set(centre.x + radius, centre.y + radius);
  // The bounds are the square round the circle. With radius 1, a tiny shape at (0.9, 0.9) from the
  // centre lies in the square but about 1.27 away, and the exact test drops it.
  QueryAabb(*m_world, bounds, [&](b2Fixture* fixture) {
    if (!includeTriggers && fixture->IsSensor()) return true;
    if (b2TestOverlap(&circle, 0, fixture->GetShape(), 0, where, fixture->GetBody()->GetTransform())) {
      if (Collider* collider = ColliderOf(*fixture)) found.push_back(collider);
    }
    return true;
  });
  return found;
}

// Casts along +z from the eye by testing which shapes cover its x and y. A collider counts as a
// flat sheet at the depth of its centre: with the eye at z = -10 and the centre at z = 0, the
// distance is 10.
std::optional<RaycastHit> PhysicsWorld::RaycastForward(const glm::vec3& eye, float maxDistance) {
  if (!Finite(glm::vec2(eye)) || !std::isfinite(eye.z)) {
    m_log.Warnf("Physics: ray from a non-finite point hits nothing");
    return std::nullopt;
  }
  Sync(0.0F);
  const glm::vec3& world = eye;
  const float cameraZ = eye.z;
  const b2Vec2 point(world.x, world.y);
  b2AABB bounds;
  bounds.lowerBound = point - b2Vec2(kMinQueryExtent, kMinQueryExtent);
  bounds.upperBound = point + b2Vec2(kMinQueryExtent, kMinQueryExtent);

  Collider* best = nullptr;
  bool bestSolid = false;
  float bestDepth = 0.0F;
  QueryAabb(*m_world, bounds, [&](b2Fixture* fixture) {
    Collider* collider = ColliderOf(*fixture);
    if (collider == nullptr || !fixture->TestPoint(point)) return true;
    // The centre's z counts here, though the shape itself ignores it. Sheets behind the eye give a
    // negative depth and are skipped.
    const float depth = collider->GetTransform().TransformPoint(collider->Center()).z - cameraZ;
    if (depth < 0.0F || depth > maxDistance) return true;
    const bool solid = !fixture->IsSensor();
    // Solid colliders beat triggers whatever their depth, and the nearer wins among equals: a
    // solid at 8 is chosen over a trigger at 3, and a solid at 5 over one at 8.
    if (best == nullptr || (solid && !bestSolid) || (solid == bestSolid && depth < bestDepth)) {
      best = collider;
      bestSolid = solid;
      bestDepth = depth;
    }
    return true;
  });
  if (best == nullptr) return std::nullopt;
  RaycastHit hit;
  hit.collider = best;
  hit.gameObject = &best->GetGameObject();
  hit.rigidbody = best->AttachedRigidbody();
  hit.point = {world.x, world.y, cameraZ + bestDepth};
  hit.normal = {0.0F, 0.0F, -1.0F};
  hit.distance = bestDepth;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance,
                                                bool includeTriggers) {
  const float length = glm::length(direction);
  // A direction this short cannot be normalised reliably. An infinite maxDistance passes and is
  // capped below, whereas zero or less finds nothing without a warning.
  if (!Finite(origin) || !std::isfinite(length) || length < 1.0e-6F || std::isnan(maxDistance)) {
    m_log.Warnf("Physics: ray from ({}, {}) along ({}, {}) is not usable; it hits nothing", origin.x,
                origin.y, direction.x, direction.y);
    return std::nullopt;
  }
  if (!(maxDistance > 0.0F)) return std::nullopt;
  // Keeps the end point finite: infinity times a zero component of the direction would be NaN.
  maxDistance = std::min(maxDistance, kMaxRayLength);
  Sync(0.0F);
  const glm::vec2 unit = direction / length;
  const b2Vec2 from = ToB2(origin);
  const b2Vec2 to = ToB2(origin + unit * maxDistance);

  class Closest : public b2RayCastCallback {
   public:
    explicit Closest(bool triggers) : m_triggers(triggers) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
      // Returning -1 makes Box2D ignore this fixture and carry on with the ray at its present
      // length.
      if (ColliderOf(*fixture) == nullptr || (!m_triggers && fixture->IsSensor())) return -1.0F;
      hit = fixture;
      hitPoint = point;
      hitNormal = normal;
      hitFraction = fraction;
      // Cuts the ray at this hit, so that later reports can be no farther away and the last one
      // stored is the closest. Fixtures are not reported in order of distance.
      return fraction;
    }
    b2Fixture* hit = nullptr;
    b2Vec2 hitPoint{0.0F, 0.0F};
    b2Vec2 hitNormal{0.0F, 0.0F};
    float hitFraction = 0.0F;

   private:
    bool m_triggers;
  } callback(includeTriggers);
  m_world->RayCast(&callback, from, to);
  if (callback.hit == nullptr) return std::nullopt;
  Collider* collider = ColliderOf(*callback.hit);
  RaycastHit hit;
  hit.collider = collider;
  hit.gameObject = &collider->GetGameObject();
  hit.rigidbody = collider->AttachedRigidbody();
  hit.point = {callback.hitPoint.x, callback.hitPoint.y, 0.0F};
  hit.normal = {callback.hitNormal.x, callback.hitNormal.y, 0.0F};
  // The fraction refers to the capped length, not to the caller's value: 0.25 of a ray of 40 is a
  // distance of 10.
  hit.distance = callback.hitFraction * maxDistance;
  return hit;
}

}  // namespace engine
