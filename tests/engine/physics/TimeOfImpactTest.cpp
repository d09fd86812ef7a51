#include <algorithm>
#include <cmath>
#include <random>

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

// Continuous collision as the field uses it, against the Box2D this tree builds (setup patches
// its time of impact to end early for shapes that stay apart): a ball that comes within touching
// distance of a brick or a wall during a step must be told so, wherever on its path that is.
namespace {

constexpr float kBall = 0.75F;
constexpr float kBrick = 1.0F;

b2Sweep Still(b2Vec2 at) {
  b2Sweep sweep;
  sweep.localCenter.SetZero();
  sweep.c0 = at;
  sweep.c = at;
  sweep.a0 = 0.0F;
  sweep.a = 0.0F;
  sweep.alpha0 = 0.0F;
  return sweep;
}

// A spinning ball moving from `from` to `to` in one step.
b2Sweep Moving(b2Vec2 from, b2Vec2 to) {
  b2Sweep sweep = Still(from);
  sweep.c = to;
  sweep.a0 = 1.3F;
  sweep.a = 1.34F;
  return sweep;
}

b2TOIOutput::State Toi(const b2Shape& a, const b2Sweep& sweepA, const b2Shape& b, const b2Sweep& sweepB) {
  b2TOIInput input;
  input.proxyA.Set(&a, 0);
  input.proxyB.Set(&b, 0);
  input.sweepA = sweepA;
  input.sweepB = sweepB;
  input.tMax = 1.0F;
  b2TOIOutput output;
  b2TimeOfImpact(&output, &input);
  return output.state;
}

b2CircleShape Circle(float radius) {
  b2CircleShape circle;
  circle.m_radius = radius;
  return circle;
}

// Core distance below which the search must find a touch (its target less its tolerance).
float MustTouchBelow(float radiusA, float radiusB) {
  return std::max(b2_linearSlop, radiusA + radiusB - 3.0F * b2_linearSlop) - 0.25F * b2_linearSlop;
}

TEST(TimeOfImpact, FieldCases) {
  const b2CircleShape ball = Circle(kBall);
  const b2CircleShape brick = Circle(kBrick);
  b2PolygonShape wall;
  wall.SetAsBox(2.0F, 10.0F);  // a wall four units thick, its face at x = -2
  struct Case {
    const char* name;
    const b2Shape* other;
    b2Vec2 otherAt;
    b2Vec2 from;
    b2Vec2 to;
    bool touches;
  };
  const Case cases[] = {
      {"through a brick", &brick, {0.0F, 0.0F}, {-3.0F, 0.1F}, {-1.0F, 0.1F}, true},
      {"into a brick's edge at the end of the step",
       &brick,
       {0.0F, 0.0F},
       {-2.2F, 0.0F},
       {-1.7F, 0.0F},
       true},
      {"past a brick half a unit clear", &brick, {0.0F, 0.0F}, {-3.0F, 2.25F}, {3.0F, 2.25F}, false},
      {"past a brick, closest in mid-step", &brick, {0.0F, 0.0F}, {-0.4F, 1.7F}, {0.4F, 1.7F}, true},
      {"away from a brick", &brick, {0.0F, 0.0F}, {-1.8F, 0.0F}, {-2.2F, 0.0F}, false},
      {"into a wall", &wall, {0.0F, 0.0F}, {-3.1F, 4.0F}, {-2.7F, 4.2F}, true},
      {"along a wall a tenth clear", &wall, {0.0F, 0.0F}, {-2.85F, -1.0F}, {-2.85F, -0.6F}, false},
      {"round a wall's corner", &wall, {0.0F, 0.0F}, {-2.6F, 10.9F}, {-1.6F, 10.5F}, true},
  };
  for (const Case& c : cases) {
    const b2TOIOutput::State state = Toi(ball, Moving(c.from, c.to), *c.other, Still(c.otherAt));
    EXPECT_EQ(state == b2TOIOutput::e_touching, c.touches) << c.name << ": state " << state;
  }
}

// Random steps of a ball near a brick and near a wall, many of them grazing: whenever the ball's
// path truly comes within touching distance, the answer must be a touch (or an overlap at the
// start), never "separated".
TEST(TimeOfImpact, NoGrazingTouchIsMissed) {
  std::mt19937 random(20);
  auto uniform = [&random](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  const float slop = b2_linearSlop;
  const b2CircleShape ball = Circle(kBall);
  const b2CircleShape brick = Circle(kBrick);
  b2PolygonShape wall;
  wall.SetAsBox(2.0F, 10.0F);
  int touches = 0;
  int separations = 0;
  for (int i = 0; i < 40000; ++i) {
    const bool byBrick = i % 2 == 0;
    const float angle = uniform(-3.2F, 3.2F);
    const b2Vec2 heading(std::cos(angle), std::sin(angle));
    b2Vec2 from;
    if (byBrick) {
      // Start about touching distance away, then move up to a step's travel in any direction.
      const float reach = kBall + kBrick + uniform(-4.0F * slop, 0.5F);
      from = reach * heading;
    } else {
      from.Set(-2.0F - wall.m_radius - kBall - uniform(-4.0F * slop, 0.5F), uniform(-9.0F, 9.0F));
    }
    const float travel = uniform(0.0F, 0.45F);
    const float turn = uniform(-3.2F, 3.2F);
    const b2Vec2 to = from + travel * b2Vec2(std::cos(turn), std::sin(turn));
    const b2TOIOutput::State state = byBrick ? Toi(ball, Moving(from, to), brick, Still({0.0F, 0.0F}))
                                             : Toi(ball, Moving(from, to), wall, Still({0.0F, 0.0F}));

    // The closest approach of the ball's centre to the other's core, sampled finely.
    float closest = 1.0e9F;
    for (int k = 0; k <= 400; ++k) {
      const float t = static_cast<float>(k) / 400.0F;
      const b2Vec2 p = (1.0F - t) * from + t * to;
      const float d =
          byBrick
              ? p.Length()
              : b2Vec2(std::max(std::abs(p.x) - 2.0F, 0.0F), std::max(std::abs(p.y) - 10.0F, 0.0F)).Length();
      closest = std::min(closest, d);
    }
    const float mustTouch = MustTouchBelow(kBall, byBrick ? kBrick : wall.m_radius) - 0.5F * slop;
    if (closest < mustTouch) {
      EXPECT_NE(state, b2TOIOutput::e_separated) << "step " << i << " comes within " << closest;
    }
    touches += state == b2TOIOutput::e_touching ? 1 : 0;
    separations += state == b2TOIOutput::e_separated ? 1 : 0;
  }
  // Both outcomes came up often, so the grazing region was well covered.
  EXPECT_GT(touches, 4000);
  EXPECT_GT(separations, 4000);
}

}  // namespace
