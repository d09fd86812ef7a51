#include <time.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <glm/glm.hpp>

#include "BenchGame.h"
#include "BenchSupport.h"
#include "core/GameContext.h"
#include "core/GameManager.h"
#include "engine/app/Runner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/ThrowBall.h"

// A volley of 100 balls in a full throw-ball field: the game's own scene, headless, with the real
// SQLite store, against the same bodies doing the same in Box2D alone. GameManager::Current is
// process-wide: one game scene at a time; the raw world is a plain b2World beside it.

namespace {

constexpr int kVolley = 100;
constexpr std::int32_t kSturdy = 1000000;  // no brick breaks: the field stays full all volley
constexpr float kStep = 0.02F;
constexpr int kStepsBetweenBalls = 5;  // 0.1 s
constexpr int kMinCatchSteps = 5;      // a ball is caught only once older than 0.1 s
// A ball still flying after 30 s, or one out of the field, is caught where it is.
constexpr int kMaxFlightSteps = 1500;
constexpr float kOutsideX = 11.5F;
constexpr float kOutsideTop = 14.5F;
constexpr float kOutsideBottom = -17.0F;
constexpr float kThrowSpeed = 25.0F;
constexpr long long kMaxVolleyFrames = 14400;  // two minutes of game frames
// The middle column stands open: the volley goes up through it and bounces above the rows, most
// of it in flight at once, as when a player finds the gap.
constexpr int kGapColumn = 3;

// One body of the game's world as Box2D holds it: its type, pose, motion and shapes.
struct ShapeSpec {
  bool circle = false;
  glm::vec2 offset{0.0F};
  glm::vec2 half{0.0F};  // box
  float radius = 0.0F;   // circle
  float friction = 0.0F;
  float restitution = 0.0F;
  bool sensor = false;
};

struct BodySpec {
  b2BodyType type = b2_staticBody;
  glm::vec2 position{0.0F};
  glm::vec2 velocity{0.0F};
  float gravityScale = 1.0F;
  bool fixedRotation = false;
  bool bullet = false;
  float linearDamping = 0.0F;
  float angularDamping = 0.0F;
  bool allowSleep = true;
  bool row = false;  // a brick or gem of the field's rows: it moves down with them
  std::vector<ShapeSpec> shapes;
};

ShapeSpec ShapeOf(const engine::Collider& collider, glm::vec2 bodyAt) {
  ShapeSpec shape;
  const glm::vec3 at = collider.GetTransform().Position();
  const glm::vec3 scale = collider.GetTransform().LossyScale();
  shape.offset = glm::vec2(at) - bodyAt + glm::vec2(collider.Center()) * glm::vec2(scale);
  shape.friction = collider.Material().friction;
  shape.restitution = collider.Material().bounciness;
  shape.sensor = collider.IsTrigger();
  if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    shape.circle = true;
    shape.radius = sphere->Radius() * std::max(std::abs(scale.x), std::abs(scale.y));
  } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    shape.half = 0.5F * glm::vec2(box->Size()) * glm::abs(glm::vec2(scale));
  }
  return shape;
}

bool UnderAny(const engine::GameObject& object, const std::vector<engine::GameObject*>& roots) {
  for (const engine::GameObject* o = &object; o != nullptr; o = o->Parent()) {
    if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
  }
  return false;
}

// Every collider in the game's world, grouped by body as the engine groups them: a collider on a
// rigidbody shares its body; one without has a static body of its own (a pinned dynamic one that
// never sleeps for a trigger, so that it sees static bodies entering it, as the engine makes it).
// Bodies under `rows` are marked as the rows' ones.
std::vector<BodySpec> SnapshotWorld(const engine::Scene& scene,
                                    const std::vector<engine::GameObject*>& rows) {
  std::vector<BodySpec> bodies;
  std::vector<std::pair<const engine::Rigidbody*, std::size_t>> owners;
  for (const engine::Collider* collider : scene.FindObjectsOfType<engine::Collider>()) {
    if (!collider->IsInWorld()) continue;
    const engine::Rigidbody* rigidbody = collider->AttachedRigidbody();
    if (rigidbody == nullptr) {
      BodySpec body;
      body.position = glm::vec2(collider->GetTransform().Position());
      if (collider->IsTrigger()) {
        body.type = b2_dynamicBody;
        body.gravityScale = 0.0F;
        body.fixedRotation = true;
        body.allowSleep = false;
      }
      body.row = UnderAny(collider->GetGameObject(), rows);
      body.shapes.push_back(ShapeOf(*collider, body.position));
      bodies.push_back(body);
      continue;
    }
    std::size_t index = 0;
    while (index < owners.size() && owners[index].first != rigidbody) ++index;
    if (index == owners.size()) {
      BodySpec body;
      body.type = rigidbody->IsKinematic() ? b2_kinematicBody : b2_dynamicBody;
      body.position = glm::vec2(rigidbody->Position());
      body.velocity = glm::vec2(rigidbody->Velocity());
      body.gravityScale = rigidbody->UseGravity() ? 1.0F : 0.0F;
      body.fixedRotation = rigidbody->FreezeRotation();
      body.bullet = rigidbody->IsContinuous();
      body.linearDamping = rigidbody->Drag();
      body.angularDamping = rigidbody->AngularDrag();
      body.row = UnderAny(rigidbody->GetGameObject(), rows);
      owners.emplace_back(rigidbody, bodies.size());
      bodies.push_back(body);
    }
    BodySpec& body = bodies[owners[index].second];
    body.shapes.push_back(ShapeOf(*collider, body.position));
  }
  return bodies;
}

// The game with a saved throw-ball game at score 99 (a volley of 100) on a full field: every row a
// turn can leave standing above the bottom one, every column but the open middle one.
class ThrowBallGame {
 public:
  ThrowBallGame() {
    game = &m_game.Game();
    Frame();
    const brikora::GameContext& context = m_game.GetScene().Service<brikora::GameContext>();
    levels = context.levels.Get();
    brikora::BallsLevel saved;
    saved.isNull = false;
    saved.Score = kVolley - 1;
    for (int row = 1; row < brikora::BallsLevel::kRows - 1; ++row) {
      for (int column = 0; column < brikora::BallsLevel::kColumns; ++column) {
        if (column != kGapColumn) saved.BlockArray[row][column] = kSturdy;
      }
    }
    levels->SetLastSavedLevel(saved);
    game->StartGame(0.0F, brikora::GameMode::ThrowBall, 0);
    m_game.Run(1.0);
  }

  void Frame() { m_game.Frame(); }

  // A drag straight back, aiming up the open column; the finger lifts in the next frame.
  void Aim() {
    engine::ScriptedInputSource& fingers =
        *m_game.GetScene().Service<engine::Input>().FindSource<engine::ScriptedInputSource>();
    const glm::vec2 from{270.0F, 650.0F};
    const glm::vec2 to{270.0F, 850.0F};
    fingers.TouchBegin(1, from);
    Frame();
    for (int i = 1; i <= 30; ++i) {
      fingers.TouchMove(1, from + (to - from) * (static_cast<float>(i) / 30.0F));
      Frame();
    }
    fingers.TouchEnd(1, to);
  }

  int Flying() const {
    int count = 0;
    for (const engine::GameObject* ball : levels->throwBallObjects->Children()) {
      const auto* throwBall = ball->GetComponent<brikora::ThrowBall>();
      if (throwBall != nullptr && !throwBall->IsCaught()) ++count;
    }
    return count;
  }
  // The first ball's velocity once it has flown a step, and where it left from.
  std::optional<glm::vec2> FirstBallVelocity() const {
    for (const engine::GameObject* ball : levels->throwBallObjects->Children()) {
      const auto* body = ball->GetComponent<engine::Rigidbody>();
      const auto* throwBall = ball->GetComponent<brikora::ThrowBall>();
      if (body != nullptr && throwBall != nullptr && throwBall->lifeTime > 0.0F) {
        return glm::vec2(body->Velocity());
      }
    }
    return std::nullopt;
  }
  float BallMass() const {
    for (const engine::GameObject* ball : levels->throwBallObjects->Children()) {
      if (const auto* body = ball->GetComponent<engine::Rigidbody>()) return body->Mass();
    }
    return 1.0F;
  }
  bool VolleyOver() const {
    const brikora::PlayerManager* player = game->activePlayerManager;
    return player == nullptr || (player->playerStatus != brikora::PlayerStatus::ThrowingBalls &&
                                 player->playerStatus != brikora::PlayerStatus::WaitingBalls &&
                                 player->playerStatus != brikora::PlayerStatus::AimingBalls);
  }
  // The spin of each ball once it has flown a step, in the order they were fired: looked at every
  // frame, a ball is new when it was not there before or is younger than the one last seen there.
  void NoteSpins(std::vector<float>& spins) {
    for (const engine::GameObject* ball : levels->throwBallObjects->Children()) {
      const auto* throwBall = ball->GetComponent<brikora::ThrowBall>();
      const auto* body = ball->GetComponent<engine::Rigidbody>();
      if (throwBall == nullptr || body == nullptr || throwBall->lifeTime <= 0.0F) continue;
      const auto seen = m_seen.find(throwBall);
      if (seen != m_seen.end() && seen->second <= throwBall->lifeTime) {
        seen->second = throwBall->lifeTime;
        continue;
      }
      m_seen[throwBall] = throwBall->lifeTime;
      spins.push_back(body->AngularVelocity());
    }
  }
  std::vector<engine::GameObject*> RowObjects() const { return levels->RowObjects(); }
  const engine::Scene& GetScene() const { return m_game.GetScene(); }

  brikora::GameManager* game = nullptr;
  brikora::LevelManager* levels = nullptr;

 private:
  bench::BenchGame m_game;
  std::map<const brikora::ThrowBall*, float> m_seen;
};

// The same bodies doing the same in Box2D alone: the game's world as it stood at the release, a
// ball fired from the player's spot every 0.1 s with the game's velocity and the spin the game gave
// the ball of that rank, each kept at speed 25 every step, and a ball that touches the bottom
// sensor after its first 0.1 s, leaves the field or has flown 30 s taken out. Once the last one is
// out, the rows as the game had them then (a new one laid at the top) move down one row in 20
// steps, as the game's turn ends.
class RawVolley : public b2ContactListener {
 public:
  struct Volley {
    glm::vec2 gravity{0.0F};
    glm::vec2 spawn{0.0F};
    glm::vec2 velocity{0.0F};
    float ballRadius = 0.45F;
    float ballMass = 1.0F;
    std::vector<float> spins;       // by firing rank
    std::vector<BodySpec> rowsEnd;  // the rows' bodies when the last ball was caught
  };

  RawVolley(const std::vector<BodySpec>& bodies, Volley volley)
      : m_world(b2Vec2(volley.gravity.x, volley.gravity.y)),
        m_volley(std::move(volley)),
        m_density(m_volley.ballMass / (b2_pi * m_volley.ballRadius * m_volley.ballRadius)) {
    m_world.SetContactListener(this);
    for (const BodySpec& spec : bodies) {
      b2Body* body = Create(spec);
      if (spec.row) m_rows.push_back(body);
    }
  }

  // One fixed step; false once the volley has been fired and caught whole and the rows have moved.
  bool Step() {
    if (m_fired < kVolley && m_steps % kStepsBetweenBalls == 0) Fire();
    for (Ball& ball : m_balls) {
      b2Vec2 v = ball.body->GetLinearVelocity();
      const float length = v.Length();
      if (length > 0.0F) ball.body->SetLinearVelocity((kThrowSpeed / length) * v);
      ++ball.age;
    }
    if (m_moveStepsLeft > 0) {
      --m_moveStepsLeft;
      const b2Vec2 down(0.0F, -brikora::LevelManager::kRowStep / brikora::LevelManager::kMoveSteps);
      for (b2Body* row : m_rows) row->SetTransform(row->GetPosition() + down, row->GetAngle());
    }
    m_world.Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
    ++m_steps;
    for (std::size_t i = 0; i < m_balls.size();) {
      const b2Vec2 at = m_balls[i].body->GetPosition();
      const bool outside = std::abs(at.x) > kOutsideX || at.y > kOutsideTop || at.y < kOutsideBottom;
      if (m_balls[i].caught || outside || m_balls[i].age > kMaxFlightSteps) {
        m_world.DestroyBody(m_balls[i].body);
        m_balls[i] = m_balls.back();
        m_balls.pop_back();
      } else {
        ++i;
      }
    }
    if (m_fired < kVolley || !m_balls.empty()) return true;
    if (!m_moved) {
      m_moved = true;
      m_moveStepsLeft = brikora::LevelManager::kMoveSteps;
      for (b2Body* row : m_rows) m_world.DestroyBody(row);
      m_rows.clear();
      for (const BodySpec& spec : m_volley.rowsEnd) m_rows.push_back(Create(spec));
    }
    return m_moveStepsLeft > 0;
  }
  int Flying() const { return static_cast<int>(m_balls.size()); }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->IsSensor() == b->IsSensor()) return;
    b2Body* other = a->IsSensor() ? b->GetBody() : a->GetBody();
    for (Ball& ball : m_balls) {
      if (ball.body == other && ball.age > kMinCatchSteps) ball.caught = true;
    }
  }

 private:
  struct Ball {
    b2Body* body = nullptr;
    int age = 0;
    bool caught = false;
  };

  b2Body* Create(const BodySpec& spec) {
    b2BodyDef def;
    def.type = spec.type;
    def.position.Set(spec.position.x, spec.position.y);
    def.linearVelocity.Set(spec.velocity.x, spec.velocity.y);
    def.gravityScale = spec.gravityScale;
    def.fixedRotation = spec.fixedRotation;
    def.bullet = spec.bullet;
    def.linearDamping = spec.linearDamping;
    def.angularDamping = spec.angularDamping;
    def.allowSleep = spec.allowSleep;
    b2Body* body = m_world.CreateBody(&def);
    for (const ShapeSpec& shape : spec.shapes) {
      b2FixtureDef fixture;
      fixture.density = 1.0F;
      fixture.friction = shape.friction;
      fixture.restitution = shape.restitution;
      fixture.restitutionThreshold = engine::PhysicsWorld::kRestitutionThreshold;
      fixture.isSensor = shape.sensor;
      b2CircleShape circle;
      b2PolygonShape box;
      if (shape.circle) {
        circle.m_p.Set(shape.offset.x, shape.offset.y);
        circle.m_radius = shape.radius;
        fixture.shape = &circle;
      } else {
        box.SetAsBox(shape.half.x, shape.half.y, b2Vec2(shape.offset.x, shape.offset.y), 0.0F);
        fixture.shape = &box;
      }
      body->CreateFixture(&fixture);
    }
    return body;
  }

  void Fire() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(m_volley.spawn.x, m_volley.spawn.y);
    def.linearVelocity.Set(m_volley.velocity.x, m_volley.velocity.y);
    const auto rank = static_cast<std::size_t>(m_fired);
    def.angularVelocity = rank < m_volley.spins.size() ? m_volley.spins[rank] : 0.0F;
    def.gravityScale = 0.0F;
    def.linearDamping = 0.0F;
    def.angularDamping = 0.0F;
    b2Body* body = m_world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = m_volley.ballRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = m_density;
    fixture.friction = 0.0F;
    fixture.restitution = 1.0F;
    fixture.restitutionThreshold = engine::PhysicsWorld::kRestitutionThreshold;
    body->CreateFixture(&fixture);
    m_balls.push_back({body});
    ++m_fired;
  }

  b2World m_world;
  Volley m_volley;
  float m_density;
  std::vector<Ball> m_balls;
  std::vector<b2Body*> m_rows;
  int m_fired = 0;
  long long m_steps = 0;
  bool m_moved = false;
  int m_moveStepsLeft = 0;
};

// CPU time of this thread: the machine's other load does not count against either side.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

[[gnu::noinline]] void MeasuredFrame(ThrowBallGame& play) { play.Frame(); }

float ThrowBallRadius(const engine::Scene& scene) {
  for (const auto* ball : scene.FindObjectsOfType<brikora::ThrowBall>()) {
    if (const auto* sphere = ball->GetGameObject().GetComponent<engine::SphereCollider>()) {
      const glm::vec3 scale = ball->GetTransform().LossyScale();
      return sphere->Radius() * std::max(std::abs(scale.x), std::abs(scale.y));
    }
  }
  return 0.45F;
}

// The whole turn, from the release to the rows at rest, in the game against raw Box2D doing the
// same with the same bodies (target: at most 1.5x). Each iteration is one turn of each side; the
// ratio is of the medians of the seconds per game second. flying_* are the balls in flight, on
// average over the frames (game) and the steps (raw), and steps_* the physics steps of the turn in
// each world: alike when both did the same work.
void BM_ThrowBall_VolleyVsRawBox2D(benchmark::State& state) {
  bench::Samples game;
  bench::Samples raw;
  double gameFlying = 0.0;
  double rawFlying = 0.0;
  double volleySeconds = 0.0;
  long long rawSteps = 0;
  int bodies = 0;
  int bricks = 0;
  std::size_t spun = 0;
  std::size_t rowBodies = 0;
  for (auto _ : state) {
    std::vector<BodySpec> snapshot;
    RawVolley::Volley volley;
    {
      ThrowBallGame play;
      play.Aim();
      const std::size_t rowsAtRelease = play.RowObjects().size();
      snapshot = SnapshotWorld(play.GetScene(), play.RowObjects());
      auto* physics = play.GetScene().FindService<engine::PhysicsWorld>();
      volley.gravity = physics->Gravity();
      bodies = physics->BodyCount();
      bricks = static_cast<int>(play.levels->Bricks().size());
      volley.spawn = glm::vec2(play.game->activePlayerManager->GetTransform().Position());
      long long frames = 0;
      double flyingFrames = 0.0;
      double seconds = 0.0;
      std::optional<glm::vec2> first;
      // The frame that lifts the finger fires the first ball; the volley lasts until the turn ends.
      do {
        const double start = ThreadSeconds();
        MeasuredFrame(play);
        seconds += ThreadSeconds() - start;
        ++frames;
        flyingFrames += play.Flying();
        play.NoteSpins(volley.spins);
        if (!first) {
          first = play.FirstBallVelocity();
          if (first) {
            volley.ballRadius = ThrowBallRadius(play.GetScene());
            volley.ballMass = play.BallMass();
          }
        }
        // The last ball caught lays the new row; the rows move from the next step on.
        if (volley.rowsEnd.empty() && play.RowObjects().size() > rowsAtRelease) {
          for (BodySpec& body : SnapshotWorld(play.GetScene(), play.RowObjects())) {
            if (body.row) volley.rowsEnd.push_back(std::move(body));
          }
        }
      } while (!play.VolleyOver() && frames < kMaxVolleyFrames);
      volley.velocity = first.value_or(glm::vec2(0.0F, kThrowSpeed));
      volleySeconds = static_cast<double>(frames) * engine::kHeadlessFrameSeconds;
      game.Add(seconds / volleySeconds);
      gameFlying = flyingFrames / static_cast<double>(frames);
      spun = volley.spins.size();
      rowBodies = volley.rowsEnd.size();
    }
    RawVolley field(snapshot, std::move(volley));
    // As many steps as the game's turn took, or fewer when the raw one is over first.
    const auto gameSteps = std::llround(volleySeconds / kStep);
    long long steps = 0;
    double flyingSteps = 0.0;
    bool going = true;
    const double start = ThreadSeconds();
    while (going && steps < gameSteps) {
      going = field.Step();
      ++steps;
      flyingSteps += field.Flying();
    }
    const double seconds = ThreadSeconds() - start;
    raw.Add(seconds / (static_cast<double>(steps) * kStep));
    rawFlying = flyingSteps / static_cast<double>(std::max<long long>(steps, 1));
    rawSteps = steps;
  }
  const double gameFrames = 1.0 / engine::kHeadlessFrameSeconds;
  state.counters["game_frame_us"] = game.Median() / gameFrames * 1e6;
  state.counters["raw_step_us"] = raw.Median() * kStep * 1e6;
  state.counters["volley_s"] = volleySeconds;
  state.counters["steps_game"] = std::round(volleySeconds / kStep);
  state.counters["steps_raw"] = static_cast<double>(rawSteps);
  state.counters["flying_game"] = gameFlying;
  state.counters["flying_raw"] = rawFlying;
  state.counters["spins"] = static_cast<double>(spun);
  state.counters["row_bodies_moved"] = static_cast<double>(rowBodies);
  state.counters["bodies"] = bodies;
  state.counters["bricks"] = bricks;
  state.counters["game_vs_raw_ratio"] = game.Median() / raw.Median();
}
BENCHMARK(BM_ThrowBall_VolleyVsRawBox2D)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
