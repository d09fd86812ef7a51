/*
 * Checks how a rigid body turns forces, impulses, explosions, gravity, drag and contacts into
 * velocity and position. A test puts bodies in the fixture's scene, pushes them, runs a fixed
 * number of steps and compares the result with values worked out by hand. The expected numbers
 * assume a step of 0.02 s, so Steps(50) is one second. Table-driven tests reuse one scene: each
 * pass destroys what it made and runs a step before the next pass puts its body at the same spot.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::ForceMode;
using physics_test::ContactJournal;

class RigidbodyTest : public physics_test::PhysicsFixture {
 protected:
  // A resting ball of radius 0.5 without gravity; its mass is set after its shape exists.
  engine::Rigidbody& Resting(std::string name, glm::vec2 position, float mass = 1.0F) {
    auto& body = BodyOf(Ball(std::move(name), position, {0.0F, 0.0F}));
    // The torque cases expect an inertia worked out from this mass, so it decides the spin as well
    // as the speed.
    body.SetMass(mass);
    return body;
  }
};

// One push and its result: angular selects AddTorque and the spin, otherwise AddForce along x and
// the x velocity. The quantity not selected must stay at zero.
struct PushCase {
  const char* name;
  ForceMode mode;
  bool angular;
  float expected;  // velocity (or spin) after one step, for a push of 4 on mass 2
};

// Force acts over the step, Impulse at once: 4 on mass 2 gives 0.04 or 2. The modes that ignore
// mass give 0.08 and 4. For torque the inertia replaces the mass: 4 / 0.25 is 16, or 0.32 over one
// step.
TEST_F(RigidbodyTest, ForcesAndImpulsesFollowTheirMode) {
  // The circle's inertia about its centre is m r^2 / 2 = 0.25.
  const std::vector<PushCase> cases = {
      {"force over one step", ForceMode::Force, false, 4.0F / 2.0F * 0.02F},
      {"acceleration ignores mass", ForceMode::Acceleration, false, 4.0F * 0.02F},
      {"impulse at the centre", ForceMode::Impulse, false, 4.0F / 2.0F},
      {"velocity change ignores mass", ForceMode::VelocityChange, false, 4.0F},
      {"torque over one step", ForceMode::Force, true, 4.0F / 0.25F * 0.02F},
      {"angular impulse", ForceMode::Impulse, true, 4.0F / 0.25F},
  };
  for (const auto& c : cases) {
    auto& body = Resting(c.name, {0.0F, 0.0F}, 2.0F);
    if (c.angular) {
      body.AddTorque(4.0F, c.mode);
    } else {
      body.AddForce({4.0F, 0.0F, 0.0F}, c.mode);
    }
    Steps(1);
    if (c.angular) {
      EXPECT_NEAR(body.AngularVelocity(), c.expected, 1e-4F) << c.name;
      EXPECT_NEAR(glm::length(body.Velocity()), 0.0F, 1e-6F)
          << c.name << ": a push at the centre does not move";
    } else {
      EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4F) << c.name;
      EXPECT_NEAR(body.AngularVelocity(), 0.0F, 1e-6F) << c.name << ": a push at the centre does not spin";
    }
    // A ball left at the origin would overlap the next case's ball, and their contact could
    // disturb the velocities being measured.
    scene->Destroy(body.GetGameObject());
    Steps(1);
  }
}

// The bodies share one world but must not touch. Neighbours on the x axis are 2 apart with radius
// 0.5, and the kinematic ball's top rises to 1.5 while the dragged ball passes with its lower edge
// at 2.5.
TEST_F(RigidbodyTest, GravityDragAndBodyTypes) {
  world->SetGravity({0.0F, -9.81F});
  auto& falling = Resting("falling", {-4.0F, 0.0F});
  falling.SetUseGravity(true);
  auto& floating = Resting("floating", {-2.0F, 0.0F});
  auto& dragged = BodyOf(Ball("dragged", {0.0F, 3.0F}, {10.0F, 0.0F}));
  dragged.SetDrag(1.0F);
  auto& kinematic = BodyOf(Ball("kinematic", {2.0F, 0.0F}, {0.0F, 0.0F}));
  kinematic.SetKinematic(true);
  kinematic.SetUseGravity(true);
  kinematic.SetVelocity({0.0F, 1.0F, 0.0F});
  kinematic.AddForce({100.0F, 0.0F, 0.0F}, ForceMode::Impulse);
  auto& fixed = BodyOf(Ball("fixed", {4.0F, 0.0F}, {0.0F, 0.0F}));
  // The type is set first, so the velocity is given to a body that is already static and must read
  // back as zero.
  fixed.SetType(engine::BodyType::Static);
  fixed.SetVelocity({5.0F, 0.0F, 0.0F});

  Steps(50);
  EXPECT_NEAR(falling.Velocity().y, -9.81F, 1e-3F);
  // Velocity is updated before position, so step k moves the body by g x 0.02 x 0.02 x k. The sum
  // of 1 to 50 is 1275, which gives 0.51 g instead of the exact 0.5 g.
  EXPECT_NEAR(XY(falling.GetGameObject()).y, -0.5F * 9.81F * 1.02F, 0.01F)
      << "semi-implicit Euler over 50 steps";
  EXPECT_EQ(XY(floating.GetGameObject()), glm::vec2(-2.0F, 0.0F)) << "gravity off";
  // Damping divides the speed by 1 + drag x step every step.
  EXPECT_NEAR(dragged.Velocity().x, 10.0F * std::pow(1.0F / 1.02F, 50.0F), 1e-3F);
  EXPECT_NEAR(XY(kinematic.GetGameObject()).x, 2.0F, 1e-6F) << "kinematic bodies ignore forces and gravity";
  EXPECT_NEAR(XY(kinematic.GetGameObject()).y, 1.0F, 1e-4F) << "and move at their velocity";
  EXPECT_EQ(XY(fixed.GetGameObject()), glm::vec2(4.0F, 0.0F)) << "static bodies do not move";
  EXPECT_EQ(fixed.Velocity(), glm::vec3(0.0F));
}

TEST_F(RigidbodyTest, ABodyWithoutCollidersMovesWithTheMassItWasGiven) {
  world->SetGravity({0.0F, -9.81F});
  // With no collider there is no shape to derive a mass from, so the 0.5 set below must be what
  // divides the impulse. Gravity is not switched on here: the test relies on a new Rigidbody
  // having it.
  auto& body = scene->CreateObject("shapeless").AddComponent<engine::Rigidbody>();
  body.SetMass(0.5F);
  body.AddForce({1.0F, 0.0F, 0.0F}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(body.Velocity().x, 2.0F, 1e-4F) << "an impulse of 1 on half a kilogram";
  EXPECT_NEAR(body.Velocity().y, -9.81F * 0.02F, 1e-4F) << "and gravity pulls it";
}

TEST_F(RigidbodyTest, KinematicBodyPushesWhatIsInItsWay) {
  auto& paddle = scene->CreateObject("paddle");
  paddle.SetTag("Stone");
  auto& body = paddle.AddComponent<engine::Rigidbody>();
  body.SetKinematic(true);
  paddle.AddComponent<engine::BoxCollider>().SetSize({0.5F, 4.0F, 1.0F});
  // The surfaces meet when the paddle's centre is at 2 - 0.5 - 0.25 = 1.25, between steps 12 and
  // 13. The ball then outruns the paddle, so a single contact is expected over all 20 steps.
  auto& ball = Ball("ball", {2.0F, 0.0F}, {0.0F, 0.0F});
  auto& journal = ball.AddComponent<ContactJournal>();
  // Moved by its transform 0.1 a step: it sweeps at 5 units/s and knocks the ball away.
  for (int i = 0; i < 20; ++i) {
    paddle.GetTransform().SetPosition({0.1F * static_cast<float>(i + 1), 0.0F, 0.0F});
    Steps(1);
  }
  EXPECT_EQ(journal.Count("paddle"), 1);
  EXPECT_NEAR(BodyOf(ball).Velocity().x, 10.0F, 0.5F) << "an elastic ball leaves at twice the paddle's speed";
  EXPECT_NEAR(XY(paddle).x, 2.0F, 1e-4F);
  EXPECT_EQ(body.Velocity(), glm::vec3(0.0F)) << "the sweep's velocity is not left behind";
}

struct BounceCase {
  float ball;
  float wall;
  float expectedSpeed;
};

// The expected speed is 10 times the larger bounciness: 0 and 0.8 give 8, where an average would
// give 4 and a product 0.
TEST_F(RigidbodyTest, BouncinessComesFromTheCollidersAndTheLargerWins) {
  const std::vector<BounceCase> cases = {
      {1.0F, 0.0F, 10.0F}, {0.5F, 0.0F, 5.0F}, {0.0F, 0.8F, 8.0F}, {0.0F, 0.0F, 0.0F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball << ", wall " << c.wall);
    auto& wall = Wall("wall", {3.0F, 0.0F}, {1.0F, 4.0F});
    wall.GetComponent<engine::BoxCollider>()->SetMaterial({.bounciness = c.wall, .friction = 0.0F});
    auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
    ball.GetComponent<engine::SphereCollider>()->SetMaterial({.bounciness = c.ball, .friction = 0.0F});
    Steps(25);
    EXPECT_NEAR(BodyOf(ball).Velocity().x, -c.expectedSpeed, 0.01F);
    scene->Destroy(wall);
    scene->Destroy(ball);
    Steps(1);
  }
}

struct BlastCase {
  const char* name;
  glm::vec2 centre;
  float radius;
  float upwardsModifier;
  glm::vec2 expected;  // velocity of the body at (1, 0) after a blast of 10, as an impulse
};

// The distance runs to the body's centre: 1 of radius 4 leaves 10 x (1 - 1/4) = 7.5. An upwards
// modifier of 1 acts as if the blast sat 1 lower, so the push points along (1, 1) and each axis
// gets 7.07.
TEST_F(RigidbodyTest, ExplosionPushesAwayFromItsCentreAndFallsOff) {
  const float diagonal = 10.0F / std::sqrt(2.0F);
  const std::vector<BlastCase> cases = {
      {"no radius: full force at any distance", {-9.0F, 0.0F}, 0.0F, 0.0F, {10.0F, 0.0F}},
      {"linear fall-off inside the radius", {0.0F, 0.0F}, 4.0F, 0.0F, {7.5F, 0.0F}},
      {"nothing at the radius", {0.0F, 0.0F}, 1.0F, 0.0F, {0.0F, 0.0F}},
      {"nothing beyond it", {-3.0F, 0.0F}, 2.0F, 0.0F, {0.0F, 0.0F}},
      {"the upwards modifier lifts", {0.0F, 0.0F}, 0.0F, 1.0F, {diagonal, diagonal}},
      {"a blast at the body's centre throws it up", {1.0F, 0.0F}, 0.0F, 0.0F, {0.0F, 10.0F}},
  };
  for (const auto& c : cases) {
    auto& body = Resting(c.name, {1.0F, 0.0F});
    // No step runs before the checks, because an impulse must show in the velocity at once. The
    // mass is 1, so an impulse of 10 is also a velocity change of 10.
    body.AddExplosionForce(10.0F, {c.centre, 0.0F}, c.radius, c.upwardsModifier, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().x, c.expected.x, 1e-4F) << c.name;
    EXPECT_NEAR(body.Velocity().y, c.expected.y, 1e-4F) << c.name;
    scene->Destroy(body.GetGameObject());
    Steps(1);
  }
  auto& kinematic = Resting("kinematic", {1.0F, 0.0F});
  kinematic.SetKinematic(true);
  kinematic.AddExplosionForce(10.0F, {0.0F, 0.0F, 0.0F}, 0.0F, 0.0F, ForceMode::Impulse);
  EXPECT_EQ(kinematic.Velocity(), glm::vec3(0.0F));
  kinematic.AddExplosionForce(NAN, {0.0F, 0.0F, 0.0F}, 0.0F);
  EXPECT_TRUE(log.Contains("explosion"));
}

// A box's lid resting on its lower half under gravity, blown open from the seam between them:
// the halves fly apart, then fall.
TEST_F(RigidbodyTest, ExplosionBurstsTwoTouchingBodiesApart) {
  world->SetGravity({0.0F, -9.81F});
  // The return type must be spelled out: a deduced one would drop the reference and return the
  // Rigidbody by value.
  const auto half = [&](std::string name, float y) -> engine::Rigidbody& {
    auto& object = scene->CreateObject(std::move(name));
    object.GetTransform().SetPosition({0.0F, y, 0.0F});
    auto& body = object.AddComponent<engine::Rigidbody>();
    object.AddComponent<engine::BoxCollider>().SetSize({2.0F, 1.0F, 1.0F});
    body.SetMass(0.2F);
    return body;
  };
  auto& lid = half("lid", 0.5F);
  auto& lower = half("lower", -0.5F);
  const glm::vec3 seam(0.3F, 0.0F, 0.0F);
  // The default mode acts over the step: 33 x 0.02 / 0.2 is a speed of 3.3. From the seam to the
  // lid's centre is (-0.3, 0.5), so about 2.83 of it points up, and one step of gravity leaves
  // about 2.63.
  for (engine::Rigidbody* body : {&lid, &lower}) body->AddExplosionForce(33.0F, seam, 0.0F);
  Steps(1);
  EXPECT_GT(lid.Velocity().y, 2.0F);
  EXPECT_LT(lid.Velocity().x, 0.0F) << "away from the blast's side";
  EXPECT_LT(lower.Velocity().y, -2.0F);
  Steps(10);
  // The centres start 1 apart and separate at about 5.66 units/s, so 11 steps of 0.02 bring them
  // to about 2.24. Gravity pulls both alike and does not change the gap.
  EXPECT_GT(XY(lid.GetGameObject()).y - XY(lower.GetGameObject()).y, 2.0F) << "apart";
  Steps(30);
  EXPECT_LT(lid.Velocity().y, 0.0F) << "and falling";
}

}  // namespace
