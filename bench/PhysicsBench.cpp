#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <glm/glm.hpp>

#include "BenchSupport.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

namespace {

// The main mode's field: four walls around x -8.25..8.25, y -3..10.5, ten static circle bricks
// and 25 balls kept at speed 20.
constexpr float kSpeed = 20.0F;
constexpr float kBallRadius = 0.3F;
constexpr float kBrickRadius = 0.9F;
constexpr float kStep = 0.02F;
constexpr int kBalls = 25;

struct WallSpec {
  glm::vec2 centre;
  glm::vec2 size;
};

const std::vector<WallSpec>& Walls() {
  static const std::vector<WallSpec> walls = {{{-8.5F, 3.75F}, {0.5F, 14.5F}},
                                              {{8.5F, 3.75F}, {0.5F, 14.5F}},
                                              {{0.0F, -3.25F}, {17.5F, 0.5F}},
                                              {{0.0F, 10.75F}, {17.5F, 0.5F}}};
  return walls;
}

glm::vec2 BrickAt(int i) { return {-6.0F + 3.0F * static_cast<float>(i % 5), i < 5 ? 1.0F : 7.5F}; }

// Both worlds start their balls on the same spots with the same velocities.
struct BallStart {
  glm::vec2 position;
  glm::vec2 velocity;
};

std::vector<BallStart> BallStarts() {
  std::mt19937 engine(7);
  std::uniform_real_distribution<float> angle(0.0F, 6.2831853F);
  std::vector<BallStart> starts;
  for (int i = 0; i < kBalls; ++i) {
    const float a = angle(engine);
    const int column = i % 5;
    const int row = i / 5;
    // Halfway between the bricks' columns.
    starts.push_back({{-4.5F + 3.0F * static_cast<float>(column), -2.0F + 2.5F * static_cast<float>(row)},
                      kSpeed * glm::vec2(std::cos(a), std::sin(a))});
  }
  return starts;
}

class ConstantSpeed : public engine::Component {
 public:
  void Awake() override { m_body = GetComponent<engine::Rigidbody>(); }
  void FixedUpdate() override {
    const glm::vec3 v = m_body->Velocity();
    const float length = glm::length(v);
    if (length > 0.0F) m_body->SetVelocity(v * (kSpeed / length));
  }

 private:
  engine::Rigidbody* m_body = nullptr;
};

struct AdapterField {
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene scene{log};

  AdapterField() {
    scene.AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F)));
    for (const WallSpec& spec : Walls()) {
      auto& wall = scene.CreateObject("wall");
      wall.SetTag("Stone");
      wall.GetTransform().SetPosition({spec.centre, 0.0F});
      wall.AddComponent<engine::BoxCollider>().SetSize({spec.size, 1.0F});
    }
    for (int i = 0; i < 10; ++i) {
      auto& brick = scene.CreateObject("brick");
      brick.SetTag("Ground");
      brick.GetTransform().SetPosition({BrickAt(i), 0.0F});
      brick.AddComponent<engine::SphereCollider>().SetRadius(kBrickRadius);
    }
    for (const BallStart& start : BallStarts()) {
      auto& ball = scene.CreateObject("ball");
      ball.GetTransform().SetPosition({start.position, 0.0F});
      auto& body = ball.AddComponent<engine::Rigidbody>();
      body.SetUseGravity(false);
      body.SetAngularDrag(0.0F);
      auto& collider = ball.AddComponent<engine::SphereCollider>();
      collider.SetRadius(kBallRadius);
      collider.SetMaterial({.bounciness = 1.0F, .friction = 0.0F});
      body.SetVelocity({start.velocity, 0.0F});
      ball.AddComponent<ConstantSpeed>();
    }
    for (int i = 0; i < 50; ++i) Run();
  }
  // One frame of one fixed step.
  void Run() { scene.Frame(kStep); }
};

struct RawField {
  b2World world{b2Vec2(0.0F, 0.0F)};
  std::vector<b2Body*> balls;

  RawField() {
    for (const WallSpec& spec : Walls()) {
      b2BodyDef def;
      def.position.Set(spec.centre.x, spec.centre.y);
      b2PolygonShape box;
      box.SetAsBox(0.5F * spec.size.x, 0.5F * spec.size.y);
      world.CreateBody(&def)->CreateFixture(&box, 0.0F);
    }
    for (int i = 0; i < 10; ++i) {
      b2BodyDef def;
      def.position.Set(BrickAt(i).x, BrickAt(i).y);
      b2CircleShape circle;
      circle.m_radius = kBrickRadius;
      world.CreateBody(&def)->CreateFixture(&circle, 0.0F);
    }
    for (const BallStart& start : BallStarts()) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(start.position.x, start.position.y);
      def.linearVelocity.Set(start.velocity.x, start.velocity.y);
      def.angularDamping = 0.0F;
      b2Body* body = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = kBallRadius;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1.0F;
      fixture.friction = 0.0F;
      fixture.restitution = 1.0F;
      fixture.restitutionThreshold = engine::PhysicsWorld::kRestitutionThreshold;
      body->CreateFixture(&fixture);
      balls.push_back(body);
    }
    for (int i = 0; i < 50; ++i) Run();
  }
  void Run() {
    for (b2Body* body : balls) {
      b2Vec2 v = body->GetLinearVelocity();
      const float length = v.Length();
      if (length > 0.0F) body->SetLinearVelocity((kSpeed / length) * v);
    }
    world.Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
  }
};

template <class F>
double NanosPerRun(F& field, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) field.Run();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_Physics_AdapterFieldStep(benchmark::State& state) {
  AdapterField field;
  for (auto _ : state) field.Run();
}
BENCHMARK(BM_Physics_AdapterFieldStep)->Unit(benchmark::kMicrosecond);

void BM_Physics_RawBox2DFieldStep(benchmark::State& state) {
  RawField field;
  for (auto _ : state) field.Run();
}
BENCHMARK(BM_Physics_RawBox2DFieldStep)->Unit(benchmark::kMicrosecond);

// Both fields stepped in turns in one run; the ratio is what matters (target: at most 1.3x).
void BM_Physics_AdapterOverheadRatio(benchmark::State& state) {
  AdapterField adapter;
  RawField raw;
  double adapterNs = 0;
  double rawNs = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      adapterNs += NanosPerRun(adapter, 400);
      rawNs += NanosPerRun(raw, 400);
    }
  }
  state.counters["adapter_us"] = adapterNs / 5000.0 / static_cast<double>(state.iterations());
  state.counters["raw_us"] = rawNs / 5000.0 / static_cast<double>(state.iterations());
  state.counters["adapter_vs_raw_ratio"] = adapterNs / rawNs;
}
BENCHMARK(BM_Physics_AdapterOverheadRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Whether Box2D's own step profiling runs: with it, every step, island solve and time of impact
// reads the clock (b2World::GetProfile fills with times); the build made by scripts/setup.sh
// has it compiled out, and the profile stays zero (timer_ms_per_step 0, timers_run 0).
void BM_Physics_Box2DStepTimers(benchmark::State& state) {
  RawField field;
  double profiled = 0.0;
  int steps = 0;
  for (auto _ : state) {
    field.Run();
    const b2Profile& profile = field.world.GetProfile();
    profiled += static_cast<double>(profile.step + profile.solve + profile.solveTOI);
    ++steps;
  }
  state.counters["timer_ms_per_step"] = profiled / std::max(steps, 1);
  state.counters["timers_run"] = profiled > 0.0 ? 1.0 : 0.0;
}
BENCHMARK(BM_Physics_Box2DStepTimers)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Box2D's continuous collision (sweeps of the moving balls against the static bricks and walls)
// on and off, in turns on the same field: the time ratio, and what switching it off would cost
// in play: the deepest a ball was found inside a brick after a step (with the sweeps a ball
// stops at the surface) and balls found outside the field. Off only pays if it never lets a
// ball into a brick or through a wall.
void BM_Physics_ContinuousOnOff(benchmark::State& state) {
  constexpr int kSteps = 3000;  // a game minute
  RawField on;
  RawField off;
  off.world.SetContinuousPhysics(false);
  double onSeconds = 0.0;
  double offSeconds = 0.0;
  struct Faults {
    float deepest = 0.0F;
    int outside = 0;
  };
  auto inspect = [](const RawField& field, Faults& faults) {
    for (const b2Body* ball : field.balls) {
      const b2Vec2 p = ball->GetPosition();
      for (int i = 0; i < 10; ++i) {
        const glm::vec2 brick = BrickAt(i);
        const float distance = std::hypot(p.x - brick.x, p.y - brick.y);
        faults.deepest = std::max(faults.deepest, kBrickRadius + kBallRadius - distance);
      }
      if (p.x < -8.25F || p.x > 8.25F || p.y < -3.0F || p.y > 10.5F) ++faults.outside;
    }
  };
  Faults onFaults;
  Faults offFaults;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      onSeconds += bench::SecondsOf([&] {
        for (int i = 0; i < kSteps / 5; ++i) on.Run();
      });
      offSeconds += bench::SecondsOf([&] {
        for (int i = 0; i < kSteps / 5; ++i) off.Run();
      });
      for (int i = 0; i < 200; ++i) {
        on.Run();
        off.Run();
        inspect(on, onFaults);
        inspect(off, offFaults);
      }
    }
  }
  state.counters["off_vs_on_time_ratio"] = offSeconds / onSeconds;
  state.counters["on_deepest_in_brick"] = onFaults.deepest;
  state.counters["on_balls_outside"] = onFaults.outside;
  state.counters["off_deepest_in_brick"] = offFaults.deepest;
  state.counters["off_balls_outside"] = offFaults.outside;
}
BENCHMARK(BM_Physics_ContinuousOnOff)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
