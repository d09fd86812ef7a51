#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

// Drawing between physics steps: every frame draws the ball somewhere new, while game code and
// the simulation see exactly what they see without it.
namespace {

constexpr double kFrame = 1.0 / 120.0;

struct Field {
  explicit Field(bool interpolate) {
    physics = &scene.AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F)));
    physics->SetInterpolatedDrawing(interpolate);
    // A wall to bounce off, so that the steps change direction inside the run.
    auto& wall = scene.CreateObject("wall");
    wall.GetTransform().SetPosition({4.0F, 0.0F, 0.0F});
    wall.AddComponent<engine::BoxCollider>().SetSize({1.0F, 20.0F, 1.0F});
    auto& ball = scene.CreateObject("ball");
    ball.GetTransform().SetPosition({0.0F, 0.0F, 0.0F});
    body = &ball.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto& collider = ball.AddComponent<engine::SphereCollider>();
    collider.SetRadius(0.3F);
    collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
    body->SetVelocity({20.0F, 3.0F, 0.0F});
    body->SetAngularVelocity(5.0F);
  }
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene scene{log};
  engine::PhysicsWorld* physics = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST(InterpolatedDrawingTest, EveryFrameDrawsTheBallAnewAndTheStepsAreUnchanged) {
  Field drawn(true);
  Field plain(false);
  std::vector<glm::vec3> drawnAt;
  for (int frame = 0; frame < 90; ++frame) {
    drawn.scene.Frame(kFrame);
    plain.scene.Frame(kFrame);
    const engine::Transform& a = drawn.body->GetGameObject().GetTransform();
    const engine::Transform& b = plain.body->GetGameObject().GetTransform();
    // Bit for bit: the stepped pose is put back after drawing, version and all.
    ASSERT_EQ(a.Position(), b.Position()) << "frame " << frame;
    ASSERT_EQ(a.Rotation(), b.Rotation()) << "frame " << frame;
    ASSERT_EQ(a.Version(), b.Version()) << "frame " << frame;
    drawnAt.push_back(drawn.body->DrawnPosition());
  }
  // From the first step on (frame 2: two frames of 1/120 s are not yet a step of 0.02 s).
  int still = 0;
  for (std::size_t i = 3; i < drawnAt.size(); ++i) still += drawnAt[i] == drawnAt[i - 1] ? 1 : 0;
  EXPECT_EQ(still, 0) << "a frame drew the ball where the one before had";
  EXPECT_LT(drawnAt.back().x, 3.7F) << "the ball came back from the wall";
  // Without it, the drawn position is the stepped one, which holds for two or three frames.
  EXPECT_EQ(plain.body->DrawnPosition(), glm::vec3(0.0F));
}

TEST(InterpolatedDrawingTest, ABallThatGameCodeMovedIsDrawnWhereItWasPut) {
  Field drawn(true);
  for (int frame = 0; frame < 5; ++frame) drawn.scene.Frame(kFrame);
  engine::Transform& transform = drawn.body->GetGameObject().GetTransform();
  transform.SetPosition({-2.0F, 1.0F, 0.0F});
  // A frame too short for a physics step: the ball is drawn at the new place, not between steps.
  drawn.scene.Frame(0.001);
  EXPECT_EQ(drawn.body->DrawnPosition(), glm::vec3(-2.0F, 1.0F, 0.0F));
  EXPECT_EQ(transform.Position(), glm::vec3(-2.0F, 1.0F, 0.0F));
}

}  // namespace
