/*
 * Checks how finger touches become tap damage on bricks. A test puts a finger down at a world
 * position, runs frames, and then compares brick life and earned money. Damage belongs to the
 * frame that sees the touch begin, so a finger must be lifted, and that lift seen by a frame,
 * before it can hit again.
 */
#include <vector>

#include <gtest/gtest.h>

#include "field/FieldFixture.h"

namespace {

using brikora::BigInteger;
using brikora::Wall;

class TapperTest : public field_test::FieldFixture {
 protected:
  void SetUp() override { StartFirstFrame(); }

  BigInteger Lives() const {
    BigInteger sum;
    for (const Wall* wall : Bricks()) sum += wall->life;
    return sum;
  }
  // Each half gets its own frame: without the last one, a following tap with the same finger could
  // look like one held touch.
  void TapOnce(int finger, glm::vec2 world) {
    TouchDown(finger, world);
    Frames(1);
    TouchUp(finger, world);
    Frames(1);
  }
};

TEST_F(TapperTest, ATouchThatBeginsOnABrickDealsTheTapDamage) {
  Wall& wall = Brick(3);
  TouchDown(0, CentreOf(wall));
  Frames(1);
  EXPECT_EQ(wall.life, BigInteger(6)) << "a fresh game taps for 1";
  EXPECT_EQ(Earned(), BigInteger(1));
  EXPECT_TRUE(wall.tapperTapParticle->IsPlaying());
  EXPECT_FALSE(wall.tapParticle->IsPlaying());
  Frames(10);
  EXPECT_EQ(wall.life, BigInteger(6)) << "a held touch counts once";
  TouchUp(0, CentreOf(wall));
  Frames(1);
  TapOnce(0, CentreOf(wall) + glm::vec2(0.6F, -0.5F));
  EXPECT_EQ(wall.life, BigInteger(5)) << "anywhere on the brick";
}

TEST_F(TapperTest, TwoFingersOnTwoBricksInOneFrameDamageBoth) {
  Wall& first = Brick(1);
  Wall& second = Brick(8);
  TouchDown(0, CentreOf(first));
  TouchDown(1, CentreOf(second));
  Frames(1);
  EXPECT_EQ(first.life, BigInteger(6));
  EXPECT_EQ(second.life, BigInteger(6));
}

TEST_F(TapperTest, TapsOffTheBricksDoNothing) {
  const BigInteger before = Lives();
  TapOnce(0, {0.0F, 14.0F});   // the top wall
  TapOnce(0, {0.0F, -12.0F});  // below the field
  EXPECT_EQ(Lives(), before);
  EXPECT_TRUE(Earned().IsZero());
}

class TapperTimeScaleTest : public TapperTest, public ::testing::WithParamInterface<float> {};

TEST_P(TapperTimeScaleTest, TouchesThatBeginAtAnotherTimeScaleNeverCount) {
  Wall& wall = Brick(5);
  // The touch begins at the scale under test and is still held when the scale returns to 1, yet it
  // stays uncounted; only a new touch deals damage. The value 0.999 shows that a scale just below
  // 1 is enough to rule a touch out.
  scene->GetTime().SetTimeScale(GetParam());
  TouchDown(0, CentreOf(wall));
  Frames(2);
  scene->GetTime().SetTimeScale(1.0F);
  Frames(3);
  EXPECT_EQ(wall.life, BigInteger(7));
  TouchUp(0, CentreOf(wall));
  Frames(1);
  TapOnce(0, CentreOf(wall));
  EXPECT_EQ(wall.life, BigInteger(6));
}

INSTANTIATE_TEST_SUITE_P(Scales, TapperTimeScaleTest, ::testing::Values(0.0F, 0.5F, 2.0F, 0.999F));

TEST_F(TapperTest, NoTapsWhileTheIdleScreenIsOpen) {
  bool& idleOpen = links.idleScreenOpen;
  idleOpen = true;
  Wall& wall = Brick(2);
  TouchDown(0, CentreOf(wall));
  Frames(1);
  idleOpen = false;
  Frames(2);
  EXPECT_EQ(wall.life, BigInteger(7));
  TouchUp(0, CentreOf(wall));
  Frames(1);
  TapOnce(0, CentreOf(wall));
  EXPECT_EQ(wall.life, BigInteger(6));
}

TEST_F(TapperTest, TheTapBoosterMultipliesTheTapDamageByTenUntilItEnds) {
  Wall& wall = Brick(6);
  wall.SetLife(BigInteger(1000));
  Pack().damages[0] = BigInteger(3);
  economy->BoostTapDamageMultiplier();
  TapOnce(0, CentreOf(wall));
  // Boosted, 3 x 10 = 30 comes off 1000; after 121 s the plain 3 comes off 970.
  EXPECT_EQ(wall.life, BigInteger(970));
  clock->AdvanceSeconds(121.0);
  TapOnce(0, CentreOf(wall));
  EXPECT_EQ(wall.life, BigInteger(967));
}

TEST_F(TapperTest, ABrokenBrickCannotBeTapped) {
  Wall& wall = Brick(4);
  wall.TakeDamage(wall.life, false);
  // Read after the break, because the damage that broke the brick has itself earned money.
  const BigInteger earned = Earned();
  TapOnce(0, CentreOf(wall));
  EXPECT_EQ(Earned(), earned);
}

}  // namespace
