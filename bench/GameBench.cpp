#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "field/TargetBallLevel.h"
#include "field/WallManager.h"

namespace {

constexpr int kBallTypes = 25;
constexpr double kMinute = 60.0;
constexpr int kStepsPerMinute = 3000;  // fixed steps of 0.02 s

// The game's own scene, headless, with every ball type bought; optionally moved on to a level.
class GameScene {
 public:
  explicit GameScene(int level) {
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 99;
    brikora::AddCoreServices(m_scene, options);
    brikora::AddEngineServices(m_scene, options, nullptr);
    brikora::BuildGameScene(m_scene);
    brikora::GameManager& game = *brikora::GameManager::Current;
    brikora::EconomyManager& economy = *game.economyManager;
    for (int id = 1; id <= kBallTypes; ++id) {
      economy.EcoPack().damages[static_cast<std::size_t>(id)] =
          brikora::EconomyManager::GetFirstDamageByID(id);
    }
    engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
    if (level > 1) {
      brikora::BigInteger life(7);
      for (int i = 2; i < level; ++i) life = brikora::EconomyManager::GetTargetLife(life);
      game.wallManager->LastSavedLevel().TargetHealth = life;
      game.SetScore(level);
      game.wallManager->StartNewLevel(level);
      engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
    }
  }
  ~GameScene() { brikora::GameManager::Current = nullptr; }

  void RunMinute() {
    const auto frames = static_cast<int>(kMinute / engine::kHeadlessFrameSeconds);
    for (int i = 0; i < frames; ++i) engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
  }

 private:
  engine::Log m_log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene m_scene{m_log};
};

// The same bodies stepped by Box2D alone: 25 balls kept at speed 20, 10 static bricks, 4 walls.
class RawField {
 public:
  RawField() : m_world(b2Vec2(0.0F, 0.0F)) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(-8.25F, 8.25F);
    std::uniform_real_distribution<float> y(-3.0F, 10.5F);
    AddWall({0.0F, -5.8F}, {11.0F, 1.0F});
    AddWall({0.0F, 13.3F}, {11.0F, 1.0F});
    AddWall({-10.6F, 3.75F}, {1.0F, 10.0F});
    AddWall({10.6F, 3.75F}, {1.0F, 10.0F});
    for (int i = 0; i < 10; ++i) {
      b2BodyDef def;
      def.position.Set(x(rng), y(rng));
      b2Body* body = m_world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 1.0F;
      body->CreateFixture(&circle, 0.0F);
    }
    for (int i = 0; i < kBallTypes; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(0.0F, 3.5F);
      def.bullet = false;
      b2Body* body = m_world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.4F;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1.0F;
      fixture.friction = 0.0F;
      fixture.restitution = 1.0F;
      body->CreateFixture(&fixture);
      body->SetLinearVelocity(b2Vec2(x(rng), y(rng)));
      m_balls.push_back(body);
    }
  }

  void RunMinute() {
    for (int i = 0; i < kStepsPerMinute; ++i) {
      for (b2Body* ball : m_balls) {
        b2Vec2 v = ball->GetLinearVelocity();
        if (v.Normalize() > 0.0F) ball->SetLinearVelocity(20.0F * v);
      }
      m_world.Step(0.02F, 8, 3);
    }
  }

 private:
  void AddWall(b2Vec2 centre, b2Vec2 half) {
    b2BodyDef def;
    def.position = centre;
    b2Body* body = m_world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    body->CreateFixture(&box, 0.0F);
  }

  b2World m_world;
  std::vector<b2Body*> m_balls;
};

template <class F>
double SecondsOf(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A game minute with 25 balls against the same bodies in raw Box2D (target: at most 1.5x).
void BM_Game_MinuteVsRawBox2D(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    GameScene game(1);
    RawField raw;
    const double gameSeconds = SecondsOf([&] { game.RunMinute(); });
    const double rawSeconds = SecondsOf([&] { raw.RunMinute(); });
    ratio = gameSeconds / rawSeconds;
    state.counters["game_ms"] = gameSeconds * 1000.0;
    state.counters["raw_box2d_ms"] = rawSeconds * 1000.0;
  }
  state.counters["game_vs_raw_ratio"] = ratio;
}
BENCHMARK(BM_Game_MinuteVsRawBox2D)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same minute at level 1000 (lives of about 200 digits) against level 1 (target: at most 1.1x).
void BM_Game_Level1000VsLevel1(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    GameScene low(1);
    GameScene high(1000);
    const double lowSeconds = SecondsOf([&] { low.RunMinute(); });
    const double highSeconds = SecondsOf([&] { high.RunMinute(); });
    ratio = highSeconds / lowSeconds;
  }
  state.counters["level1000_vs_level1_ratio"] = ratio;
}
BENCHMARK(BM_Game_Level1000VsLevel1)->Iterations(3)->Unit(benchmark::kMillisecond);

// Whole process: a game hour headless with all 25 balls. Reports how many times faster than real
// time it runs (target: at least 600) and its peak memory (target: under 24 MB).
void BM_Process_GameHourWith25Balls(benchmark::State& state) {
  char dir[] = "/tmp/brikora-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string script = std::string(dir) + "/hour.txt";
  {
    std::ofstream out(script);
    out << "advance 0.1\ngrant bank 1" << std::string(40, '0') << "\n";
    for (int id = 1; id <= kBallTypes; ++id) out << "upgrade " << id << "\n";
    out << "advance 3600\n";
  }
  double seconds = 0;
  long peakKb = -1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      execl(BRIKORA_BINARY, BRIKORA_BINARY, "--headless", "--script", script.c_str(), "--data-dir", dir,
            "--seed", "5", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) peakKb = usage.ru_maxrss;
  }
  std::system((std::string("rm -rf ") + dir).c_str());
  if (peakKb < 0) {
    state.SkipWithError("the game hour failed");
    return;
  }
  state.counters["wall_s"] = seconds;
  state.counters["times_real_time"] = 3600.0 / seconds;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_Process_GameHourWith25Balls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
