/*
 * Checks the balls that bought types put on the field: when they appear, how they look, how they
 * fly and what their contacts do. Purchases go through the economy, which leads to a ball in the
 * manager's list under its type id. Damages written into the pack before StartFirstFrame count as
 * bought earlier, while UpgradeItem buys during play. Flight tests run real physics frames;
 * contact tests call the ball's collision handler directly, so that the number of contacts is
 * exact.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "field/FieldFixture.h"
#include "field/HitBall.h"

namespace {

using brikora::BigInteger;
using brikora::HitBall;
using brikora::Wall;

class HitBallTest : public field_test::FieldFixture {
 protected:
  // EXPECT records a missing id but does not stop the test, so the lookup below still runs; call
  // this only for a type that has been bought.
  HitBall& Ball(int id) {
    EXPECT_TRUE(hitballs->hitBallList.contains(id));
    return *hitballs->hitBallList.at(id);
  }
  static glm::vec3 VelocityOf(const HitBall& ball) { return ball.rb->Velocity(); }

  // A contact as the physics delivers it, with `other` on the far side.
  static void Touch(HitBall& ball, engine::GameObject& other) {
    // Only the other object is filled in. No physics step runs, so a velocity set before the call
    // changes only if the handler changes it.
    engine::Collision collision;
    collision.gameObject = &other;
    ball.OnCollisionEnter(collision);
  }

  // Tests the ball's centre against the field bounds, edges excluded; its radius is not
  // considered.
  bool Inside(const HitBall& ball) const {
    const glm::vec3 p = ball.GetTransform().Position();
    const brikora::FieldBounds& b = brikora::kFieldBounds;
    return p.x > b.minX && p.x < b.maxX && p.y > b.minY && p.y < b.maxY;
  }
};

TEST_F(HitBallTest, AFreshGameHasNoBalls) {
  StartFirstFrame();
  // Extra frames give a late spawn the chance to show itself.
  Frames(5);
  EXPECT_TRUE(hitballs->hitBallList.empty());
  EXPECT_TRUE(balls->Children().empty());
}

TEST_F(HitBallTest, EveryBoughtTypeHasItsBallFromTheStart) {
  // Must come before the start, because the balls of types already owned are made while the field
  // starts.
  Pack().damages[2] = BigInteger(30);
  Pack().damages[5] = BigInteger(810);
  StartFirstFrame();
  ASSERT_EQ(hitballs->hitBallList.size(), 2U);
  ASSERT_EQ(balls->Children().size(), 2U);
  EXPECT_EQ(Ball(2).ID, 2);
  EXPECT_EQ(Ball(2).damage, BigInteger(30));
  EXPECT_EQ(Ball(5).damage, BigInteger(810));
  EXPECT_EQ(Ball(2).GetGameObject().Parent(), balls);
}

TEST_F(HitBallTest, BuyingTypeSevenMakesOneBallAtTheSpawnPointAndUpgradesTouchOnlyIt) {
  StartFirstFrame();
  economy->UpgradeItem(3);
  // The first purchase creates the ball with the type's first damage; buying the same type again
  // raises the damage of the existing ball.
  economy->UpgradeItem(7);
  ASSERT_EQ(balls->Children().size(), 2U);
  HitBall& seven = Ball(7);
  EXPECT_EQ(seven.ID, 7);
  EXPECT_EQ(seven.damage, Pack().damages[7]);
  EXPECT_EQ(seven.damage, brikora::EconomyManager::GetFirstDamageByID(7));
  EXPECT_EQ(seven.GetTransform().Position(), glm::vec3(0.0F, 3.5F, 0.0F));
  // Copied by value, so the later comparison would notice if upgrading type 7 had changed type 3.
  const BigInteger threeBefore = Ball(3).damage;

  economy->UpgradeItem(7);
  EXPECT_EQ(balls->Children().size(), 2U);
  EXPECT_EQ(Ball(7).damage, Pack().damages[7]);
  EXPECT_GT(Ball(7).damage, brikora::EconomyManager::GetFirstDamageByID(7));
  EXPECT_EQ(Ball(3).damage, threeBefore);

  hitballs->SpawnBall(7);
  EXPECT_EQ(balls->Children().size(), 2U) << "one ball per type";
  // Neither an id past the 25 types nor an upgrade of a type without a ball may create one.
  hitballs->SpawnBall(26);
  hitballs->UpgradeBall(9);
  EXPECT_EQ(balls->Children().size(), 2U);
}

TEST_F(HitBallTest, EachTypeLooksItsOwnUnlessTheSkinsDecide) {
  StartFirstFrame();
  std::vector<glm::vec4> colours;
  for (int id = 1; id <= 25; ++id) {
    const glm::vec4 colour = hitballs->DefaultBallMaterial(id)->Color();
    // Compares each colour with those before it, as a distance over the four channels, so near
    // duplicates fail too, not just equal colours.
    for (const glm::vec4& seen : colours) EXPECT_GT(glm::length(colour - seen), 0.05F) << "type " << id;
    colours.push_back(colour);
  }
  economy->UpgradeItem(1);
  auto* look = Ball(1).GetGameObject().FindChild("2dCharPlane")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(look->SharedMaterial(), hitballs->DefaultBallMaterial(1));

  auto skin = std::make_shared<engine::Material>("Skin");
  // Set after ball 1 was made and before ball 2 is, so the second purchase must pick up the skin
  // in place of the type's default material.
  links.ballLook = skin;
  economy->UpgradeItem(2);
  look = Ball(2).GetGameObject().FindChild("2dCharPlane")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(look->SharedMaterial(), skin);
}

TEST_F(HitBallTest, BallsFlyAtConstantSpeedAndStayInsideTheWalls) {
  StartFirstFrame();
  economy->UpgradeItem(1);
  HitBall& ball = Ball(1);
  // Lets the ball get under way before its speed is checked.
  Frames(3);
  // 600 frames of 1/60 s make ten seconds, checked frame by frame so that a brief escape or
  // slowdown is caught.
  for (int frame = 0; frame < 600; ++frame) {
    scene->Frame(1.0 / 60.0);
    ASSERT_NEAR(glm::length(VelocityOf(ball)), ball.speed, 0.5F) << "frame " << frame;
    ASSERT_TRUE(Inside(ball)) << "frame " << frame;
  }
}

TEST_F(HitBallTest, BallsDamageTheBricksTheyHitAndEveryPointIsEarned) {
  // With a damage of 1 no hit can exceed the life a brick has left, so points earned equal life
  // lost exactly.
  Pack().damages[1] = BigInteger(1);
  StartFirstFrame();
  ASSERT_EQ(hitballs->hitBallList.size(), 1U);
  for (int frame = 0; frame < 600; ++frame) scene->Frame(1.0 / 60.0);
  BigInteger lives;
  // Bricks() skips the dead ones, which have no life left to add. The field starts with 70 in
  // total, so what is missing from the sum must match the earnings.
  for (const Wall* wall : Bricks()) lives += wall->life;
  EXPECT_LT(lives, BigInteger(70));
  EXPECT_EQ(Earned(), BigInteger(70) - lives);
  EXPECT_EQ(walls->currentLevelLife, lives);
}

TEST_F(HitBallTest, SixStoneContactsInARowSendTheBallUpAndRight) {
  StartFirstFrame();
  economy->UpgradeItem(1);
  Frames(2);
  HitBall& ball = Ball(1);
  engine::GameObject& stone = *scene->Find("StoneLeft");
  // The new velocity is checked as a range, not a value, so the sequence is repeated to cover more
  // outcomes.
  for (int round = 0; round < 30; ++round) {
    // Left and down, the opposite of the expected result, so an unchanged velocity would fail the
    // checks.
    ball.rb->SetVelocity({-20.0F, -3.0F, 0.0F});
    for (int k = 1; k <= 5; ++k) {
      Touch(ball, stone);
      ASSERT_EQ(ball.stoneBounceCounter, k);
    }
    // The first five contacts only count; the sixth clears the counter and replaces the velocity
    // with components between 0 and 24.
    EXPECT_EQ(VelocityOf(ball), glm::vec3(-20.0F, -3.0F, 0.0F));
    Touch(ball, stone);
    EXPECT_EQ(ball.stoneBounceCounter, 0);
    const glm::vec3 v = VelocityOf(ball);
    EXPECT_GE(v.x, 0.0F);
    EXPECT_GE(v.y, 0.0F);
    EXPECT_LE(v.x, 24.0F);
    EXPECT_LE(v.y, 24.0F);
  }
}

TEST_F(HitBallTest, ABrickContactResetsTheStoneCountAndDealsTheBallsDamage) {
  StartFirstFrame();
  economy->UpgradeItem(1);
  Frames(2);
  HitBall& ball = Ball(1);
  ball.damage = BigInteger(2);
  engine::GameObject& stone = *scene->Find("StoneTop");
  Wall& brick = Brick(4);
  ball.rb->SetVelocity({-20.0F, 0.0F, 0.0F});
  // Five contacts bring the counter to one short of the redirect. Without the reset by the brick,
  // the next stone contact would change the velocity.
  for (int k = 0; k < 5; ++k) Touch(ball, stone);
  Touch(ball, brick.GetGameObject());
  EXPECT_EQ(ball.stoneBounceCounter, 0);
  // The brick had 7 lives and the ball deals 2, leaving 5.
  EXPECT_EQ(brick.life, BigInteger(5));
  EXPECT_TRUE(brick.tapParticle->IsPlaying());
  for (int k = 0; k < 5; ++k) Touch(ball, stone);
  EXPECT_EQ(ball.stoneBounceCounter, 5);
  EXPECT_EQ(VelocityOf(ball), glm::vec3(-20.0F, 0.0F, 0.0F));

  engine::GameObject& other = scene->CreateObject("Other");
  Touch(ball, other);
  EXPECT_EQ(ball.stoneBounceCounter, 5) << "other bodies neither count nor reset";
}

TEST_F(HitBallTest, ABallThatStoppedDeadStartsAgain) {
  StartFirstFrame();
  economy->UpgradeItem(1);
  Frames(2);
  HitBall& ball = Ball(1);
  bool moved = false;
  // Each attempt stops the ball and gives it six frames to restart; the loop ends as soon as it
  // moves, and five failures fail the test.
  for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
    ball.rb->SetVelocity(glm::vec3(0.0F));
    Frames(6);
    moved = glm::length(VelocityOf(ball)) > 0.0F;
  }
  ASSERT_TRUE(moved);
  // The restart must bring back the normal speed, not just a slight drift.
  EXPECT_NEAR(glm::length(VelocityOf(ball)), ball.speed, 0.5F);
}

}  // namespace
