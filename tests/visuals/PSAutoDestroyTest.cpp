/*
 * Checks when a particle effect's object leaves the scene: isPlayed must be set and its particles
 * must have died, in whichever order. Each test creates objects by name, steps fixed frames and
 * looks the names up again.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "support/SceneFixture.h"
#include "visuals/PSAutoDestroy.h"

namespace {

using brikora::PSAutoDestroy;

class PSAutoDestroyTest : public testing_support::SceneFixture {
 protected:
  // A burst of short-lived particles that plays once when told.
  engine::ParticleSystem& Effect(const char* name) {
    engine::GameObject& object = scene->CreateObject(name);
    engine::ParticleSystem::Settings settings;
    settings.duration = 0.1F;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.rateOverTime = 0.0F;
    settings.bursts = {{0.0F, 5}};
    // With a zero rate, the burst's five particles are the only ones, so they outlive the 0.1 s
    // emission by about 0.2 s.
    settings.startLifetime = 0.3F;
    auto& particles = object.AddComponent<engine::ParticleSystem>(settings);
    object.AddComponent<PSAutoDestroy>();
    return particles;
  }
  // Searches by name because the reference from Effect() dangles once the object is removed.
  bool Exists(const char* name) const { return scene->Find(name) != nullptr; }
};

TEST_F(PSAutoDestroyTest, AnEffectArmedAsItStartsStaysUntilItsParticlesHaveDied) {
  engine::ParticleSystem& effect = Effect("burst");
  Frames(1);
  effect.Play();
  effect.GetComponent<PSAutoDestroy>()->isPlayed = true;
  Frames(1);
  EXPECT_TRUE(Exists("burst"));
  // 24 more frames make 25 since Play(), about 0.21 s: past the duration, short of the lifetime.
  // The next 24 reach about 0.41 s.
  Advance(0.2);
  EXPECT_TRUE(Exists("burst")) << "emission over, particles still alive";
  Advance(0.2);
  EXPECT_FALSE(Exists("burst"));
}

TEST_F(PSAutoDestroyTest, AnEffectThatWasNeverArmedStays) {
  Effect("idle");
  engine::ParticleSystem& played = Effect("played");
  Frames(1);
  played.Play();
  Advance(1.0);
  EXPECT_TRUE(Exists("idle"));
  EXPECT_TRUE(Exists("played"));
}

// Unarmed effects rest out of the frame; arming one late, after its particles died, still
// removes it at the next frame.
TEST_F(PSAutoDestroyTest, AnEffectArmedAfterItsParticlesDiedGoesAtTheNextFrame) {
  engine::ParticleSystem& effect = Effect("late");
  Frames(1);
  effect.Play();
  Advance(1.0);
  ASSERT_FALSE(effect.IsAlive());
  EXPECT_TRUE(Exists("late"));
  effect.GetComponent<PSAutoDestroy>()->isPlayed = true;
  Frames(1);
  EXPECT_FALSE(Exists("late"));
}

TEST_F(PSAutoDestroyTest, AnArmedEffectWithoutParticlesIsNeverRemoved) {
  engine::GameObject& object = scene->CreateObject("bare");
  // The flag alone must not remove an object that has no ParticleSystem.
  object.AddComponent<PSAutoDestroy>().isPlayed = true;
  Advance(0.5);
  EXPECT_TRUE(Exists("bare"));
}

}  // namespace
