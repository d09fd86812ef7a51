#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "BenchSupport.h"
#include "ProcessRun.h"
#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/EconomyPack.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "field/TargetBallLevel.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "platform/DateTime.h"
#include "screens/CanvasManager.h"
#include "screens/InGameCanvas.h"

// The game's own scene, headless, as `brikora --headless` builds it, with the real SQLite store in
// a fresh directory. GameManager::Current is process-wide, so only one game scene lives at a
// time: every comparison below builds one side, measures it, destroys it, then builds the other.

namespace {

constexpr double kMinute = 60.0;
constexpr int kStepsPerMinute = 3000;  // fixed steps of 0.02 s

struct Setup {
  int level = 1;
  bool balls = true;           // every ball type bought
  std::size_t bankDigits = 0;  // 0: an empty bank
  bool ui = true;              // false: the screens are switched off and their refresh calls cancelled
};

std::string LongAmount(std::size_t digits) {
  std::mt19937_64 rng(digits);
  std::string text(digits, '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  text[0] = '1';
  return text;
}

class GameScene {
 public:
  explicit GameScene(const Setup& setup) {
    brikora::GameManager& game = m_game.Game();
    brikora::EconomyManager& economy = *game.economyManager;
    if (setup.balls) {
      for (int id = 1; id <= brikora::kBallTypeCount; ++id) {
        economy.EcoPack().damages[static_cast<std::size_t>(id)] =
            brikora::EconomyManager::GetFirstDamageByID(id);
      }
    }
    if (setup.bankDigits > 0) economy.EcoPack().BankMoney = brikora::BigInteger(LongAmount(setup.bankDigits));
    m_game.Frame();
    if (setup.level > 1) {
      brikora::BigInteger life(7);
      for (int i = 2; i < setup.level; ++i) life = brikora::EconomyManager::GetTargetLife(life);
      game.wallManager->LastSavedLevel().TargetHealth = life;
      game.SetScore(setup.level);
      game.wallManager->StartNewLevel(setup.level);
      m_game.Frame();
    }
    if (!setup.ui) SwitchOffScreens(game);
  }

  void Run(double seconds) { m_game.Run(seconds); }
  void RunMinute() { Run(kMinute); }

  // Bricks of the level still standing: direct children of "Blocks" tagged "Enemy" with life.
  int LivingBricks() const {
    const engine::GameObject* blocks = m_game.GetScene().Find(brikora::WallManager::kBlocksName);
    int count = 0;
    if (blocks == nullptr) return 0;
    for (const engine::GameObject* brick : blocks->Children()) {
      if (brick->Tag() != "Enemy" || brick->Name() == brikora::WallManager::kDeadName) continue;
      const auto* wall = brick->GetComponentInChildren<brikora::Wall>();
      if (wall != nullptr && wall->life > brikora::BigInteger(0)) ++count;
    }
    return count;
  }

 private:
  static void SwitchOffScreens(brikora::GameManager& game) {
    game.CancelInvoke(brikora::InGameCanvas::kBoostersCall);
    if (brikora::CanvasManager* canvases = game.canvasManager) {
      // The HUD's texts follow the change events: no subscription, no redraw.
      if (auto* hud = dynamic_cast<brikora::InGameCanvas*>(canvases->InGameCanvas)) {
        game.GetScene().Service<brikora::GameEvents>().Unsubscribe(hud);
      }
      if (canvases->InGameCanvas != nullptr) canvases->InGameCanvas->GetGameObject().SetActive(false);
      if (canvases->IdleCanvas != nullptr) canvases->IdleCanvas->GetGameObject().SetActive(false);
    }
  }

  bench::BenchGame m_game;
};

// Seconds of one run of `seconds` of game frames on a freshly built scene (set-up not counted).
double TimedRun(const Setup& setup, double seconds, double warmUp = 0.0) {
  GameScene game(setup);
  if (warmUp > 0.0) game.Run(warmUp);
  return bench::SecondsOf([&] { game.Run(seconds); });
}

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
    for (int i = 0; i < brikora::kBallTypeCount; ++i) {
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

// A game minute with 25 balls and the real store against the same bodies in raw Box2D (target:
// at most 1.3x). Each iteration is one turn of each side; the ratio is of the medians.
void BM_Game_MinuteVsRawBox2D(benchmark::State& state) {
  bench::Samples game;
  bench::Samples raw;
  for (auto _ : state) {
    game.Add(TimedRun(Setup{}, kMinute));
    RawField field;
    raw.Add(bench::SecondsOf([&] { field.RunMinute(); }));
  }
  state.counters["game_ms"] = game.Median() * 1000.0;
  state.counters["raw_box2d_ms"] = raw.Median() * 1000.0;
  state.counters["game_vs_raw_ratio"] = game.Median() / raw.Median();
}
BENCHMARK(BM_Game_MinuteVsRawBox2D)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same minute at level 1000 (lives of about 200 digits) against level 1 (target: at most
// 1.1x). level1000_bricks shows that the high level's field is really full.
void BM_Game_Level1000VsLevel1(benchmark::State& state) {
  bench::Samples low;
  bench::Samples high;
  int bricks = 0;
  for (auto _ : state) {
    low.Add(TimedRun(Setup{.level = 1}, kMinute));
    GameScene game(Setup{.level = 1000});
    bricks = game.LivingBricks();
    high.Add(bench::SecondsOf([&] { game.RunMinute(); }));
  }
  state.counters["level1000_bricks"] = bricks;
  state.counters["level1000_vs_level1_ratio"] = high.Median() / low.Median();
}
BENCHMARK(BM_Game_Level1000VsLevel1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The mean frame over 5 game seconds (every HUD refresh, level check and brick hit in them) at a
// high level against level 1 (target at level 100,000: at most 2x). range(1) 1: every ball bought,
// 0: no balls, the field standing still.
void BM_Game_FrameVsLevel1(benchmark::State& state) {
  constexpr double kSeconds = 5.0;
  const int level = static_cast<int>(state.range(0));
  const bool balls = state.range(1) != 0;
  bench::Samples low;
  bench::Samples high;
  int bricks = 0;
  for (auto _ : state) {
    low.Add(TimedRun(Setup{.level = 1, .balls = balls}, kSeconds, 1.0));
    GameScene game(Setup{.level = level, .balls = balls});
    game.Run(1.0);
    bricks = game.LivingBricks();
    high.Add(bench::SecondsOf([&] { game.Run(kSeconds); }));
  }
  const double frames = kSeconds / engine::kHeadlessFrameSeconds;
  state.counters["level1_frame_us"] = low.Median() / frames * 1e6;
  state.counters["frame_us"] = high.Median() / frames * 1e6;
  state.counters["bricks"] = bricks;
  state.counters["vs_level1_ratio"] = high.Median() / low.Median();
}
BENCHMARK(BM_Game_FrameVsLevel1)
    ->ArgNames({"level", "balls"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Ten game minutes with 25 balls and a bank of range(0) digits against the same with an empty
// bank (target for 200,001 digits: at most 2x). One turn each per iteration.
void BM_Game_TenMinutesLongBankVsEmpty(benchmark::State& state) {
  constexpr double kSeconds = 600.0;
  const auto digits = static_cast<std::size_t>(state.range(0));
  double empty = 0.0;
  double full = 0.0;
  for (auto _ : state) {
    empty = TimedRun(Setup{}, kSeconds);
    full = TimedRun(Setup{.bankDigits = digits}, kSeconds);
  }
  state.counters["empty_bank_s"] = empty;
  state.counters["long_bank_s"] = full;
  state.counters["long_vs_empty_ratio"] = full / empty;
}
BENCHMARK(BM_Game_TenMinutesLongBankVsEmpty)
    ->ArgName("digits")
    ->Arg(20001)
    ->Arg(200001)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A real frame with the HUD (its 0.1-s refresh and the booster panel's included) against the same
// frame with the screens switched off, 25 balls, 10 game seconds a turn.
void BM_Game_HudFrameVsNoUi(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  bench::Samples withUi;
  bench::Samples withoutUi;
  for (auto _ : state) {
    withUi.Add(TimedRun(Setup{}, kSeconds, 1.0));
    withoutUi.Add(TimedRun(Setup{.ui = false}, kSeconds, 1.0));
  }
  const double frames = kSeconds / engine::kHeadlessFrameSeconds;
  state.counters["hud_frame_us"] = withUi.Median() / frames * 1e6;
  state.counters["no_ui_frame_us"] = withoutUi.Median() / frames * 1e6;
  state.counters["hud_vs_no_ui_ratio"] = withUi.Median() / withoutUi.Median();
}
BENCHMARK(BM_Game_HudFrameVsNoUi)->Iterations(3)->Unit(benchmark::kMillisecond);

// Allocations of real headless frames over 10 game seconds after a warm-up: range(0) 1 with every
// ball bought (bricks break, levels change), 0 with the field standing still (a steady frame).
void BM_Game_AllocationsPerFrame(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  bench::PrepareAllocationCounting();
  bench::AllocationCounts counts;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    GameScene game(Setup{.balls = state.range(0) != 0});
    game.Run(2.0);
    const bench::AllocationCounts before = bench::Allocations();
    game.Run(kSeconds);
    counts += bench::Allocations() - before;
    frames += static_cast<std::uint64_t>(std::llround(kSeconds / engine::kHeadlessFrameSeconds));
  }
  bench::ReportAllocations(state, counts, frames);
}
BENCHMARK(BM_Game_AllocationsPerFrame)
    ->ArgName("balls")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Whole process: a game hour headless with all 25 balls. Reports how many times faster than real
// time it runs (target: at least 1000) and its peak memory. With BRIKORA_BASELINE_BINARY set to
// another build of the game, that build runs the same hour in turn and the ratio is reported.
void BM_Process_GameHourWith25Balls(benchmark::State& state) {
  bench::ScratchDir dir;
  if (!dir.Ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string script = dir.String() + "/hour.txt";
  {
    std::ofstream out(script);
    out << "advance 0.1\ngrant bank 1" << std::string(40, '0') << "\n";
    for (int id = 1; id <= brikora::kBallTypeCount; ++id) out << "upgrade " << id << "\n";
    out << "advance 3600\n";
  }
  const char* baseline = std::getenv("BRIKORA_BASELINE_BINARY");
  auto hour = [&](const std::string& binary, const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    bench::ProcessRun run =
        bench::RunProcess({binary, "--headless", "--script", script, "--data-dir", dataDir, "--seed", "5"});
    std::filesystem::remove_all(dataDir);
    return run;
  };
  bench::ProcessRun ours;
  bench::ProcessRun theirs;
  for (auto _ : state) {
    ours = hour(BRIKORA_BINARY, dir.String() + "/ours");
    if (baseline != nullptr) theirs = hour(baseline, dir.String() + "/baseline");
  }
  if (ours.peakKb < 0) {
    state.SkipWithError("the game hour failed");
    return;
  }
  state.counters["wall_s"] = ours.seconds;
  state.counters["times_real_time"] = 3600.0 / ours.seconds;
  state.counters["peak_MB"] = static_cast<double>(ours.peakKb) / 1024.0;
  if (baseline != nullptr && theirs.peakKb >= 0) {
    state.counters["baseline_times_real_time"] = 3600.0 / theirs.seconds;
    state.counters["vs_baseline_time_ratio"] = ours.seconds / theirs.seconds;
  }
}
BENCHMARK(BM_Process_GameHourWith25Balls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
