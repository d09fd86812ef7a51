/*
 * Plays hits and life changes on single bricks of a running field and checks what each leaves
 * behind: life, earnings, sounds, particles, colour and text. Every test starts from a field whose
 * first frame has run and whose start-up sounds have been read away, then picks a brick by index
 * and calls it directly. Fresh bricks hold a life of 7 here, which most expected numbers build on.
 * Parameterised suites cover the damage cap, the hit of zero and the colour ramp; the rest are
 * single scenarios.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "field/FieldFixture.h"
#include "visuals/PSAutoDestroy.h"

namespace {

using brikora::BigInteger;
using brikora::PSAutoDestroy;
using brikora::Wall;

class WallTest : public field_test::FieldFixture {
 protected:
  void SetUp() override {
    StartFirstFrame();
    // Reading the sounds also empties the record, so a later read holds just what came after this
    // point. Tests that expect exactly one sound depend on it.
    Sounds();
  }

  // Detached effects: self-removing effects that no longer hang below a brick.
  std::size_t LooseEffects() const {
    std::size_t count = 0;
    for (const PSAutoDestroy* effect : scene->FindObjectsOfType<PSAutoDestroy>()) {
      // An effect still waiting below its brick has a parent and is left out, so the count stays 0
      // until a brick breaks.
      if (effect->GetGameObject().Parent() == nullptr) ++count;
    }
    return count;
  }
};

struct DamageCase {
  int life;
  int damage;
  int dealt;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << "life " << c.life << ", hit " << c.damage; }

class WallDamageTest : public WallTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(WallDamageTest, AHitDealsAtMostTheLifeLeftAndEarnsExactlyWhatItDealt) {
  const DamageCase& c = GetParam();
  Wall& wall = Brick(4);
  wall.SetLife(BigInteger(c.life));
  // Taken after SetLife, so that the difference checked below comes from the hit alone.
  const BigInteger levelLifeBefore = walls->currentLevelLife;
  wall.TakeDamage(BigInteger(c.damage), true);
  EXPECT_EQ(wall.life, BigInteger(c.life - c.dealt));
  EXPECT_EQ(Earned(), BigInteger(c.dealt));
  // The level's total falls by what was dealt, not by the damage asked for: life 7 hit by 100
  // deals 7, leaving life 0, 7 earned and a total lower by 7.
  EXPECT_EQ(walls->currentLevelLife, levelLifeBefore - BigInteger(c.dealt));
}

INSTANTIATE_TEST_SUITE_P(Caps, WallDamageTest,
                         ::testing::Values(DamageCase{7, 3, 3}, DamageCase{7, 7, 7}, DamageCase{7, 100, 7},
                                           DamageCase{1, 1, 1}, DamageCase{5, 0, 0}));

TEST_F(WallTest, ABreakingBrickBurstsWavesPopsAndHidesWithoutJumping) {
  Wall& wall = Brick(4);
  const glm::vec2 centre = CentreOf(wall);
  // Both pointers are copied before the hit, because breaking clears the brick's own members while
  // the effects live on detached.
  engine::ParticleSystem* burst = wall.destroyParticle;
  engine::ParticleSystem* wave = wall.destroyWaveParticle;
  ASSERT_NE(burst, nullptr);
  ASSERT_NE(wave, nullptr);
  Advance(0.5);  // the colour cycle moves on from its start
  Sounds();

  wall.TakeDamage(BigInteger(7), false);

  const auto sounds = Sounds();
  // Exactly one sound also proves that the breaking hit does not play the "jump" of a surviving
  // brick.
  ASSERT_EQ(sounds.size(), 1U);
  EXPECT_EQ(sounds[0].first, "bubblePop");
  EXPECT_NEAR(sounds[0].second, 0.35F, 1e-6F);
  EXPECT_TRUE(IsHidden(wall));
  EXPECT_EQ(wall.life, BigInteger(0));
  EXPECT_EQ(RootOf(wall).Parent(), blocks) << "a broken brick stays in the field";
  EXPECT_TRUE(wall.tapperTapParticle->IsPlaying());
  for (engine::ParticleSystem* effect : {burst, wave}) {
    EXPECT_EQ(effect->GetGameObject().Parent(), nullptr);
    EXPECT_EQ(glm::vec2(effect->GetTransform().Position()), centre);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(effect->GetComponent<PSAutoDestroy>()->isPlayed);
  }
  // The wave takes the cycle's colour at the moment of breaking; without the earlier half second,
  // a colour fixed at the start could pass as well.
  EXPECT_EQ(wave->Main().startColor, hsv->currentColor);
  EXPECT_EQ(wall.destroyParticle, nullptr);
  EXPECT_EQ(wall.destroyWaveParticle, nullptr);
  EXPECT_EQ(LooseEffects(), 2U);

  Advance(1.5);
  EXPECT_EQ(LooseEffects(), 0U) << "the effects removed themselves once played out";
}

TEST_F(WallTest, HittingABrokenBrickAgainEarnsNothingAndReleasesNothing) {
  Wall& wall = Brick(1);
  wall.TakeDamage(BigInteger(7), false);
  Sounds();
  const BigInteger earned = Earned();
  wall.TakeDamage(BigInteger(5), true);
  EXPECT_EQ(Earned(), earned);
  EXPECT_EQ(wall.life, BigInteger(0));
  // Still the pair from the first break: no time has passed, so they have not removed themselves,
  // and the second hit added none.
  EXPECT_EQ(LooseEffects(), 2U);
}

class WallZeroHitTest : public WallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WallZeroHitTest, AHitOfZeroEarnsNothingButStillSparksAndJumps) {
  const bool isBall = GetParam();
  Wall& wall = Brick(6);
  wall.TakeDamage(BigInteger(0), isBall);
  EXPECT_EQ(wall.life, BigInteger(7));
  EXPECT_TRUE(Earned().IsZero());
  // The flag picks the spark: a ball hit plays tapParticle, the other kind plays
  // tapperTapParticle, never both.
  EXPECT_EQ(wall.tapParticle->IsPlaying(), isBall);
  EXPECT_EQ(wall.tapperTapParticle->IsPlaying(), !isBall);
  EXPECT_EQ(TextOf(wall), "7");
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1U);
  EXPECT_EQ(sounds[0].first, "jump");
  EXPECT_NEAR(sounds[0].second, 0.1F, 1e-6F);
  EXPECT_FALSE(IsHidden(wall));
}

INSTANTIATE_TEST_SUITE_P(BallOrTap, WallZeroHitTest, ::testing::Bool());

struct RampCase {
  int life;
  glm::vec4 colour;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const RampCase& c, std::ostream* os) { *os << "life " << c.life; }

class WallRampTest : public WallTest, public ::testing::WithParamInterface<RampCase> {};

// The share is life over a target of 100. Above one half red gives way to blue: 75 gives red 2 *
// 0.75 - 1 = 0.5 and blue 0.5. Below one half blue gives way to green: 25 gives blue 2 * 0.25 =
// 0.5 and green 0.5. A life above the target, such as 250, stays plain red.
TEST_P(WallRampTest, TheColourRunsFromRedThroughBlueToGreenAsLifeRunsOut) {
  const RampCase& c = GetParam();
  walls->LastSavedLevel().TargetHealth = BigInteger(100);
  Wall& wall = Brick(2);
  wall.SetLife(BigInteger(c.life));
  wall.UpdateColor();
  const glm::vec4 shown = ColorOf(wall);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(shown[k], c.colour[k], 1e-5F) << "life " << c.life << " channel " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, WallRampTest,
                         ::testing::Values(RampCase{100, {1, 0, 0, 1}}, RampCase{75, {0.5F, 0, 0.5F, 1}},
                                           RampCase{50, {0, 0, 1, 1}}, RampCase{25, {0, 0.5F, 0.5F, 1}},
                                           RampCase{1, {0, 0.98F, 0.02F, 1}}, RampCase{0, {0, 1, 0, 1}},
                                           RampCase{250, {1, 0, 0, 1}}, RampCase{99, {0.98F, 0, 0.02F, 1}}));

TEST_F(WallTest, WithoutATargetLifeTheColourStaysAsItWas) {
  // A target of 0 leaves no share to compute, so the hit must skip the colouring.
  walls->LastSavedLevel().TargetHealth = BigInteger(0);
  Wall& wall = Brick(3);
  const glm::vec4 before = ColorOf(wall);
  wall.TakeDamage(BigInteger(2), true);
  EXPECT_EQ(ColorOf(wall), before);
}

TEST_F(WallTest, EachBrickColoursItsOwnMaterialAndFreshBricksKeepTheTemplateColour) {
  Wall& hit = Brick(1);
  Wall& other = Brick(2);
  const glm::vec4 templateColour = ColorOf(other);
  hit.TakeDamage(BigInteger(1), true);
  // Compares material pointers: with one shared material, colouring the hit brick would recolour
  // its neighbour too.
  EXPECT_NE(hit.rnderer->SharedMaterial(), other.rnderer->SharedMaterial());
  // One damage on a life of 7 leaves 6, coloured as 6 of a target of 7.
  EXPECT_EQ(ColorOf(hit), Wall::RampColor(BigInteger(6), BigInteger(7)));
  EXPECT_EQ(ColorOf(other), templateColour);
}

TEST_F(WallTest, TheTutorialBrickShowsTapUntilItsFirstHit) {
  Wall& tutorial = Brick(0);
  EXPECT_EQ(TextOf(tutorial), "TAP");
  EXPECT_EQ(ColorOf(tutorial), glm::vec4(0.0F, 0.8F, 0.2F, 1.0F));
  // Lets frames pass without a hit, to show that running updates do not replace the word with the
  // number.
  Advance(0.5);
  EXPECT_EQ(TextOf(tutorial), "TAP");
  tutorial.TakeDamage(BigInteger(1), false);
  EXPECT_EQ(TextOf(tutorial), "6");
  EXPECT_EQ(ColorOf(tutorial), Wall::RampColor(BigInteger(6), BigInteger(7)));
}

TEST_F(WallTest, TheTextShowsTheLifeInShortForm) {
  Wall& wall = Brick(7);
  wall.SetLife(BigInteger("123456789"));
  EXPECT_EQ(TextOf(wall), brikora::EconomyManager::GetAmountString(BigInteger("123456789")));
  // 123456789 - 456789 = 123000000, so the text must follow the hit and not just SetLife.
  wall.TakeDamage(BigInteger(456789), false);
  EXPECT_EQ(TextOf(wall), brikora::EconomyManager::GetAmountString(BigInteger(123000000)));
}

TEST_F(WallTest, ANegativeLifeOrDamageIsLoggedAndTakenAsZero) {
  Wall& wall = Brick(8);
  wall.TakeDamage(BigInteger(-5), false);
  // Taking -5 as it stands would raise the life to 12; as zero it leaves 7 and earns nothing.
  EXPECT_EQ(wall.life, BigInteger(7));
  EXPECT_TRUE(Earned().IsZero());
  wall.SetLife(BigInteger(-3));
  EXPECT_EQ(wall.life, BigInteger(0));
  EXPECT_TRUE(log.Contains("taken as 0"));
}

}  // namespace
