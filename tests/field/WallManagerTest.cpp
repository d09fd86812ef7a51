/*
 * Checks the course of a level on the field: ten bricks are placed apart from one another, damage
 * lowers the level's life, a timed check starts the next level once no life is left, and a saver
 * writes the record that a later launch restores. Most tests run the launch with StartFirstFrame,
 * damage bricks directly and then advance time so that the check or the saver can run.
 * StoredLevelWrites gives the writes in order, which lets a test tell a change in memory from one
 * that reached storage. The flag newLevelLock keeps saves and level changes from overlapping.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameEvents.h"

#include "engine/physics/BoxCollider.h"
#include "field/FieldFixture.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyManager;
using brikora::TargetBallLevel;
using brikora::Wall;
using brikora::WallManager;

class WallManagerTest : public field_test::FieldFixture {
 protected:
  void BreakAll() {
    // The damage equals the life left, so each brick falls to exactly 0. The next level does not
    // start here but when the level check next runs.
    for (Wall* wall : Bricks()) wall->TakeDamage(wall->life, false);
  }

  // Distance from `point` to the free-spot box around `centre`.
  static float DistanceToBox(glm::vec2 point, glm::vec2 centre) {
    const glm::vec2 half(WallManager::kFreeSpotHalfExtents);
    // Clamping gives the point of the box nearest to `point`. A point inside the box clamps to
    // itself, which makes the distance 0.
    const glm::vec2 nearest = glm::clamp(point, centre - half, centre + half);
    return glm::length(point - nearest);
  }

  void ExpectNoLivingBrickTouchesAnother() {
    const auto bricks = Bricks();
    for (const Wall* a : bricks) {
      // Only living bricks need a clear box, but the inner loop keeps the broken ones, so a living
      // brick must stand clear of those as well.
      if (a->life.Sign() <= 0) continue;
      const glm::vec2 centre = CentreOf(*a);
      EXPECT_GE(centre.x, WallManager::minXPos);
      EXPECT_LE(centre.x, WallManager::maxXPos);
      EXPECT_GE(centre.y, WallManager::minYPos);
      EXPECT_LE(centre.y, WallManager::maxYPos);
      for (const Wall* b : bricks) {
        if (a == b) continue;
        // Box against circle: the other brick's centre must lie at least one brick radius from
        // this brick's box, with 0.001 allowed for float rounding.
        EXPECT_GE(DistanceToBox(CentreOf(*b), centre), brikora::kBrickRadius - 1e-3F)
            << RootOf(*a).Name() << " stands too close to " << RootOf(*b).Name();
      }
    }
  }

  // Adds an obstacle with the same tag the bricks carry, given by its corners. Low (3, -30) and
  // high (30, 5.5) become centre (16.5, -12.25) and size 27 x 35.5.
  engine::GameObject& GroundBlock(glm::vec2 low, glm::vec2 high) {
    engine::GameObject& block = scene->CreateObject("Blocker");
    block.SetTag("Ground");
    block.GetTransform().SetPosition({(low + high) * 0.5F, 0.0F});
    block.AddComponent<engine::BoxCollider>().SetSize({high - low, 1.0F});
    return block;
  }
};

TEST_F(WallManagerTest, FirstLaunchSpawnsTenBricksOfSevenWithTapOnTheFirstAndSavesAtOnce) {
  StartFirstFrame();
  const auto bricks = Bricks();
  ASSERT_EQ(bricks.size(), 10U);
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    const engine::GameObject& brickRoot = RootOf(*bricks[i]);
    EXPECT_EQ(brickRoot.Name(), "targetBall" + std::to_string(i));
    EXPECT_EQ(brickRoot.Parent(), blocks);
    EXPECT_TRUE(bricks[i]->GetGameObject().CompareTag("Ground"));
    EXPECT_EQ(bricks[i]->life, BigInteger(7));
    EXPECT_EQ(TextOf(*bricks[i]), i == 0 ? "TAP" : "7");
    EXPECT_TRUE(bricks[i]->spawnParticle->IsPlaying());
  }
  // Ten bricks of 7 make 70. Both totals start equal, so progress is 0.
  EXPECT_EQ(walls->totalLevelLife, BigInteger(70));
  EXPECT_EQ(walls->currentLevelLife, BigInteger(70));
  EXPECT_FLOAT_EQ(walls->LevelProgressPercentage(), 0.0F);

  const auto writes = StoredLevelWrites();
  ASSERT_EQ(writes.size(), 1U);
  const TargetBallLevel& saved = writes[0];
  EXPECT_FALSE(saved.isNull);
  EXPECT_EQ(saved.Score, 1);
  EXPECT_EQ(saved.TargetHealth, BigInteger(7));
  EXPECT_EQ(saved.liveWallCount, 10);
  EXPECT_FALSE(saved.isFirstTour);
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    EXPECT_EQ(saved.points[i], BigInteger(7));
    EXPECT_FLOAT_EQ(saved.xPositions[i], CentreOf(*bricks[i]).x);
    EXPECT_FLOAT_EQ(saved.yPositions[i], CentreOf(*bricks[i]).y);
  }
  // Ten bricks appear together, but the sound plays once for the whole level.
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1U);
  EXPECT_EQ(sounds[0].first, "teleport");
  EXPECT_NEAR(sounds[0].second, 0.05F, 1e-6F);
}

TEST_F(WallManagerTest, LivingBricksNeverStandWithinTheFreeSpotBoxOfAnother) {
  StartFirstFrame();
  Advance(1.0);
  for (int level = 1; level <= 6; ++level) {
    ASSERT_EQ(game->Score(), level);
    ASSERT_EQ(Bricks().size(), 10U);
    ExpectNoLivingBrickTouchesAnother();
    BreakAll();
    // Long enough for the level check to run, so the next pass finds the score one higher.
    Advance(0.34);
  }
}

TEST_F(WallManagerTest, TheLastBrickBrokenStartsTheNextLevelWithinACheckAndSavesTwice) {
  StartFirstFrame();
  Advance(1.0);
  const std::size_t writesBefore = StoredLevelWrites().size();

  BreakAll();
  EXPECT_EQ(game->Score(), 1) << "the level check has not run yet";
  Advance(0.34);

  EXPECT_EQ(game->Score(), 2);
  EXPECT_EQ(gameServices->Submissions(),
            (std::vector<platform::FakeGameServices::Submission>{{"brikora_endless", 2}}))
      << "the level reached goes to the endless board";
  // 7 x 1.6 = 11.2 goes down to 11, which makes the new level's total 110.
  const BigInteger next = EconomyManager::GetTargetLife(BigInteger(7));
  EXPECT_EQ(next, BigInteger(11));
  const auto bricks = Bricks();
  ASSERT_EQ(bricks.size(), 10U);
  for (const Wall* wall : bricks) EXPECT_EQ(wall->life, next);
  EXPECT_EQ(TextOf(*bricks[0]), "11") << "only level 1 has the TAP brick";
  EXPECT_EQ(blocks->Children().size(), 10U) << "the broken bricks were destroyed at the end of the frame";
  EXPECT_EQ(walls->totalLevelLife, next * 10);
  EXPECT_EQ(walls->currentLevelLife, next * 10);

  // The finished level is written first, with its points at 0 and no live bricks, and the new
  // level after it. In the other order storage would end on the finished level, and a later launch
  // would read that one.
  const auto writes = StoredLevelWrites();
  ASSERT_EQ(writes.size(), writesBefore + 2);
  const TargetBallLevel& finished = writes[writesBefore];
  EXPECT_EQ(finished.Score, 1);
  EXPECT_EQ(finished.TargetHealth, BigInteger(7));
  EXPECT_EQ(finished.liveWallCount, 0);
  EXPECT_TRUE(std::all_of(finished.points.begin(), finished.points.end(),
                          [](const BigInteger& p) { return p.IsZero(); }));
  const TargetBallLevel& started = writes[writesBefore + 1];
  EXPECT_EQ(started.Score, 2);
  EXPECT_EQ(started.TargetHealth, next);
  EXPECT_EQ(started.liveWallCount, 10);
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    EXPECT_EQ(started.points[i], next);
    EXPECT_FLOAT_EQ(started.xPositions[i], CentreOf(*bricks[i]).x);
  }
  EXPECT_FALSE(walls->newLevelLock);
}

TEST_F(WallManagerTest, ALaterLaunchRestoresTheSavedLevelAsItWas) {
  StartFirstFrame();
  Brick(3).TakeDamage(BigInteger(4), false);
  Brick(5).TakeDamage(BigInteger(7), true);
  // Hits reach storage only through a save. Without this call the new session would restore the
  // record written at the start, with 7 life on each brick.
  walls->AutoSaver();
  std::vector<glm::vec2> positions;
  std::vector<BigInteger> lives;
  for (const Wall* wall : Bricks()) {
    positions.push_back(CentreOf(*wall));
    lives.push_back(wall->life);
  }

  NewSession();
  Wake();
  Frames(1);
  StartField();

  EXPECT_EQ(game->Score(), 1);
  const auto bricks = Bricks();
  ASSERT_EQ(bricks.size(), 10U);
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    EXPECT_EQ(CentreOf(*bricks[i]), positions[i]);
    EXPECT_EQ(bricks[i]->life, lives[i]);
  }
  EXPECT_TRUE(IsHidden(*bricks[5]));
  EXPECT_FALSE(bricks[5]->spawnParticle->IsPlaying()) << "a brick restored broken appears without effects";
  const glm::vec4 red{1, 0, 0, 1};
  EXPECT_EQ(ColorOf(*bricks[1]), red) << "restored bricks are coloured at once";
  EXPECT_EQ(ColorOf(*bricks[3]), Wall::RampColor(BigInteger(3), BigInteger(7)));
  EXPECT_EQ(TextOf(*bricks[3]), "3");
  EXPECT_EQ(walls->totalLevelLife, BigInteger(70));
  // 70 - 4 - 7 = 59. The broken share is 11 / 70 = 15.7 %, cut to 15 % rather than rounded to 16
  // %.
  EXPECT_EQ(walls->currentLevelLife, BigInteger(59));
  EXPECT_FLOAT_EQ(walls->LevelProgressPercentage(), 0.15F);
}

TEST_F(WallManagerTest, ASavedLevelWithNoLifeLeftGoesStraightToTheNextLevel) {
  // isNull must be false for the record to count as a saved level. The points keep their default
  // of zero, so the restored level has no life to play for.
  TargetBallLevel finished;
  finished.isNull = false;
  finished.Score = 3;
  finished.TargetHealth = BigInteger(11);
  finished.liveWallCount = 0;
  for (std::size_t i = 0; i < TargetBallLevel::kWallCount; ++i) {
    finished.xPositions[i] = -6.0F + static_cast<float>(i);
    finished.yPositions[i] = 2.0F;
  }
  StoreLevel(finished);

  StartFirstFrame();
  const BigInteger next = EconomyManager::GetTargetLife(BigInteger(11));
  EXPECT_EQ(next, BigInteger(18)) << "11 x 1.6 = 17.60 rounds up";
  EXPECT_EQ(game->Score(), 4);
  const auto bricks = Bricks();
  ASSERT_EQ(bricks.size(), 10U);
  for (const Wall* wall : bricks) EXPECT_EQ(wall->life, next);
  const TargetBallLevel saved = StoredLevel();
  EXPECT_EQ(saved.Score, 4);
  EXPECT_EQ(saved.TargetHealth, next);
  EXPECT_EQ(saved.liveWallCount, 10);
  // Destroyed objects leave their parent at the end of a frame, so the count is taken one frame
  // later: nothing from the finished level may remain beside the new ten.
  Frames(1);
  EXPECT_EQ(blocks->Children().size(), 10U);
}

TEST_F(WallManagerTest, ACrowdedFieldPlacesBricksWithoutLifeOnceTheDrawsRunOut) {
  // Only centres with x > 5 and y > 7.5 keep the free-spot box off the blockers: room for one
  // or two bricks.
  GroundBlock({-30.0F, -30.0F}, {3.0F, 30.0F});
  // The blockers end at x = 3 and y = 5.5. The box reaches 2 to each side of a centre, which gives
  // the limits 5 and 7.5.
  GroundBlock({3.0F, -30.0F}, {30.0F, 5.5F});
  StartFirstFrame();

  const auto bricks = Bricks();
  ASSERT_EQ(bricks.size(), 10U);
  int living = 0;
  for (const Wall* wall : bricks) {
    if (wall->life.Sign() > 0) {
      ++living;
      EXPECT_EQ(wall->life, BigInteger(7));
      EXPECT_GT(CentreOf(*wall).x, 5.0F);
      EXPECT_GT(CentreOf(*wall).y, 7.5F);
      EXPECT_FALSE(IsHidden(*wall));
    } else {
      EXPECT_TRUE(IsHidden(*wall));
      EXPECT_FALSE(wall->spawnParticle->IsPlaying());
    }
  }
  ASSERT_GE(living, 1);
  ASSERT_LT(living, 10);
  ExpectNoLivingBrickTouchesAnother();
  // The total still counts ten full bricks. With two living, 14 of 70 life is left and progress
  // already stands at 80 %, so breaking those two brings it to 100 %.
  EXPECT_EQ(walls->totalLevelLife, BigInteger(70));
  EXPECT_EQ(walls->currentLevelLife, BigInteger(7 * living));
  EXPECT_EQ(StoredLevel().liveWallCount, living);
  EXPECT_EQ(game->Score(), 1);

  // The level can still be finished: breaking the living bricks is enough.
  Advance(1.0);
  for (Wall* wall : Bricks()) {
    if (wall->life.Sign() > 0) wall->TakeDamage(wall->life, false);
  }
  EXPECT_FLOAT_EQ(walls->LevelProgressPercentage(), 1.0F);
}

TEST_F(WallManagerTest, AFieldWithNoFreeSpotAtAllNeitherRecursesNorStops) {
  // The blocker covers the whole field, so each brick is placed without life. If such a level
  // started its successor at once, that one would find no spot either, and so on without end;
  // instead the case is logged and the lock released.
  GroundBlock({-30.0F, -30.0F}, {30.0F, 30.0F});
  StartFirstFrame();
  EXPECT_EQ(Bricks().size(), 10U);
  EXPECT_TRUE(log.Contains("no living brick"));
  EXPECT_FALSE(walls->newLevelLock);
}

TEST_F(WallManagerTest, ProgressCountsTheBrokenShareInWholePercent) {
  StartFirstFrame();
  struct Step {
    std::size_t brick;
    int damage;
    float progress;
  };
  // 70 life in all: 1 point is 1.43 %, shown as 1 %.
  const std::vector<Step> steps = {{0, 1, 0.01F}, {0, 6, 0.10F}, {1, 3, 0.14F}, {2, 100, 0.24F}};
  // Broken life adds up over the steps: 1 / 70 gives 1 %, 7 / 70 gives 10 %, 10 / 70 = 14.3 %
  // gives 14 %. The hit of 100 counts only the 7 life the brick had, so 17 / 70 = 24.3 % gives 24
  // %.
  for (const Step& step : steps) {
    Brick(step.brick).TakeDamage(BigInteger(step.damage), false);
    EXPECT_FLOAT_EQ(walls->LevelProgressPercentage(), step.progress) << "after " << step.damage;
  }
  // Bricks already broken get a hit of 0 here, which must not push the broken share past the
  // total.
  for (Wall* wall : Bricks()) wall->TakeDamage(wall->life, true);
  EXPECT_FLOAT_EQ(walls->LevelProgressPercentage(), 1.0F);
}

TEST_F(WallManagerTest, ProgressChangesReachTheHudAfterEveryHitAndNewLevel) {
  int deliveries = 0;
  // Events raised during a frame arrive together as one set, so this counts deliveries and not
  // hits. The handler holds a reference to a local, so it must be unsubscribed before the test
  // returns.
  context->events->Subscribe(this, [&deliveries](brikora::GameEventSet events) {
    if (events.Has(brikora::GameEvent::LevelProgressChanged)) ++deliveries;
  });
  StartFirstFrame();
  Frames(1);
  EXPECT_EQ(deliveries, 1) << "the new level";
  Brick(2).TakeDamage(BigInteger(1), true);
  Brick(3).TakeDamage(BigInteger(1), true);
  EXPECT_EQ(deliveries, 1) << "heard after the frame";
  Frames(1);
  EXPECT_EQ(deliveries, 2) << "two hits, one redraw";
  Frames(1);
  EXPECT_EQ(deliveries, 2);
  context->events->Unsubscribe(this);
}

TEST_F(WallManagerTest, ASaveThatCountsOtherThanTenBricksChangesTheRecordOnlyInMemory) {
  StartFirstFrame();
  ASSERT_EQ(StoredLevelWrites().size(), 1U);
  Brick(2).TakeDamage(BigInteger(3), false);

  // The saver no longer counts a child with this name, which leaves nine. The hit of 3 still
  // reaches the record in memory (7 - 3 = 4), while storage keeps the 7 of the first save.
  RootOf(Brick(9)).SetName("dead");
  walls->AutoSaver();
  EXPECT_EQ(StoredLevelWrites().size(), 1U) << "nine bricks counted";
  EXPECT_EQ(walls->LastSavedLevel().points[2], BigInteger(4));
  EXPECT_EQ(StoredLevel().points[2], BigInteger(7));

  blocks->Children().back()->SetName("targetBall9");
  engine::GameObject& stray = scene->CreateObject("stray", blocks);
  stray.SetTag("Enemy");
  walls->AutoSaver();
  EXPECT_EQ(StoredLevelWrites().size(), 1U) << "eleven counted: a child without a brick counts too";

  // Destroying takes effect at the end of the frame. Without the frame below, the stray would
  // still be counted and the save would again stay in memory.
  scene->Destroy(stray);
  Frames(1);
  walls->AutoSaver();
  ASSERT_EQ(StoredLevelWrites().size(), 2U);
  EXPECT_EQ(StoredLevel().points[2], BigInteger(4));
}

TEST_F(WallManagerTest, ASaveAskedForWhileAnotherRunsIsDropped) {
  StartFirstFrame();
  Brick(0).TakeDamage(BigInteger(2), false);
  // Taking the lock by hand stands for a save in progress. Both calls must return without writing,
  // and without releasing a lock they did not take.
  walls->newLevelLock = true;
  walls->AutoSaver();
  walls->NewLevelChecker();
  EXPECT_EQ(StoredLevelWrites().size(), 1U);
  EXPECT_TRUE(walls->newLevelLock);
}

TEST_F(WallManagerTest, TheAutoSaverRunsFirstAfterThirtySecondsThenEveryMinute) {
  StartFirstFrame();
  // The checks fall 0.2 s before and after each due time: 29.8 and 30.2 s for the first save, then
  // 89.8 and 90.2 s for the second.
  AdvanceCoarse(29.8);
  EXPECT_EQ(StoredLevelWrites().size(), 1U);
  AdvanceCoarse(0.4);
  EXPECT_EQ(StoredLevelWrites().size(), 2U);
  AdvanceCoarse(59.6);
  EXPECT_EQ(StoredLevelWrites().size(), 2U);
  AdvanceCoarse(0.4);
  EXPECT_EQ(StoredLevelWrites().size(), 3U);
}

struct HintCase {
  int level;
  bool hinted;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const HintCase& c, std::ostream* os) { *os << "level " << c.level; }

// Pairs a level with whether starting it should raise the hint. Levels 4 and 5 sit on either side
// of the limit, and 9 shows that the hint is not tied to level 5 alone.
class BoostersHintTest : public WallManagerTest, public ::testing::WithParamInterface<HintCase> {};

// The HUD greens its Boosters label on the hint unless the tab was opened once (the driver's
// Boosters scenario shows both sides on screen).
TEST_P(BoostersHintTest, NewLevelsFromFiveOnHintAtTheBoosters) {
  const HintCase& c = GetParam();
  int hints = 0;
  context->events->Subscribe(this, [&hints](brikora::GameEventSet events) {
    if (events.Has(brikora::GameEvent::BoostersHint)) ++hints;
  });
  // The field is only woken, not started, so the one level begun here is the one asked for below
  // and no other can add a hint to the count.
  Wake();
  Frames(1);
  game->SetScore(c.level);
  walls->StartNewLevel(c.level);
  Frames(1);
  EXPECT_EQ(hints, c.hinted ? 1 : 0);
  context->events->Unsubscribe(this);
}

INSTANTIATE_TEST_SUITE_P(Levels, BoostersHintTest,
                         ::testing::Values(HintCase{4, false}, HintCase{5, true}, HintCase{9, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(WallManagerTest, AStoredLevelThatCannotBeReadIsKeptAsideAndLevelOneStarts) {
  // A score that is not a number makes the whole record unreadable, so nothing of it is restored.
  data->SetString(kLevelKey, "<TargetBallLevel><Score>seven</Score></TargetBallLevel>");
  StartFirstFrame();
  EXPECT_EQ(game->Score(), 1);
  EXPECT_EQ(Bricks().size(), 10U);
  // The unreadable text has to be copied to its own key before level one starts, because the save
  // at that start overwrites the main key.
  EXPECT_EQ(data->GetString(std::string(kLevelKey) + ".corrupt"),
            "<TargetBallLevel><Score>seven</Score></TargetBallLevel>");
  EXPECT_TRUE(log.Contains("LastSavedLevel"));
  EXPECT_EQ(StoredLevel().Score, 1);
}

}  // namespace
