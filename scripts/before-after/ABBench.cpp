// The game measured from inside, built against an old or a new tree alike (only calls both have),
// one measurement per process so that no two game scenes meet.
// Usage: ab_bench minute | frame LEVEL BALLS | bank DIGITS GAME_SECONDS | allocs BALLS
// Prints "name value" lines.
#include <box2d/box2d.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "field/WallManager.h"
#include "platform/DateTime.h"

// Times or counts the work of one game run per process and prints the result. The arguments pick a
// mode in main, which builds a Game, usually lets it warm up untimed, then brackets Run with clock
// readings or with two readings of g_news. That counter is fed by the replaced global operator
// new, so it covers the whole process, not just the game. The minute mode also steps a RawField, a
// bare Box2D world, to give the game's time a yardstick.
static std::atomic<unsigned long long> g_news{0};
void* operator new(std::size_t n) {
  // Relaxed order is enough, as only the total matters and no other data is published through it.
  g_news.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, so an empty request
  // takes one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// Has to pair with the malloc above; both delete forms are replaced so that sized deallocation
// also ends in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kBallTypes = 25;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seeded by the length, so the same digit count gives the same number in each run. Needs at least
// one digit; the leading 1 keeps the number at its full length.
std::string LongAmount(std::size_t digits) {
  std::mt19937_64 rng(digits);
  std::string text(digits, '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  text[0] = '1';
  return text;
}

struct Dir {
  Dir() {
    const char* base = std::getenv("AB_TMP");
    std::string tmpl = std::string(base != nullptr ? base : "/tmp") + "/abbench.XXXXXX";
    path = ::mkdtemp(tmpl.data());
  }
  // Takes everything the game wrote with it, so it must run after the scene is gone.
  ~Dir() { std::filesystem::remove_all(path); }
  std::string path;
};

class Game {
 public:
  Game(int level, bool balls, std::size_t bankDigits) {
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 99;
    options.dataDir = m_dir.path;
#if __has_include("content/GameContent.h")  // trees that read their content from an asset folder
    options.assetDir = BRIKORA_AB_ASSETS;
#endif
    options.clockStart =
        *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
    brikora::AddCoreServices(m_scene, options);
    brikora::AddEngineServices(m_scene, options, nullptr);
    brikora::BuildGameScene(m_scene);
    brikora::GameManager& game = *brikora::GameManager::Current;
    brikora::EconomyManager& economy = *game.economyManager;
    if (balls) {
      for (int id = 1; id <= kBallTypes; ++id) {
        economy.EcoPack().damages[static_cast<std::size_t>(id)] =
            brikora::EconomyManager::GetFirstDamageByID(id);
      }
    }
    if (bankDigits > 0) economy.EcoPack().BankMoney = brikora::BigInteger(LongAmount(bankDigits));
    engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
    if (level > 1) {
      // Level 2 takes the starting life of 7 as it is; level 4 passes it through GetTargetLife
      // twice (i = 2 and 3).
      brikora::BigInteger life(7);
      for (int i = 2; i < level; ++i) life = brikora::EconomyManager::GetTargetLife(life);
      game.wallManager->LastSavedLevel().TargetHealth = life;
      game.SetScore(level);
      game.wallManager->StartNewLevel(level);
      engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
    }
  }
  // Runs before the members are destroyed, so Current is already null while the scene is torn
  // down.
  ~Game() { brikora::GameManager::Current = nullptr; }
  void Run(double seconds) {
    // Rounded, not truncated, so a quotient just under a whole number doesn't lose a frame.
    const auto frames = std::llround(seconds / engine::kHeadlessFrameSeconds);
    for (long long i = 0; i < frames; ++i) engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds);
  }

 private:
  // Declaration order matters: the scene is built with the log, and destruction in reverse ends
  // the scene first, then the log, then the directory.
  Dir m_dir;
  engine::Log m_log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene m_scene{m_log};
};

class RawField {
 public:
  RawField() : m_world(b2Vec2(0.0F, 0.0F)) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(-8.25F, 8.25F);
    std::uniform_real_distribution<float> y(-3.0F, 10.5F);
    // Centre and half extents: the inner edge is at -5.8 + 1.0 = -4.8, and the four together
    // enclose x -9.6..9.6, y -4.8..12.3.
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
      b2Body* body = m_world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.4F;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1.0F;
      fixture.friction = 0.0F;
      fixture.restitution = 1.0F;
      body->CreateFixture(&fixture);
      // Only the direction counts, since RunMinute sets the speed to 20 before the first step.
      body->SetLinearVelocity(b2Vec2(x(rng), y(rng)));
      m_balls.push_back(body);
    }
  }
  void RunMinute() {
    // 3000 steps of 0.02 s make 60 simulated seconds.
    for (int i = 0; i < 3000; ++i) {
      for (b2Body* ball : m_balls) {
        b2Vec2 v = ball->GetLinearVelocity();
        // Normalize returns the old length and leaves v a unit vector; a ball at rest has no
        // direction to scale and is left alone.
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
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string what = argv[1];
  if (what == "minute") {
    double game = 0;
    {
      // The inner block destroys the game before the raw field is built, and its teardown falls
      // outside the timing.
      Game g(1, true, 0);
      const double t = Now();
      g.Run(60.0);
      game = Now() - t;
    }
    RawField field;
    const double t = Now();
    field.RunMinute();
    const double raw = Now() - t;
    std::printf("game_minute_s %.6f\nraw_box2d_minute_s %.6f\ngame_vs_raw %.4f\n", game, raw, game / raw);
  } else if (what == "frame" && argc == 4) {
    const int level = std::atoi(argv[2]);
    const bool balls = std::atoi(argv[3]) != 0;
    Game g(level, balls, 0);
    g.Run(1.0);
    const double t = Now();
    g.Run(5.0);
    // 600 frames are 5 s at 120 frames a second, so the divisor must change with Run's length or
    // the frame time.
    std::printf("frame_us %.3f\n", (Now() - t) / 600.0 * 1e6);
  } else if (what == "bank" && argc == 4) {
    Game g(1, true, static_cast<std::size_t>(std::atoll(argv[2])));
    const double seconds = std::atof(argv[3]);
    const double t = Now();
    g.Run(seconds);
    // Scales to 600 game seconds: 60 s simulated in 0.5 s prints 5. The seconds argument must not
    // be zero.
    std::printf("ten_minutes_s %.6f\n", (Now() - t) * 600.0 / seconds);
  } else if (what == "allocs" && argc == 3) {
    Game g(1, std::atoi(argv[2]) != 0, 0);
    g.Run(2.0);
    // Read after two seconds of play, so construction and the first frames don't count.
    const unsigned long long before = g_news.load();
    g.Run(10.0);
    std::printf("news_per_frame %.3f\n", static_cast<double>(g_news.load() - before) / 1200.0);
  } else {
    return 2;
  }
  return 0;
}
