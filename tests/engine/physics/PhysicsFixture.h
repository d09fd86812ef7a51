/*
 * Provides the parts that physics tests are built from: a component that records contacts, two
 * components that keep balls moving, and a fixture whose scene holds a physics world. A test
 * places walls and balls, adds the components it needs, advances the scene step by step and then
 * reads positions, velocities and journals. The scene owns the objects and the world, while the
 * fixture and the tests hold plain pointers and references, which end with the object or the world
 * they refer to.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/SceneFixture.h"

namespace physics_test {

// Every contact and trigger event one object received, in order.
class ContactJournal : public engine::Component {
 public:
  // Tag and name are copies, so an entry can still be read after the other object is destroyed.
  // The two pointers are not, and may be followed only while their components live.
  struct Entry {
    std::string otherTag;
    std::string otherName;
    bool trigger = false;
    glm::vec3 normal{0.0F};
    glm::vec3 relativeVelocity{0.0F};
    int contactCount = 0;
    // Null in a trigger entry.
    engine::Collider* thisCollider = nullptr;
    // Null when the other side has no Rigidbody.
    engine::Rigidbody* otherBody = nullptr;
  };

  void OnCollisionEnter(const engine::Collision& collision) override {
    entries.push_back({collision.gameObject->Tag(), collision.gameObject->Name(), false, collision.normal,
                       collision.relativeVelocity, collision.contactCount, collision.thisCollider,
                       collision.rigidbody});
    // Runs after the entry is stored, so a hook that hides or destroys the other side does not
    // lose the record.
    if (onCollision) onCollision(collision);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back({other.GetGameObject().Tag(),
                       other.GetGameObject().Name(),
                       true,
                       {},
                       {},
                       0,
                       nullptr,
                       other.AttachedRigidbody()});
    if (onTrigger) onTrigger(other);
  }

  // Counts collisions and triggers alike.
  int Count(std::string_view otherName) const {
    int n = 0;
    for (const auto& e : entries) n += e.otherName == otherName ? 1 : 0;
    return n;
  }

  std::vector<Entry> entries;
  std::function<void(const engine::Collision&)> onCollision;
  std::function<void(engine::Collider&)> onTrigger;
};

// Keeps its body at one speed, as the game's balls do.
class ConstantSpeed : public engine::Component {
 public:
  explicit ConstantSpeed(float speed) : m_speed(speed) {}
  // Rescales the velocity and keeps its direction: at speed 20, (3, 4, 0) has length 5 and becomes
  // (12, 16, 0). A body at rest has no direction and is left alone, which also avoids dividing by
  // zero. The object needs a Rigidbody, as the pointer is not checked.
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    const glm::vec3 v = body->Velocity();
    const float length = glm::length(v);
    if (length > 0.0F) body->SetVelocity(v * (m_speed / length));
  }

 private:
  float m_speed;
};

// Moves like the game's field balls: constant speed, a random whole-number direction at the
// start and whenever it stalls, and a random up-and-right kick after six "Stone" contacts in a
// row, which ends loops between walls.
class FieldBall : public engine::Component {
 public:
  // The generator is kept by reference and has to outlive the component.
  FieldBall(float speed, platform::Random& random) : m_speed(speed), m_random(random) {}
  void Start() override {
    auto* body = GetComponent<engine::Rigidbody>();
    body->AddTorque(static_cast<float>(m_random.Range(-10, 10)), engine::ForceMode::Impulse);
    // The draw is not a unit vector, so the first velocity can be far above the speed until
    // FixedUpdate rescales it: a draw of (3, -4) at speed 20 gives (60, -80), then (12, -16).
    body->SetVelocity(m_speed * Draw(-10, 10));
  }
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    const glm::vec3 v = body->Velocity();
    const float length = glm::length(v);
    // A draw can be (0, 0); the ball then stays at rest and draws again in the next step.
    body->SetVelocity(length > 0.0F ? v * (m_speed / length) : m_speed * Draw(-10, 10));
  }
  void OnCollisionEnter(const engine::Collision& collision) override {
    if (collision.gameObject->CompareTag("Ground")) m_stoneBounces = 0;
    // The counter goes up only for "Stone", as the test before it short-circuits. A "Ground"
    // contact restarts the row, and other contacts, such as ball against ball, neither add to it
    // nor break it.
    if (!collision.gameObject->CompareTag("Stone") || ++m_stoneBounces < 6) return;
    m_stoneBounces = 0;
    ++kicks;
    // Sets a velocity of 0 to 24 on each axis; the next FixedUpdate brings it back to the ball's
    // speed.
    GetComponent<engine::Rigidbody>()->SetVelocity(Draw(0, 25));
  }

  int kicks = 0;

 private:
  // Braces fix the order of evaluation, so x is drawn before y and a seeded run repeats.
  glm::vec3 Draw(int from, int toExclusive) {
    return {static_cast<float>(m_random.Range(from, toExclusive)),
            static_cast<float>(m_random.Range(from, toExclusive)), 0.0F};
  }

  float m_speed;
  platform::Random& m_random;
  int m_stoneBounces = 0;
};

// A scene with a PhysicsWorld (no gravity unless a test sets it); frames of one physics step.
class PhysicsFixture : public testing_support::SceneFixture {
 protected:
  static constexpr double kStep = 0.02;

  PhysicsFixture() {
    world = &scene->AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F)));
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(kStep);
  }

  // Has no Rigidbody and is therefore static. The default tag is the one that FieldBall counts.
  engine::GameObject& Wall(std::string name, glm::vec2 centre, glm::vec2 size, std::string tag = "Stone") {
    auto& wall = scene->CreateObject(std::move(name));
    wall.SetTag(std::move(tag));
    wall.GetTransform().SetPosition({centre, 0.0F});
    wall.AddComponent<engine::BoxCollider>().SetSize({size, 1.0F});
    return wall;
  }

  // A frictionless, perfectly elastic dynamic ball without gravity.
  engine::GameObject& Ball(std::string name, glm::vec2 position, glm::vec2 velocity, float radius = 0.5F,
                           std::string tag = "Ball") {
    auto& ball = scene->CreateObject(std::move(name));
    ball.SetTag(std::move(tag));
    ball.GetTransform().SetPosition({position, 0.0F});
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0F);
    auto& collider = ball.AddComponent<engine::SphereCollider>();
    collider.SetRadius(radius);
    collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
    body.SetVelocity({velocity, 0.0F});
    return ball;
  }

  static glm::vec2 XY(const engine::GameObject& object) {
    return glm::vec2(object.GetTransform().Position());
  }
  // The object must have a Rigidbody.
  static engine::Rigidbody& BodyOf(engine::GameObject& object) {
    return *object.GetComponent<engine::Rigidbody>();
  }

  // Owned by the scene. A test that replaces the service has to assign this again.
  engine::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
