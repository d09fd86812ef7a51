/*
 * Checks the physics world through the scene, as game code sees it: long runs that look for balls
 * escaping their walls, short runs with exact contact events, overlap and ray queries, and what
 * happens when objects are moved, hidden, destroyed or made in the middle of play. A test builds
 * its objects, advances whole steps of 0.02 s and compares the outcome with positions worked out
 * by hand. Destroyed objects leave only at the end of a frame, so tests run a step after Destroy
 * before they look again.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace {

using physics_test::ConstantSpeed;
using physics_test::ContactJournal;

class PhysicsWorldTest : public physics_test::PhysicsFixture {};

// The brick field is about 10 x 16 units; walls one unit thick stand just outside it.
constexpr float kHalfWidth = 5.0F;
// Both constants give the inner faces of the walls, so the wall centres lie half a unit further
// out: the left wall is centred on -5.5 and spans -6 to -5.
constexpr float kHalfHeight = 8.0F;

TEST_F(PhysicsWorldTest, TwentyFiveFastBallsStayInsideWalledBoxForTenMinutes) {
  // The extra 2 units of length cover the corners, where a gap would let a ball out.
  Wall("left", {-kHalfWidth - 0.5F, 0.0F}, {1.0F, 2.0F * kHalfHeight + 2.0F});
  Wall("right", {kHalfWidth + 0.5F, 0.0F}, {1.0F, 2.0F * kHalfHeight + 2.0F});
  Wall("bottom", {0.0F, -kHalfHeight - 0.5F}, {2.0F * kHalfWidth + 2.0F, 1.0F});
  Wall("top", {0.0F, kHalfHeight + 0.5F}, {2.0F * kHalfWidth + 2.0F, 1.0F});
  std::vector<engine::GameObject*> balls;
  for (int i = 0; i < 25; ++i) {
    const float speed = 20.0F + static_cast<float>(i % 11);  // 20 to 30 units per second
    const float angle = random->Range(0.0F, 6.2831853F);
    const int row = i / 5;
    // A grid of five by five, with x from -4 to 4 and y from -6 to 6. The balls start at least 2
    // units apart and have radius 0.5, so none overlap at the start.
    const glm::vec2 position{-4.0F + 2.0F * static_cast<float>(i % 5),
                             -6.0F + 3.0F * static_cast<float>(row)};
    auto& ball =
        Ball("ball" + std::to_string(i), position, speed * glm::vec2(std::cos(angle), std::sin(angle)));
    // Collisions between balls pass speed from one to the other; this brings each back to its own,
    // so that the run stays as fast at the end as at the start.
    ball.AddComponent<ConstantSpeed>(speed);
    balls.push_back(&ball);
  }
  // Ball 0 has i % 11 = 0 and so speed 20, which the last check relies on.
  auto& journal = balls[0]->AddComponent<ContactJournal>();

  constexpr float kRadius = 0.5F;
  constexpr float kSlack = 0.05F;  // Box2D lets shapes overlap by a few millimetres
  float worstX = 0.0F;
  float worstY = 0.0F;
  // 30000 steps of 0.02 s are 600 s.
  for (int step = 0; step < 30000; ++step) {
    scene->Frame(kStep);
    for (const engine::GameObject* ball : balls) {
      const glm::vec2 p = XY(*ball);
      worstX = std::max(worstX, std::abs(p.x));
      worstY = std::max(worstY, std::abs(p.y));
    }
    // The limit for a centre is 5 - 0.5 + 0.05 = 4.55 sideways and 7.55 lengthways. It is asserted
    // in every step, so that the message names the step in which a ball first got out.
    ASSERT_LE(worstX, kHalfWidth - kRadius + kSlack) << "a ball went through a side wall at step " << step;
    ASSERT_LE(worstY, kHalfHeight - kRadius + kSlack) << "a ball went through an end wall at step " << step;
  }
  // Without the checks from here on, balls that never moved would pass as well.
  EXPECT_GT(worstX, kHalfWidth - kRadius - 0.1F) << "the balls should have reached the walls";
  EXPECT_GT(journal.Count("left") + journal.Count("right") + journal.Count("top") + journal.Count("bottom"),
            100);
  EXPECT_NEAR(glm::length(BodyOf(*balls[0]).Velocity()), 20.0F, 1.0e-3F);
}

// The main mode's field: "Stone" walls around x -8.25..8.25, y -3..10.5, ten sphere bricks, and
// 25 balls at speed 20 all spawned on one point, as a fresh purchase of every ball type does.
// Three simulated minutes; the box test above runs ten.
TEST_F(PhysicsWorldTest, FieldBallsStayAmongTheBricks) {
  constexpr float kLeft = -8.25F;
  constexpr float kRight = 8.25F;
  constexpr float kBottom = -3.0F;
  constexpr float kTop = 10.5F;
  constexpr float kThickness = 0.5F;
  constexpr float kRadius = 0.3F;
  // 16.5 + 1 = 17.5, so the end walls reach over the ends of the side walls and close the corners.
  const float width = kRight - kLeft + 2.0F * kThickness;
  const float height = kTop - kBottom + 2.0F * kThickness;
  // 3.75 is the middle between the bottom at -3 and the top at 10.5.
  Wall("left", {kLeft - 0.5F * kThickness, 3.75F}, {kThickness, height});
  Wall("right", {kRight + 0.5F * kThickness, 3.75F}, {kThickness, height});
  Wall("bottom", {0.0F, kBottom - 0.5F * kThickness}, {width, kThickness});
  Wall("top", {0.0F, kTop + 0.5F * kThickness}, {width, kThickness});
  std::vector<engine::GameObject*> bricks;
  for (int i = 0; i < 10; ++i) {
    auto& brick = scene->CreateObject("brick" + std::to_string(i));
    brick.SetTag("Ground");
    // Two rows of five, with x from -6 to 6 and y at 1 and 7.5. The nearest brick centre is 2.5
    // units from the spawn point at (0, 3.5), so no ball starts inside a brick.
    brick.GetTransform().SetPosition({-6.0F + 3.0F * static_cast<float>(i % 5), i < 5 ? 1.0F : 7.5F, 0.0F});
    brick.AddComponent<engine::SphereCollider>().SetRadius(0.9F);
    bricks.push_back(&brick);
  }
  // Brick 2 stands at (0, 1), straight below the spawn point.
  auto& brickJournal = bricks[2]->AddComponent<ContactJournal>();
  std::vector<engine::GameObject*> balls;
  std::vector<physics_test::FieldBall*> movers;
  for (int i = 0; i < 25; ++i) {
    // All the balls overlap completely here, so the solver has to push them apart without pushing
    // any through a wall or a brick.
    auto& ball = Ball("ball" + std::to_string(i), {0.0F, 3.5F}, {0.0F, 0.0F}, kRadius);
    BodyOf(ball).AddForce(
        {static_cast<float>(random->Range(-5, 5)), static_cast<float>(random->Range(-5, 5)), 0.0F},
        engine::ForceMode::Impulse);
    movers.push_back(&ball.AddComponent<physics_test::FieldBall>(20.0F, *random));
    balls.push_back(&ball);
  }

  constexpr float kSlack = 0.05F;
  // The least squared distance between the centres of a ball and a brick: 1.15 squared, or 1.3225.
  // Comparing squares spares a square root in the inner loop.
  constexpr float kClear = (0.9F + kRadius - kSlack) * (0.9F + kRadius - kSlack);
  std::vector<glm::vec2> brickCentres;
  brickCentres.reserve(bricks.size());
  // Read once, as the bricks have no Rigidbody and nothing moves them.
  for (const engine::GameObject* brick : bricks) brickCentres.push_back(XY(*brick));
  // Plain comparisons: this runs 225 000 times.
  for (int step = 0; step < 9000; ++step) {
    scene->Frame(kStep);
    for (const engine::GameObject* ball : balls) {
      const glm::vec3 p = ball->GetTransform().Position();
      // With radius and slack, x has to stay within -8 and 8, and y within -2.75 and 10.25.
      if (p.x < kLeft + kRadius - kSlack || p.x > kRight - kRadius + kSlack ||
          p.y < kBottom + kRadius - kSlack || p.y > kTop - kRadius + kSlack) {
        FAIL() << ball->Name() << " left the field at (" << p.x << ", " << p.y << ") at step " << step;
      }
      for (std::size_t i = 0; i < brickCentres.size(); ++i) {
        const float dx = p.x - brickCentres[i].x;
        const float dy = p.y - brickCentres[i].y;
        if (dx * dx + dy * dy < kClear) {
          FAIL() << ball->Name() << " is inside brick" << i << " at step " << step;
        }
      }
    }
  }
  EXPECT_GT(brickJournal.entries.size(), 20U) << "the balls reach the bricks";
  int kicks = 0;
  for (const auto* mover : movers) kicks += mover->kicks;
  // The bricks are tagged "Ground" and reset the count, so a kick proves six wall contacts with no
  // brick between them.
  EXPECT_GT(kicks, 0) << "the wall-loop kick was exercised";
}

struct ThinWallCase {
  float radius;
  float wallThickness;
};

// One ball at speed 20 (0.4 units a step) re-aimed at random every second, against walls thinner
// than that step and balls smaller than it: collision with static walls is continuous.
TEST_F(PhysicsWorldTest, ConstantSpeedBallNeverTunnelsThroughThinWalls) {
  // In the last case ball and wall together are 0.2 + 0.02 = 0.22 units thick, less than the 0.4
  // units of one step: checked only at the ends of steps, the ball could be wholly on one side and
  // then wholly on the other.
  const std::vector<ThinWallCase> cases = {{0.5F, 1.0F}, {0.25F, 0.1F}, {0.1F, 0.02F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", walls " << c.wallThickness);
    // The inner faces lie at 3 units from the centre whatever the thickness, so one limit serves
    // all the cases. A length of 8 closes the corners.
    std::vector<engine::GameObject*> objects = {
        &Wall("left", {-3.0F - 0.5F * c.wallThickness, 0.0F}, {c.wallThickness, 8.0F}),
        &Wall("right", {3.0F + 0.5F * c.wallThickness, 0.0F}, {c.wallThickness, 8.0F}),
        &Wall("bottom", {0.0F, -3.0F - 0.5F * c.wallThickness}, {8.0F, c.wallThickness}),
        &Wall("top", {0.0F, 3.0F + 0.5F * c.wallThickness}, {8.0F, c.wallThickness})};
    auto& ball = Ball("ball", {0.0F, 0.0F}, {20.0F, 0.0F}, c.radius);
    ball.AddComponent<ConstantSpeed>(20.0F);
    objects.push_back(&ball);
    auto& journal = ball.AddComponent<ContactJournal>();
    float worst = 0.0F;
    for (int step = 0; step < 30000; ++step) {
      // Also true at step 0, before the first frame, so the velocity given to Ball is replaced at
      // once.
      if (step % 50 == 0) {
        const float angle = random->Range(0.0F, 6.2831853F);
        BodyOf(ball).SetVelocity({20.0F * std::cos(angle), 20.0F * std::sin(angle), 0.0F});
      }
      scene->Frame(kStep);
      const glm::vec2 p = glm::abs(XY(ball));
      worst = std::max({worst, p.x, p.y});
      // In the last case this is 3 - 0.1 + 0.02 = 2.92.
      ASSERT_LE(worst, 3.0F - c.radius + 0.02F) << "through a wall at step " << step;
    }
    EXPECT_GT(journal.entries.size(), 1000U);
    // The next case builds its box in the same place. The step after this lets the old walls and
    // ball leave the world first.
    for (engine::GameObject* object : objects) scene->Destroy(*object);
    Steps(1);
  }
}

TEST_F(PhysicsWorldTest, ContactEventsArriveOncePerContactOnBothSides) {
  auto& right = Wall("right", {3.0F, 0.0F}, {1.0F, 4.0F});
  auto& left = Wall("left", {-3.0F, 0.0F}, {1.0F, 4.0F});
  auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
  auto& ballJournal = ball.AddComponent<ContactJournal>();
  auto& rightJournal = right.AddComponent<ContactJournal>();
  auto& leftJournal = left.AddComponent<ContactJournal>();

  Steps(25);  // 0.5 s: the ball meets the right wall at 0.2 s and is on its way back
  // The wall's face is at 2.5, so the ball touches it with its centre at x = 2. By 0.5 s it is
  // back at about x = -1, clear of both walls.
  ASSERT_EQ(ballJournal.entries.size(), 1U);
  // Refers into the vector, which grows again in the second run of steps, so it must not be used
  // after that.
  const auto& hit = ballJournal.entries[0];
  EXPECT_EQ(hit.otherTag, "Stone");
  EXPECT_EQ(hit.otherName, "right");
  EXPECT_FALSE(hit.trigger);
  EXPECT_EQ(hit.otherBody, nullptr) << "a wall without a Rigidbody is static";
  EXPECT_EQ(hit.thisCollider, ball.GetComponent<engine::SphereCollider>());
  EXPECT_NEAR(hit.normal.x, -1.0F, 1e-4F) << "the normal points towards the receiver";
  // The receiver's velocity less the other's, from before the bounce: 10 - 0 for the ball and 0 -
  // 10 for the wall.
  EXPECT_NEAR(hit.relativeVelocity.x, 10.0F, 1e-3F);
  EXPECT_GE(hit.contactCount, 1);
  ASSERT_EQ(rightJournal.entries.size(), 1U);
  EXPECT_EQ(rightJournal.entries[0].otherTag, "Ball");
  EXPECT_EQ(rightJournal.entries[0].otherBody, ball.GetComponent<engine::Rigidbody>());
  EXPECT_NEAR(rightJournal.entries[0].normal.x, 1.0F, 1e-4F);
  EXPECT_NEAR(rightJournal.entries[0].relativeVelocity.x, -10.0F, 1e-3F);
  EXPECT_TRUE(leftJournal.entries.empty());
  EXPECT_LT(BodyOf(ball).Velocity().x, -9.9F) << "bounciness 1 bounces back at full speed";

  Steps(15);  // to 0.8 s: the left wall at 0.6 s
  // The second contact adds one entry to the ball and one to the left wall, and the right wall's
  // count stays where it was.
  EXPECT_EQ(ballJournal.Count("left"), 1);
  EXPECT_EQ(ballJournal.Count("right"), 1);
  EXPECT_EQ(leftJournal.entries.size(), 1U);
  EXPECT_EQ(rightJournal.entries.size(), 1U);
}

TEST_F(PhysicsWorldTest, LastingContactIsReportedOnce) {
  // The fixture's world has no gravity, and this test needs it to press the box onto the ground.
  world->SetGravity({0.0F, -9.81F});
  auto& ground = Wall("ground", {0.0F, -1.0F}, {10.0F, 1.0F}, "Ground");
  auto& box = scene->CreateObject("box");
  // The ground's upper face is at -0.5 and the box has half a unit below its centre, so it falls
  // 0.2 units and rests at y = 0.
  box.GetTransform().SetPosition({0.0F, 0.2F, 0.0F});
  box.AddComponent<engine::Rigidbody>();
  box.AddComponent<engine::BoxCollider>();
  auto& boxJournal = box.AddComponent<ContactJournal>();
  auto& groundJournal = ground.AddComponent<ContactJournal>();
  // Three seconds, long enough for the box to settle and fall asleep. Contact lasts through nearly
  // all of it and must still give one entry on each side.
  Steps(150);
  EXPECT_NEAR(XY(box).y, 0.0F, 0.02F) << "resting on the ground";
  EXPECT_EQ(boxJournal.entries.size(), 1U);
  EXPECT_EQ(groundJournal.entries.size(), 1U);
  EXPECT_TRUE(BodyOf(box).IsSleeping());
  BodyOf(box).WakeUp();
  EXPECT_FALSE(BodyOf(box).IsSleeping());
}

TEST_F(PhysicsWorldTest, TriggersReportEntriesWithoutPushing) {
  // Has a collider and no Rigidbody, and so stands still as a static trigger.
  auto& gate = scene->CreateObject("gate");
  gate.SetTag("Trigger");
  gate.AddComponent<engine::BoxCollider>().SetTrigger(true);
  auto& gateJournal = gate.AddComponent<ContactJournal>();
  auto& ball = Ball("ball", {-3.0F, 0.0F}, {10.0F, 0.0F});
  auto& ballJournal = ball.AddComponent<ContactJournal>();

  Steps(50);
  // One second at speed 10 from x = -3. A push from the gate would have changed either the place
  // or the time.
  EXPECT_NEAR(XY(ball).x, 7.0F, 0.01F) << "the ball flew straight through";
  ASSERT_EQ(gateJournal.entries.size(), 1U);
  EXPECT_TRUE(gateJournal.entries[0].trigger);
  EXPECT_EQ(gateJournal.entries[0].otherTag, "Ball");
  ASSERT_EQ(ballJournal.entries.size(), 1U);
  EXPECT_TRUE(ballJournal.entries[0].trigger);
  EXPECT_EQ(ballJournal.entries[0].otherTag, "Trigger");

  // A collider without a Rigidbody moved into the trigger by its transform is seen too.
  auto& brick = Wall("brick", {0.0F, 5.0F}, {1.0F, 1.0F}, "Ground");
  // Lets the world take in the brick outside the gate first, so that the move below is an entry
  // and not a start inside.
  Steps(2);
  // Neither the brick nor the gate has a Rigidbody, so no dynamic body takes part in this contact.
  brick.GetTransform().SetPosition({0.0F, 0.2F, 0.0F});
  Steps(2);
  ASSERT_EQ(gateJournal.entries.size(), 2U);
  EXPECT_EQ(gateJournal.entries[1].otherTag, "Ground");
}

TEST_F(PhysicsWorldTest, ChildCollidersJoinTheirParentsBody) {
  auto& parent = scene->CreateObject("parent");
  parent.SetTag("Ball");
  auto& child = scene->CreateObject("child", &parent);
  child.GetTransform().SetLocalPosition({1.0F, 0.0F, 0.0F});
  auto& childCollider = child.AddComponent<engine::SphereCollider>();
  EXPECT_EQ(world->BodyCount(), 1) << "static until a Rigidbody appears above it";
  // Added after the child's collider on purpose: the collider already has a static body of its own
  // and has to change over to this one.
  auto& body = parent.AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  EXPECT_EQ(world->BodyCount(), 1) << "the child's static body gave way to the parent's";
  EXPECT_EQ(childCollider.AttachedRigidbody(), &body);
  auto& parentJournal = parent.AddComponent<ContactJournal>();
  auto& childJournal = child.AddComponent<ContactJournal>();
  auto& wall = Wall("wall", {4.0F, 0.0F}, {1.0F, 4.0F});
  body.SetVelocity({10.0F, 0.0F, 0.0F});

  Steps(20);
  // One contact is reported to both objects, so a handler on the parent and one on the child would
  // both run.
  EXPECT_EQ(parentJournal.Count("wall"), 1) << "the body's object hears about its children's contacts";
  EXPECT_EQ(childJournal.Count("wall"), 1);
  EXPECT_EQ(wall.GetComponent<ContactJournal>(), nullptr);
  // The default material does not bounce: the child's shape, one unit ahead of the body's
  // origin, stops it at the wall's face (3.5) less the radius.
  EXPECT_NEAR(body.Velocity().x, 0.0F, 1e-3F) << "the child's shape stopped the body";
  // 3.5 less the radius 0.5 less the child's offset 1 leaves the parent at x = 2.
  EXPECT_NEAR(XY(parent).x, 2.0F, 0.02F);
  EXPECT_NEAR(child.GetTransform().Position().x - XY(parent).x, 1.0F, 1e-4F);
}

struct OverlapCase {
  const char* name;
  bool box;  // else a circle of radius 0.5
  glm::vec2 position;
  // Turns the object about z, which matters only to the box.
  float angleDegrees;
  bool expected;
};

// The corner cases tell true shapes from bounding boxes. A circle at (1.4, 1.4) is 0.4 x 1.414 =
// 0.57 from the corner, more than its radius, although its bounding box overlaps the query; at
// (1.3, 1.3) the distance is 0.42 and it touches. The box at 1.6 reaches in to 1.1 when upright
// and, turned by 45 degrees, to 1.6 - 0.71 = 0.89, which is inside.
TEST_F(PhysicsWorldTest, OverlapBoxFindsExactlyTheTouchingColliders) {
  // Query: the box of half extents (1, 1) around the origin.
  const std::vector<OverlapCase> cases = {
      {"circle overlapping an edge", false, {1.4F, 0.0F}, 0.0F, true},
      {"circle just clear of an edge", false, {1.6F, 0.0F}, 0.0F, false},
      {"circle near a corner but clear of it", false, {1.4F, 1.4F}, 0.0F, false},
      {"circle touching a corner", false, {1.3F, 1.3F}, 0.0F, true},
      {"box overlapping", true, {1.4F, 0.5F}, 0.0F, true},
      {"box clear", true, {1.6F, 0.0F}, 0.0F, false},
      {"turned box reaching in with a corner", true, {1.6F, 0.0F}, 45.0F, true},
      {"circle inside", false, {0.0F, 0.0F}, 0.0F, true},
  };
  for (const auto& c : cases) {
    auto& object = scene->CreateObject(c.name);
    object.GetTransform().SetPosition({c.position, 0.0F});
    object.GetTransform().SetLocalEulerAngles({0.0F, 0.0F, c.angleDegrees});
    engine::Collider* collider = nullptr;
    if (c.box) {
      collider = &object.AddComponent<engine::BoxCollider>();
    } else {
      collider = &object.AddComponent<engine::SphereCollider>();
    }
    // Asked without a step since the object was made, so new colliders and their rotation must
    // count at once.
    const auto found = world->OverlapBox({0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 1.0F});
    // Counting the one collider also catches a query that lists it twice.
    EXPECT_EQ(std::count(found.begin(), found.end(), collider), c.expected ? 1 : 0) << c.name;
    // The cases overlap one another, so each object has to be gone before the next is made.
    scene->Destroy(object);
    Steps(1);
  }
}

TEST_F(PhysicsWorldTest, OverlapBoxSeesMovesTriggersAndHiddenColliders) {
  auto& brick = Wall("brick", {5.0F, 5.0F}, {1.0F, 1.0F}, "Ground");
  auto* collider = brick.GetComponent<engine::BoxCollider>();
  EXPECT_TRUE(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}).empty());
  // The brick now spans 0.5 to 1.5 in x and -1.5 to -0.5 in y, well inside the query.
  brick.GetTransform().SetPosition({1.0F, -1.0F, 0.0F});
  EXPECT_EQ(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}),
            std::vector<engine::Collider*>{collider})
      << "a moved transform is seen without waiting for a step";

  collider->SetTrigger(true);
  EXPECT_EQ(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}).size(), 1U);
  // The last argument leaves triggers out; by default they are found.
  EXPECT_TRUE(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}, false).empty());
  collider->SetTrigger(false);

  // Takes effect at once in both directions, as no step runs between the queries.
  collider->SetEnabled(false);
  EXPECT_TRUE(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}).empty()) << "a hidden brick";
  collider->SetEnabled(true);
  EXPECT_EQ(world->OverlapBox({0.0F, 0.0F, 0.0F}, {2.0F, 2.0F, 2.0F}).size(), 1U);

  // The brick's nearest corner is (0.5, -0.5), which is 0.71 from the centre and so within the
  // radius of 1. The circle in the next query is more than 3 units away from it.
  EXPECT_EQ(world->OverlapCircle({0.0F, 0.0F, 0.0F}, 1.0F).size(), 1U);
  EXPECT_TRUE(world->OverlapCircle({-2.0F, 2.0F, 0.0F}, 1.0F).empty());
}

TEST_F(PhysicsWorldTest, ScaleResizesShapes) {
  auto& object = scene->CreateObject("scaled");
  // A circle cannot follow an uneven scale, so the larger factor is used: 0.5 x 2 gives radius 1,
  // between the 0.9 and the 1.1 tested below.
  object.GetTransform().SetLocalScale({2.0F, 1.0F, 1.0F});
  auto& sphere = object.AddComponent<engine::SphereCollider>();
  EXPECT_TRUE(sphere.ContainsPoint({0.0F, 0.9F, 0.0F})) << "radius 0.5 scaled by the larger of x and y";
  EXPECT_FALSE(sphere.ContainsPoint({0.0F, 1.1F, 0.0F}));

  auto& boxObject = scene->CreateObject("box");
  // A box does follow each axis: half extents 0.5 x 2 = 1 and 0.5 x 0.5 = 0.25, so 0.9 along x is
  // inside and 0.3 along y is outside.
  boxObject.GetTransform().SetLocalScale({2.0F, 0.5F, 1.0F});
  auto& box = boxObject.AddComponent<engine::BoxCollider>();
  EXPECT_TRUE(box.ContainsPoint({0.9F, 0.0F, 0.0F}));
  EXPECT_FALSE(box.ContainsPoint({0.0F, 0.3F, 0.0F}));

  object.GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
  // No frame runs here, so the sync is asked for by hand. The radius is then 0.5 again and the
  // point at 0.9 lies outside.
  world->SyncTransforms();
  EXPECT_FALSE(sphere.ContainsPoint({0.0F, 0.9F, 0.0F})) << "rebuilt after the scale changed";
}

class RaycastTest : public physics_test::PhysicsFixture {
 protected:
  RaycastTest() {
    auto& cameraObject = scene->CreateObject("Main Camera");
    // The camera stands at negative z and the bricks near z = 0, so a forward ray runs towards
    // larger z.
    cameraObject.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->SetOrthographicSize(8.0F);
  }

  // Keeps the collider's default radius of 0.5, on which the edge checks below depend.
  engine::GameObject& Brick(std::string name, glm::vec3 position) {
    auto& brick = scene->CreateObject(std::move(name));
    brick.SetTag("Ground");
    brick.GetTransform().SetPosition(position);
    brick.AddComponent<engine::SphereCollider>();
    return brick;
  }

  // What a tap at a screen point hits: the ray leaves the point at the camera's depth.
  std::optional<engine::RaycastHit> CameraRay(glm::vec2 screen, float maxDistance = 1.0e6F) const {
    glm::vec3 eye = camera->ScreenToWorldPoint(screen);
    // Replaces whatever depth the conversion gave, so that hit distances and the maximum are
    // measured from the camera.
    eye.z = camera->GetTransform().Position().z;
    return world->RaycastForward(eye, maxDistance);
  }

  // Owned by its object in the scene.
  engine::Camera* camera = nullptr;
};

TEST_F(RaycastTest, RayThroughABricksScreenPositionHitsIt) {
  auto& brick = Brick("brick", {2.0F, 3.0F, 0.0F});
  const glm::vec2 screen = camera->WorldToScreenPoint({2.0F, 3.0F, 0.0F});
  const auto hit = CameraRay(screen, 100.0F);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &brick);
  EXPECT_TRUE(hit->gameObject->CompareTag("Ground"));
  EXPECT_EQ(hit->collider, brick.GetComponent<engine::SphereCollider>());
  EXPECT_NEAR(hit->point.x, 2.0F, 1e-4F);
  EXPECT_NEAR(hit->point.y, 3.0F, 1e-4F);
  // Measured from z = -10 to the brick's plane at z = 0. The colliders are flat, so the front of a
  // sphere, at 9.5, plays no part.
  EXPECT_NEAR(hit->distance, 10.0F, 1e-4F);

  // The view is 16 units over 960 pixels, centred on the camera: (2, 3) is 120 and 180 pixels
  // right of and above the middle of the 540 x 960 screen.
  const auto byPixel = CameraRay({390.0F, 660.0F});
  ASSERT_TRUE(byPixel.has_value());
  EXPECT_EQ(byPixel->gameObject, &brick);
  camera->GetTransform().SetPosition({2.0F, 3.0F, -10.0F});
  // The middle of the screen, which now looks at (2, 3).
  const auto centred = CameraRay({270.0F, 480.0F});
  ASSERT_TRUE(centred.has_value()) << "the ray follows the camera";
  EXPECT_EQ(centred->gameObject, &brick);
  // The screen point worked out at the top is used again below and is right only for this camera
  // position.
  camera->GetTransform().SetPosition({0.0F, 0.0F, -10.0F});

  // The brick's right edge is at 2 + 0.5 = 2.5, so 2.45 hits and 2.6 misses.
  const glm::vec2 edge = camera->WorldToScreenPoint({2.45F, 3.0F, 0.0F});
  EXPECT_TRUE(CameraRay(edge).has_value());
  const glm::vec2 beside = camera->WorldToScreenPoint({2.6F, 3.0F, 0.0F});
  EXPECT_FALSE(CameraRay(beside).has_value());
  // The brick is 10 units from the camera and the ray ends after 5.
  EXPECT_FALSE(CameraRay(screen, 5.0F).has_value()) << "beyond the ray's length";

  brick.GetComponent<engine::SphereCollider>()->SetEnabled(false);
  EXPECT_FALSE(CameraRay(screen).has_value()) << "a hidden brick cannot be tapped";
}

TEST_F(RaycastTest, SolidCollidersNearestTheCameraWin) {
  // Nearest to the camera of the three, yet it must lose to both solid bricks.
  auto& trigger = Brick("trigger", {0.0F, 0.0F, -1.0F});
  trigger.GetComponent<engine::SphereCollider>()->SetTrigger(true);
  auto& far = Brick("far", {0.0F, 0.0F, 1.0F});
  // Made after the far one and a little off the ray, so neither order of creation nor closeness to
  // the centre can explain why it wins; only depth can.
  auto& near = Brick("near", {0.1F, 0.0F, 0.5F});
  const glm::vec2 screen = camera->WorldToScreenPoint({0.0F, 0.0F, 0.0F});
  auto hit = CameraRay(screen);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &near);
  scene->Destroy(near);
  // Without this step the destroyed brick would still be in the world and be hit again.
  Steps(1);
  hit = CameraRay(screen);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &far);
  scene->Destroy(far);
  Steps(1);
  hit = CameraRay(screen);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &trigger) << "a trigger is hit when nothing solid is there";
}

TEST_F(RaycastTest, SegmentRayStopsAtTheFirstSolidCollider) {
  Brick("first", {0.0F, 3.0F, 0.0F});
  Brick("second", {3.0F, 3.0F, 0.0F});
  auto& gate = Brick("gate", {-2.0F, 3.0F, 0.0F});
  gate.GetComponent<engine::SphereCollider>()->SetTrigger(true);
  // The direction has length 2, but the distance expected below is 4.5, from -5 to the brick's
  // edge at -0.5. Distances are therefore in world units and not multiples of the direction.
  auto hit = world->Raycast(glm::vec2(-5.0F, 3.0F), glm::vec2(2.0F, 0.0F), 20.0F);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject->Name(), "first");
  EXPECT_NEAR(hit->point.x, -0.5F, 1e-4F);
  EXPECT_NEAR(hit->normal.x, -1.0F, 1e-4F);
  EXPECT_NEAR(hit->distance, 4.5F, 1e-4F);
  // The last argument lets triggers count, and the gate at x = -2 comes before the first brick.
  hit = world->Raycast(glm::vec2(-5.0F, 3.0F), glm::vec2(1.0F, 0.0F), 20.0F, true);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &gate);
  // This ray ends at x = -1, short of the first brick's edge at -0.5. It passes through the gate,
  // which does not count here.
  EXPECT_FALSE(world->Raycast(glm::vec2(-5.0F, 3.0F), glm::vec2(1.0F, 0.0F), 4.0F).has_value());
  // A direction of length zero cannot be aimed; the answer is no hit and a line in the log,
  // checked next.
  EXPECT_FALSE(world->Raycast(glm::vec2(-5.0F, 3.0F), glm::vec2(0.0F, 0.0F), 4.0F).has_value());
  EXPECT_TRUE(log.Contains("ray"));
}

TEST_F(PhysicsWorldTest, DeactivatedObjectsDoNotCollide) {
  auto& wall = Wall("wall", {3.0F, 0.0F}, {1.0F, 4.0F});
  auto& wallJournal = wall.AddComponent<ContactJournal>();
  wall.SetActive(false);
  auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
  Steps(50);
  // Ten units in one second, with the wall in between at 2.5 to 3.5.
  EXPECT_NEAR(XY(ball).x, 10.0F, 0.01F) << "the ball passed through the deactivated wall";
  EXPECT_TRUE(wallJournal.entries.empty());

  wall.SetActive(true);
  BodyOf(ball).SetVelocity({-10.0F, 0.0F, 0.0F});
  Steps(50);  // meets the wall's face (3.5) at x = 4 after 0.6 s, then 0.4 s back
  EXPECT_NEAR(XY(ball).x, 8.0F, 0.05F) << "stopped by the reactivated wall and sent back";
  EXPECT_EQ(wallJournal.entries.size(), 1U);

  // A deactivated ball is out of the world too, and comes back where its transform is.
  ball.SetActive(false);
  // Moved while inactive, so the world has to take the new place from the transform when the ball
  // returns.
  ball.GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
  Steps(10);
  EXPECT_TRUE(world->OverlapCircle({0.0F, 0.0F, 0.0F}, 0.1F).empty());
  ball.SetActive(true);
  // No step after the activation: the ball has to be back in the world at once.
  EXPECT_EQ(world->OverlapCircle({0.0F, 0.0F, 0.0F}, 0.1F).size(), 1U);
}

TEST_F(PhysicsWorldTest, DisabledColliderLetsBallsThrough) {
  auto& wall = Wall("wall", {3.0F, 0.0F}, {1.0F, 4.0F});
  // Only the collider is switched off; the object itself stays active.
  wall.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
  auto& journal = ball.AddComponent<ContactJournal>();
  Steps(50);
  EXPECT_NEAR(XY(ball).x, 10.0F, 0.01F);
  EXPECT_TRUE(journal.entries.empty());
}

TEST_F(PhysicsWorldTest, DestroyedObjectsLeaveTheWorldAtTheEndOfTheFrame) {
  auto& wall = Wall("wall", {3.0F, 0.0F}, {1.0F, 4.0F});
  auto& ball = Ball("ball", {0.0F, 0.0F}, {0.0F, 0.0F});
  auto& parent = scene->CreateObject("compound");
  parent.AddComponent<engine::Rigidbody>().SetUseGravity(false);
  auto& child = scene->CreateObject("part", &parent);
  child.GetTransform().SetLocalPosition({-3.0F, 0.0F, 0.0F});
  child.AddComponent<engine::BoxCollider>();
  // The wall, the ball and the compound. The part's collider belongs to its parent's body and adds
  // none.
  EXPECT_EQ(world->BodyCount(), 3);

  scene->Destroy(ball);
  EXPECT_EQ(world->BodyCount(), 3) << "destruction waits for the end of the frame";
  Steps(1);
  EXPECT_EQ(world->BodyCount(), 2);
  // Takes the child with it, so the part's collider has to leave along with the parent's body.
  scene->Destroy(parent);
  scene->Destroy(wall);
  Steps(1);
  EXPECT_EQ(world->BodyCount(), 0);
  EXPECT_TRUE(world->OverlapBox({0.0F, 0.0F, 0.0F}, {10.0F, 10.0F, 1.0F}).empty());
}

TEST_F(PhysicsWorldTest, CallbacksMayDestroyOrHideTheOtherSide) {
  // In each pair the ball's callback removes the brick before the brick's own callback is due. The
  // brick can stay silent only if the ball is told first, in whichever order the two shapes come,
  // and if the world looks at the brick again before telling it.
  auto& brick = Wall("brick", {3.0F, 0.0F}, {1.0F, 1.0F}, "Ground");
  auto& brickJournal = brick.AddComponent<ContactJournal>();
  auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
  auto& ballJournal = ball.AddComponent<ContactJournal>();
  auto& other = Ball("other", {0.0F, 2.0F}, {10.0F, 0.0F});
  auto& otherJournal = other.AddComponent<ContactJournal>();
  auto& target = Wall("target", {3.0F, 2.0F}, {1.0F, 1.0F}, "Ground");
  // The target's journal goes with it at the end of the frame: count what it hears out here.
  int targetHeard = 0;
  target.AddComponent<ContactJournal>().onCollision = [&](const engine::Collision&) { ++targetHeard; };
  // The game's bricks are circles, which Box2D pairs with a ball in a different order.
  auto& third = Ball("third", {0.0F, -2.0F}, {10.0F, 0.0F});
  auto& thirdJournal = third.AddComponent<ContactJournal>();
  auto& round = scene->CreateObject("round");
  round.SetTag("Ground");
  round.GetTransform().SetPosition({3.0F, -2.0F, 0.0F});
  round.AddComponent<engine::SphereCollider>();
  auto& roundJournal = round.AddComponent<ContactJournal>();
  // All balls meet their bricks in the same step; each ball removes what it hits at once.
  ballJournal.onCollision = [&](const engine::Collision& c) { c.collider->SetEnabled(false); };
  // The brick still exists until the end of the frame, so being marked for destruction must
  // already be enough to silence it.
  otherJournal.onCollision = [&](const engine::Collision& c) { scene->Destroy(*c.gameObject); };
  thirdJournal.onCollision = [&](const engine::Collision& c) { c.collider->SetEnabled(false); };
  // The balls meet their bricks at x = 2 after 0.2 s; the other 0.4 s would show any second
  // report.
  Steps(30);
  EXPECT_EQ(ballJournal.entries.size(), 1U);
  EXPECT_EQ(otherJournal.entries.size(), 1U);
  EXPECT_EQ(thirdJournal.entries.size(), 1U);
  EXPECT_TRUE(brickJournal.entries.empty()) << "the hidden brick hears nothing";
  EXPECT_EQ(targetHeard, 0) << "the destroyed brick hears nothing";
  EXPECT_TRUE(roundJournal.entries.empty()) << "the hidden round brick hears nothing";
  EXPECT_EQ(scene->Find("target"), nullptr);
  EXPECT_EQ(world->BodyCount(), 5);  // the three balls and the hidden bricks' disabled bodies
}

TEST_F(PhysicsWorldTest, CallbacksRunAfterTheStepAndMayChangeTheWorld) {
  auto& wall = Wall("wall", {3.0F, 0.0F}, {1.0F, 4.0F});
  auto& ball = Ball("ball", {0.0F, 0.0F}, {10.0F, 0.0F});
  auto& journal = ball.AddComponent<ContactJournal>();
  glm::vec2 seenAt{0.0F};
  glm::vec3 bodyAt{0.0F};
  glm::vec3 seenVelocity{0.0F};
  std::vector<engine::Collider*> touching;
  journal.onCollision = [&](const engine::Collision&) {
    seenAt = XY(ball);
    bodyAt = BodyOf(ball).Position();
    seenVelocity = BodyOf(ball).Velocity();
    touching = world->OverlapBox(ball.GetTransform().Position(), {1.0F, 1.0F, 1.0F});
    // Creating a body inside Box2D's step would fail: the world is locked there.
    Ball("spark", {0.0F, 5.0F}, {0.0F, 5.0F});
  };
  Steps(25);
  ASSERT_EQ(journal.entries.size(), 1U);
  // The ball covers 0.2 units in a step, so it is seen within about that distance of the contact
  // at x = 2.
  EXPECT_NEAR(seenAt.x, 2.0F, 0.25F) << "the transform already shows the step's result";
  // Exact equality is meant: inside the callback the transform and the body must hold the same
  // position.
  EXPECT_EQ(seenAt, glm::vec2(bodyAt));
  EXPECT_LT(seenVelocity.x, 0.0F) << "the bounce is done";
  // The query box reaches one unit ahead of the ball, past the wall's face at 2.5, so asking the
  // world from a callback works too.
  EXPECT_EQ(std::count(touching.begin(), touching.end(), wall.GetComponent<engine::Collider>()), 1);
  // The wall, the ball and one spark, as the ball hits the wall once.
  EXPECT_EQ(world->BodyCount(), 3);
  const auto* spark = scene->Find("spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_GT(XY(*spark).y, 5.0F) << "the body made in the callback takes part in later steps";
}

TEST_F(PhysicsWorldTest, StaticCollidersFollowTheirTransforms) {
  auto& row = scene->CreateObject("row");
  auto& brick = Wall("brick", {0.0F, 0.0F}, {1.0F, 1.0F}, "Ground");
  brick.SetParent(&row);
  auto& ball = Ball("ball", {0.0F, -4.0F}, {0.0F, 0.0F});
  auto& journal = ball.AddComponent<ContactJournal>();
  // Gives the brick a step at its old place, so that the next one has to move a body that already
  // exists.
  Steps(1);
  // Only the parent's transform is set. The brick then spans -4 to -3 in y and the ball -4.5 to
  // -3.5, so they overlap.
  row.GetTransform().SetPosition({0.0F, -3.5F, 0.0F});  // the parent moves the brick onto the ball
  Steps(1);
  EXPECT_EQ(journal.Count("brick"), 1);
  const auto found = world->OverlapBox({0.0F, -3.5F, 0.0F}, {0.1F, 0.1F, 0.1F});
  EXPECT_EQ(std::count(found.begin(), found.end(), brick.GetComponent<engine::Collider>()), 1);
}

TEST_F(PhysicsWorldTest, WithoutAWorldPhysicsComponentsLogOnceAndIdle) {
  // A log of its own that captures its lines, so that they can be counted at the end.
  engine::Log quietLog({.toStderr = false, .filePath = {}, .capture = true});
  engine::Scene bare(quietLog);
  auto& object = bare.CreateObject("lonely");
  auto& body = object.AddComponent<engine::Rigidbody>();
  object.AddComponent<engine::SphereCollider>();
  // Neither call has a body to act on; both must be harmless, and the velocity still reads as zero
  // afterwards.
  body.SetVelocity({1.0F, 0.0F, 0.0F});
  body.AddForce({1.0F, 0.0F, 0.0F}, engine::ForceMode::Impulse);
  for (int i = 0; i < 10; ++i) bare.Frame(0.02);
  EXPECT_EQ(body.Velocity(), glm::vec3(0.0F));
  EXPECT_EQ(object.GetTransform().Position(), glm::vec3(0.0F));
  const auto lines = quietLog.TakeCaptured();
  // Two lines, one for the Rigidbody and one for the collider, and no more for the calls above or
  // for the ten frames.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find("no PhysicsWorld") != std::string::npos; }),
      2);
}

TEST_F(PhysicsWorldTest, ComponentsOutliveAReplacedWorld) {
  auto& ball = Ball("ball", {0.0F, 0.0F}, {1.0F, 0.0F});
  Wall("wall", {3.0F, 0.0F}, {1.0F, 1.0F});
  Steps(2);
  // The new service takes the place of the old world, to which the fixture's pointer would
  // otherwise still refer.
  world = &scene->AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F)));
  EXPECT_EQ(world->BodyCount(), 0);
  EXPECT_EQ(BodyOf(ball).Velocity(), glm::vec3(0.0F)) << "the body is not in the new world yet";
  // Destroys a body whose world is gone, which must not reach into the old world or upset the new
  // one.
  scene->Destroy(ball);
  Steps(2);
  // The wall is still in the scene, so this also shows that two steps do not carry components of
  // the old world over to the new one.
  EXPECT_EQ(world->BodyCount(), 0);
}

}  // namespace
