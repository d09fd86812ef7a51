/*
 * Steps particle systems through simulated time and checks how many particles live, whether the
 * system counts as playing or alive, and what is drawn. Most cases take the settings of Quiet(),
 * change the few they test, create the system with Add() and then move on by seconds with
 * Advance() or by whole frames with Frames(). Playing means that the emission cycle runs; alive
 * also covers particles left over after it has ended. The last test builds its own scenes and
 * compares a drawn run with an undrawn one, frame by frame.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

using engine::ParticleSystem;
using testing_support::RenderFixture;

class ParticleSystemTest : public RenderFixture {
 protected:
  // No steady emission, no motion, long-lived particles: each case changes what it tests.
  static ParticleSystem::Settings Quiet() {
    ParticleSystem::Settings s;
    s.rateOverTime = 0.0F;
    s.startSpeed = 0.0F;
    // Longer than any case that keeps this value runs, so a change in the count comes from
    // emission or clearing and not from age.
    s.startLifetime = 10.0F;
    s.duration = 1.0F;
    s.looping = true;
    return s;
  }

  // The scene owns the system, so the reference is good until its object is destroyed. If the
  // system plays on awake, a burst at time 0 has already fired when this returns.
  ParticleSystem& Add(const ParticleSystem::Settings& settings) {
    return scene->CreateObject("FX").AddComponent<ParticleSystem>(settings);
  }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAtOnceAndParticlesDieAtTheirLifetime) {
  auto s = Quiet();
  s.looping = false;
  s.bursts = {{0.0F, 30}};
  s.startLifetime = {0.2F, 0.4F};
  ParticleSystem& ps = Add(s);
  EXPECT_EQ(ps.ParticleCount(), 30U) << "a burst at time 0 fires as the system plays";
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_TRUE(ps.IsAlive());
  // 0.15 s is below the shortest lifetime of 0.2 s. The next step reaches 0.45 s, past the longest
  // of 0.4 s, and the last one 1.05 s, past the cycle of 1 s.
  Advance(0.15);
  EXPECT_EQ(ps.ParticleCount(), 30U);
  Advance(0.3);
  EXPECT_EQ(ps.ParticleCount(), 0U) << "every lifetime is at most 0.4 s";
  EXPECT_TRUE(ps.IsAlive()) << "the cycle of 1 s is still emitting";
  EXPECT_TRUE(ps.IsPlaying());
  Advance(0.6);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_FALSE(ps.IsPlaying()) << "a cycle that does not loop ends";
}

// A finished system leaves the frame's walk; Play and Emit must bring it back, or its particles
// would never age.
TEST_F(ParticleSystemTest, AFinishedSystemPlaysAndEmitsAgainAfterResting) {
  auto s = Quiet();
  s.looping = false;
  s.playOnAwake = false;
  s.duration = 0.1F;
  s.bursts = {{0.05F, 5}};  // not at once: only the frames' Updates fire it
  s.startLifetime = 0.2F;
  ParticleSystem& ps = Add(s);
  // Lets the system rest before it has ever played, so the first Play is tested from rest as well.
  Advance(0.5);
  for (int round = 0; round < 2; ++round) {
    ps.Play();
    // The burst fires at 0.05 s and its particles die at about 0.25 s. They are seen here at 0.1 s
    // and are gone at 0.4 s, when the cycle of 0.1 s is long over too.
    Advance(0.1);
    EXPECT_EQ(ps.ParticleCount(), 5U) << "round " << round;
    Advance(0.3);
    EXPECT_FALSE(ps.IsAlive()) << "round " << round;
    Advance(0.5);
  }
  // Emit works without Play: 0.1 s later the three are younger than their lifetime of 0.2 s, and
  // at 0.3 s they are gone.
  ps.Emit(3);
  Advance(0.1);
  EXPECT_EQ(ps.ParticleCount(), 3U);
  Advance(0.2);
  EXPECT_EQ(ps.ParticleCount(), 0U) << "emitted particles age while the system is not playing";
  ps.GetGameObject().SetActive(false);
  ps.GetGameObject().SetActive(true);
  ps.Play();
  Advance(0.3);
  EXPECT_FALSE(ps.IsAlive()) << "after a deactivation too";
}

TEST_F(ParticleSystemTest, PlayingAgainWhilePlayingDoesNothing) {
  auto s = Quiet();
  s.bursts = {{0.0F, 30}};
  ParticleSystem& ps = Add(s);
  // The system already plays since Add, so a Play that started over would fire the burst again and
  // leave 60 or 90 particles.
  ps.Play();
  ps.Play();
  EXPECT_EQ(ps.ParticleCount(), 30U);
}

TEST_F(ParticleSystemTest, LaterBurstsFireOncePerCycle) {
  auto s = Quiet();
  s.bursts = {{0.5F, 5}};
  ParticleSystem& ps = Add(s);
  // The burst is due at 0.5 s in a cycle of 1 s. The steps stop at 0.4, 0.6 and 1.6 s, so it has
  // fired 0, 1 and 2 times, and the first five still live at the end.
  Advance(0.4);
  EXPECT_EQ(ps.ParticleCount(), 0U);
  Advance(0.2);
  EXPECT_EQ(ps.ParticleCount(), 5U);
  Advance(1.0);
  EXPECT_EQ(ps.ParticleCount(), 10U) << "the looping cycle fires it again";
}

TEST_F(ParticleSystemTest, ContinuousEmissionFollowsTheRate) {
  auto s = Quiet();
  s.rateOverTime = 20.0F;
  // Longer than the test, so the cycle does not wrap while the particles are counted.
  s.duration = 5.0F;
  ParticleSystem& ps = Add(s);
  Advance(1.0);
  // 20 per second for 1 s gives 20; the margin of 1 allows for a particle that falls just before
  // or after the last frame.
  EXPECT_NEAR(static_cast<double>(ps.ParticleCount()), 20.0, 1.0);
  Advance(1.0);
  EXPECT_NEAR(static_cast<double>(ps.ParticleCount()), 40.0, 1.0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesPlayOut) {
  auto s = Quiet();
  s.rateOverTime = 50.0F;
  s.startLifetime = 1.0F;
  ParticleSystem& ps = Add(s);
  Advance(0.5);
  const std::size_t living = ps.ParticleCount();
  // 50 per second for 0.5 s gives about 25, so there are enough particles to watch die out.
  ASSERT_GT(living, 20U);
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_TRUE(ps.IsAlive()) << "its particles still live";
  EXPECT_EQ(ps.ParticleCount(), living);
  Advance(0.2);
  EXPECT_LE(ps.ParticleCount(), living) << "nothing new";
  // Now 1.1 s after the stop, so even the youngest particle is past its lifetime of 1 s.
  Advance(0.9);
  EXPECT_EQ(ps.ParticleCount(), 0U);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesAndEmissionGoesOnWhilePlaying) {
  auto s = Quiet();
  s.rateOverTime = 50.0F;
  ParticleSystem& ps = Add(s);
  Advance(0.5);
  ps.Clear();
  EXPECT_EQ(ps.ParticleCount(), 0U);
  // Still playing, so it counts as alive although it holds no particle.
  EXPECT_TRUE(ps.IsAlive());
  Advance(0.5);
  EXPECT_GT(ps.ParticleCount(), 0U);

  // Stopping alone would leave the particles alive, and clearing alone would leave the emission
  // running. Both together end the system at once.
  ps.Stop();
  ps.Clear();
  EXPECT_FALSE(ps.IsAlive());
  Advance(0.5);
  EXPECT_EQ(ps.ParticleCount(), 0U);
}

TEST_F(ParticleSystemTest, PlayMakesItAliveAtOnceEvenBeforeAnyParticle) {
  auto s = Quiet();
  s.playOnAwake = false;
  s.looping = false;
  s.bursts = {{0.3F, 4}};
  ParticleSystem& ps = Add(s);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsAlive());
  // Longer than the burst's 0.3 s, which shows that the cycle does not run before Play.
  Advance(0.5);
  EXPECT_EQ(ps.ParticleCount(), 0U) << "not played: nothing";
  ps.Play();
  // A clean-up that waits for IsAlive to turn false would otherwise take the system away before
  // its burst at 0.3 s.
  EXPECT_TRUE(ps.IsAlive()) << "armed and played in one frame: not yet finished";
  EXPECT_EQ(ps.ParticleCount(), 0U);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesEverything) {
  auto s = Quiet();
  s.rateOverTime = 30.0F;
  s.startSpeed = 3.0F;
  s.startLifetime = 1.0F;
  ParticleSystem& ps = Add(s);
  Advance(0.5);
  // A copy of the particles as they are before the freeze, to compare with the state after it.
  const std::vector<ParticleSystem::Particle> before(ps.Particles().begin(), ps.Particles().end());
  const float cycle = ps.CycleTime();
  ASSERT_FALSE(before.empty());
  scene->GetTime().SetTimeScale(0.0F);
  // 2 s is longer than both the lifetime and the cycle of 1 s, so any time that leaked through
  // would show in the count or the ages.
  Advance(2.0);
  ASSERT_EQ(ps.ParticleCount(), before.size());
  EXPECT_EQ(ps.CycleTime(), cycle);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps.Particles()[i].position, before[i].position);
    EXPECT_EQ(ps.Particles()[i].age, before[i].age);
  }
  scene->GetTime().SetTimeScale(1.0F);
  Advance(0.1);
  EXPECT_GT(ps.CycleTime(), cycle);
}

TEST_F(ParticleSystemTest, StartColourAndOneDrawCallForAllParticles) {
  auto s = Quiet();
  s.playOnAwake = false;
  ParticleSystem& ps = Add(s);
  ps.SetStartColor({1.0F, 0.0F, 0.0F, 1.0F});
  ps.Emit(3);
  // Changes the colour of later particles only; the three already emitted stay red.
  ps.SetStartColor({0.0F, 1.0F, 0.0F, 1.0F});
  ps.Emit(2);
  ASSERT_EQ(ps.ParticleCount(), 5U);
  EXPECT_EQ(ps.Particles()[0].color, glm::vec4(1.0F, 0.0F, 0.0F, 1.0F));
  EXPECT_EQ(ps.Particles()[4].color, glm::vec4(0.0F, 1.0F, 0.0F, 1.0F));
  Frames(1);
  ASSERT_EQ(backend->LastFrameDraws().size(), 1U);
  const auto& draw = backend->LastFrameDraws()[0];
  EXPECT_EQ(draw.texture, renderer->SoftDot());
  // Five particles with four corners each make 20 vertices. They are drawn in the order of
  // emission, so the first vertex is red and the last one green.
  EXPECT_EQ(draw.vertices, 20U);
  EXPECT_EQ(draw.firstColour, glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(draw.lastColour, glm::u8vec4(0, 255, 0, 255));
}

TEST_F(ParticleSystemTest, BufferCapsEmissionAndBadSizesAreClamped) {
  auto s = Quiet();
  s.maxParticles = 20;
  s.bursts = {{0.0F, 50}};
  // The burst asks for 50, but the buffer has room for 20 and the rest are dropped.
  EXPECT_EQ(Add(s).ParticleCount(), 20U);

  s.maxParticles = -5;
  // Empties the log, so the line expected below can only come from the negative size, which is
  // clamped to 0.
  log.TakeCaptured();
  ParticleSystem& broken = Add(s);
  EXPECT_EQ(broken.ParticleCount(), 0U);
  EXPECT_EQ(broken.Main().maxParticles, 0);
  EXPECT_FALSE(log.TakeCaptured().empty()) << "the bad size is logged";
}

TEST_F(ParticleSystemTest, DeactivatingStopsAndClears) {
  auto s = Quiet();
  s.bursts = {{0.0F, 10}};
  ParticleSystem& ps = Add(s);
  ps.GetGameObject().SetActive(false);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_EQ(ps.ParticleCount(), 0U);
  ps.GetGameObject().SetActive(true);
  // Ten and not twenty: the old particles were cleared, and the burst at time 0 fires anew.
  EXPECT_EQ(ps.ParticleCount(), 10U) << "plays again on awake";
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheObject) {
  for (const auto space : {ParticleSystem::SimulationSpace::Local, ParticleSystem::SimulationSpace::World}) {
    auto s = Quiet();
    s.simulationSpace = space;
    s.shape = ParticleSystem::Shape::Circle;
    // With no radius the particle starts exactly at the object's position, so its place on the
    // screen can be worked out.
    s.radius = 0.0F;
    s.playOnAwake = false;
    ParticleSystem& ps = Add(s);
    ps.Emit(1);
    // Moved after the emission: a local particle goes along to x = 5, a world one stays at x = 0.
    ps.GetTransform().SetPosition({5.0F, 0.0F, 0.0F});
    Frames(1);
    ASSERT_EQ(backend->LastFrameDraws().size(), 1U);
    const auto& draw = backend->LastFrameDraws()[0];
    const float centre = 0.5F * (draw.min.x + draw.max.x);
    const bool local = space == ParticleSystem::SimulationSpace::Local;
    EXPECT_NEAR(centre, Pixel(local ? 5.0F : 0.0F, 0.0F).x, 1e-3) << (local ? "local" : "world");
    // Takes the first system out of the scene, so the second pass finds a single draw call again.
    scene->Destroy(ps.GetGameObject());
    Frames(1);
  }
}

TEST_F(ParticleSystemTest, GravityPullsDown) {
  auto s = Quiet();
  s.gravityModifier = 1.0F;
  s.playOnAwake = false;
  ParticleSystem& ps = Add(s);
  ps.Emit(1);
  Advance(1.0);
  // A fall from rest for 1 s ends at a speed of kGravity, after a drop of about half that number.
  EXPECT_NEAR(ps.Particles()[0].velocity.y, -ParticleSystem::kGravity, 1e-3);
  EXPECT_LT(ps.Particles()[0].position.y, -4.0F);
}

}  // namespace

namespace {

// Where the renderer builds no frames (the headless game) particles are not moved, but they must
// live and die exactly as drawn ones do: a clean-up that waits for a system to end, and anything
// counting particles, sees the same frames either way.
TEST(ParticleSystemHeadlessTest, ParticlesLiveAndDieAsInADrawnScene) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  ParticleSystem::Settings s;
  s.shape = ParticleSystem::Shape::Circle;
  s.looping = false;
  s.duration = 0.5F;
  s.rateOverTime = 40.0F;
  s.bursts = {{0.0F, 12}, {0.25F, 8}};
  // Lifetimes are picked from a range, so the counts agree in every frame only if both runs pick
  // the same ones.
  s.startLifetime = {0.1F, 0.9F};
  s.startSpeed = {1.0F, 4.0F};
  s.startSize = {0.2F, 0.5F};
  s.randomColor = true;
  s.gravityModifier = 1.0F;
  struct Run {
    std::vector<std::size_t> counts;
    std::vector<bool> alive;
  };
  // Builds a new scene for each call, so the two runs share nothing but the settings and the log.
  auto run = [&](bool drawn) {
    engine::Scene scene(log);
    engine::NullRenderBackend::Options options;
    options.buildFrames = drawn;
    scene.AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::NullRenderBackend>(options)));
    engine::GameObject& object = scene.CreateObject("FX");
    object.GetTransform().SetPosition({1.0F, 2.0F, 0.0F});
    ParticleSystem& ps = object.AddComponent<ParticleSystem>(s);
    Run result;
    // 180 frames of 1/120 s make 1.5 s. The last particle can start at 0.5 s and live for 0.9 s,
    // so the system is over by about 1.4 s.
    for (int frame = 0; frame < 180; ++frame) {
      scene.Frame(1.0 / 120.0);
      result.counts.push_back(ps.ParticleCount());
      result.alive.push_back(ps.IsAlive());
    }
    return result;
  };
  const Run drawn = run(true);
  const Run headless = run(false);
  EXPECT_EQ(headless.counts, drawn.counts);
  EXPECT_EQ(headless.alive, drawn.alive);
  EXPECT_FALSE(drawn.alive.back()) << "the system ends within the run";
  // The two bursts emit 12 + 8 = 20, so a higher peak shows that the steady rate took part and
  // that the lists compared are not just zeros.
  EXPECT_GT(*std::max_element(drawn.counts.begin(), drawn.counts.end()), 20U);
}

}  // namespace
