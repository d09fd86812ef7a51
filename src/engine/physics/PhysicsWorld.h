#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Transform.h"

class b2Body;
class b2World;

namespace engine {

class Collider;
class GameObject;
class Log;
class Rigidbody;

// The scene's 2D physics: a Box2D world in the z = 0 plane, 1 world unit = 1 metre, stepped once
// per fixed step. Add it as a scene service before the physics components are enabled:
//   scene.AddService(std::make_unique<engine::PhysicsWorld>(scene.GetLog()));
//
// A step: transforms moved since the last step are pushed into Box2D (static bodies teleport,
// kinematic bodies sweep to their new pose so they push what is in the way), Box2D steps, the
// moving bodies write their pose back to their transforms, then contact-begin and trigger-enter
// events found during the step are delivered to the components of both objects. Box2D's own
// callbacks only record; no user code runs while the world is locked.
// Of each pair the side on the body that moves (dynamic, then kinematic, then no body) is told
// first. A collider that a callback disables, deactivates or destroys hears and causes no more
// events of that step, so a ball that breaks a brick is the only one told of the hit.
class PhysicsWorld : public SceneSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // Approach speeds above this bounce; low so that slow balls still bounce off walls.
  static constexpr float kRestitutionThreshold = 0.01F;
  // A kinematic body moved by its transform by more than this in one step is teleported.
  static constexpr float kMaxKinematicSweep = 1.0F;

  explicit PhysicsWorld(Log& log, glm::vec2 gravity = {0.0F, -9.81F});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec2 Gravity() const;
  void SetGravity(glm::vec2 gravity);

  void PhysicsStep(Scene& scene, float step) override;

  // Pushes transform changes into Box2D now. Queries do it themselves.
  void SyncTransforms();

  // Drawing between steps. Physics runs in steps of 0.02 s while frames come at 120 a second, so
  // a body drawn where its last step left it would stand still for two or three frames. When on,
  // Render puts every moving body at the pose between the start and the end of its last step
  // that matches how far game time has run past that step, and AfterRender puts the stepped pose
  // back (its transform's version too): game code, queries and the next step only ever see the
  // stepped poses. A body whose transform game code moved since the step is drawn where it was
  // put. Off by default (tests, headless runs, where nothing is drawn). The world must be added to
  // the scene before the renderer, so that its Render runs first.
  void SetInterpolatedDrawing(bool on) { m_interpolate = on; }
  bool InterpolatedDrawing() const { return m_interpolate; }
  void Render(Scene& scene) override;
  void AfterRender(Scene& scene) override;

  // Colliders whose shapes touch the box centred at `centre` (z ignored). Each at most once.
  std::vector<Collider*> OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                    bool includeTriggers = true);
  std::vector<Collider*> OverlapCircle(const glm::vec3& centre, float radius, bool includeTriggers = true);
  // The collider seen from `eye` looking straight along +z (what an orthographic camera at
  // eye.z shows at (eye.x, eye.y)): the collider containing that point. Solid colliders win over
  // triggers; among several, the one whose centre is nearest the eye in z (then the first found).
  // Colliders behind the eye or further than maxDistance along z are not hit.
  std::optional<RaycastHit> RaycastForward(const glm::vec3& eye, float maxDistance = 1.0e6F);
  // The first collider along the segment from origin in direction (need not be unit length).
  // Triggers are passed through unless includeTriggers.
  std::optional<RaycastHit> Raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance,
                                    bool includeTriggers = false);

  // Bodies in the Box2D world (static collider bodies included).
  int BodyCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  class ContactRecorder;

  struct PendingContact {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    glm::vec2 normal{0.0F};            // from a towards b
    glm::vec2 relativeVelocity{0.0F};  // a minus b
    std::array<glm::vec2, 2> points{};
    std::array<float, 2> separations{};
    int pointCount = 0;
  };

  void RecordContact(const PendingContact& contact);
  void DeliverContacts();
  void DeliverSide(std::size_t index, bool sideA);

  void Register(Collider& collider);
  void Register(Rigidbody& body);
  void AttachCollider(Collider& collider);
  // Removes the shape; `keepBody` keeps an own static body disabled for re-enabling.
  void DetachCollider(Collider& collider, bool keepBody);
  void ReleaseCollider(Collider& collider);
  void BuildFixture(Collider& collider, b2Body& body);
  void RebuildFixture(Collider& collider);
  void CreateBody(Rigidbody& body);
  void ReleaseBody(Rigidbody& body);
  void AdoptColliders(Rigidbody& body);
  void ApplyMass(Rigidbody& body);
  void Forget(Collider& collider);
  void EnableBody(Rigidbody& body);
  static Rigidbody* OwnerOf(const Collider& collider);

  void Sync(float sweepStep);
  void SyncBody(Rigidbody& body, float sweepStep);
  void SyncCollider(Collider& collider);
  void EndSweeps();
  void WriteBack();

  Log& m_log;
  std::unique_ptr<b2World> m_world;
  std::unique_ptr<ContactRecorder> m_recorder;
  std::vector<Rigidbody*> m_bodies;
  std::vector<Collider*> m_colliders;
  std::vector<Collider*> m_orphans;
  std::vector<PendingContact> m_pending;
  bool m_interpolate = false;
  struct MovedForDrawing {
    Transform* transform;
    Transform::SavedPose pose;
  };
  std::vector<MovedForDrawing> m_movedForDrawing;
};

}  // namespace engine
