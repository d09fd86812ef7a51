/*
 * Checks coroutines and delayed calls of a component against the scene's game clock. Timed holds
 * the routines and records when and how far they ran; the tests start them, advance frames and
 * compare the records. Because the waits follow game time, a time scale of zero freezes them,
 * while waits for a frame go on. The scheduler's routine count shows that finished or abandoned
 * routines are really removed.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/Routine.h"
#include "support/SceneFixture.h"

namespace {

using testing_support::SceneFixture;

class Timed : public engine::Component {
 public:
  engine::Routine WaitThenMark(double seconds) {
    co_await engine::WaitForSeconds{seconds};
    resumedAt = GetScene().GetTime().GameTime();
    resumedFrame = GetScene().GetTime().FrameCount();
  }
  engine::Routine Steps() {
    log.push_back(1);
    co_await engine::WaitForNextFrame{};
    log.push_back(2);
    co_await engine::WaitForEndOfFrame{};
    log.push_back(3);
    // The condition captures this, so the component must live as long as the routine waits on it.
    co_await engine::WaitUntil{[this] { return flag; }};
    log.push_back(4);
  }
  engine::Routine DeactivateSelf() {
    co_await engine::WaitForSeconds{0.1};
    GetGameObject().SetActive(false);
    log.push_back(99);  // the rest of this step still runs; the routine ends at its next wait
    co_await engine::WaitForSeconds{0.1};
    log.push_back(100);
  }

  // Negative until the wait is over, so the tests read a value below zero as "still waiting".
  double resumedAt = -1;
  std::uint64_t resumedFrame = 0;
  std::vector<int> log;
  bool flag = false;
};

class RoutineTest : public SceneFixture {
 protected:
  // The base fixture is built first, so the scene already exists when this initialiser runs.
  Timed& timed = scene->CreateObject("timed").AddComponent<Timed>();
};

TEST_F(RoutineTest, WaitsGameSecondsAndStandsStillAtTimeScaleZero) {
  timed.StartCoroutine(timed.WaitThenMark(1.0));
  Advance(0.5);
  scene->GetTime().SetTimeScale(0.0F);
  Advance(5.0);
  EXPECT_LT(timed.resumedAt, 0) << "paused time must not count";
  scene->GetTime().SetTimeScale(1.0F);
  // 0.5 + 0.49 = 0.99 s of game time, just short of the second; the next 0.02 s carry it past.
  Advance(0.49);
  EXPECT_LT(timed.resumedAt, 0);
  Advance(0.02);
  EXPECT_NEAR(timed.resumedAt, 1.0, 1.0 / 120 + 1e-6);
}

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrameEvenWhenPaused) {
  scene->GetTime().SetTimeScale(0.0F);
  Frames(1);
  const auto startFrame = scene->GetTime().FrameCount();
  timed.StartCoroutine(timed.WaitThenMark(0.0));
  EXPECT_EQ(timed.resumedFrame, 0U) << "a routine runs at once only up to its first wait";
  Frames(1);
  EXPECT_EQ(timed.resumedFrame, startFrame + 1);
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndCondition) {
  timed.StartCoroutine(timed.Steps());
  EXPECT_EQ(timed.log, (std::vector<int>{1}));
  Frames(1);
  EXPECT_EQ(timed.log, (std::vector<int>{1, 2, 3})) << "end of frame resumes in the same frame";
  Frames(3);
  EXPECT_EQ(timed.log.size(), 3U);
  timed.flag = true;
  Frames(1);
  EXPECT_EQ(timed.log, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(scene->GetScheduler().RoutineCount(), 0U);
}

TEST_F(RoutineTest, RoutinesAndCallsEndWhenTheObjectIsDeactivatedOrDestroyed) {
  int calls = 0;
  timed.StartCoroutine(timed.WaitThenMark(1.0));
  timed.InvokeRepeating([&] { ++calls; }, 0.1, 0.1);
  Advance(0.5);
  const int callsBefore = calls;
  timed.GetGameObject().SetActive(false);
  // Switching the object on again does not revive what switching it off has ended.
  timed.GetGameObject().SetActive(true);
  Advance(2.0);
  EXPECT_LT(timed.resumedAt, 0);
  EXPECT_EQ(calls, callsBefore);
  EXPECT_EQ(scene->GetScheduler().RoutineCount(), 0U);

  timed.StartCoroutine(timed.WaitThenMark(1.0));
  scene->Destroy(timed.GetGameObject());
  Frames(1);
  EXPECT_EQ(scene->GetScheduler().RoutineCount(), 0U);
}

TEST_F(RoutineTest, DeactivatingItselfEndsTheRoutineSafely) {
  timed.StartCoroutine(timed.DeactivateSelf());
  Advance(1.0);
  EXPECT_EQ(timed.log, (std::vector<int>{99}));
  EXPECT_EQ(scene->GetScheduler().RoutineCount(), 0U);
}

TEST_F(RoutineTest, RepeatingCallsFireAtFirstDelayPlusWholePeriods) {
  std::vector<double> firedAt;
  // A period of 0.33 s is 39.6 frames, so a call lands on the first frame at or after its due
  // time. Counting 40 whole frames from each call would drift: the fourth would come at 2.0 s,
  // past the limit of 1.99 + 1/120 s checked below.
  timed.InvokeRepeating([&] { firedAt.push_back(scene->GetTime().GameTime()); }, 1.0, 0.33);
  Advance(2.0);
  ASSERT_EQ(firedAt.size(), 4U);  // 1.0, 1.33, 1.66, 1.99
  for (std::size_t k = 0; k < firedAt.size(); ++k) {
    const double due = 1.0 + 0.33 * static_cast<double>(k);
    EXPECT_GE(firedAt[k] + 1e-6, due);
    EXPECT_LT(firedAt[k], due + 1.0 / 120 + 1e-6) << "call " << k << " late";
  }
  timed.CancelInvoke();
  Advance(1.0);
  EXPECT_EQ(firedAt.size(), 4U);
}

TEST_F(RoutineTest, DelayedCallFiresOnceAndStandsStillWhenPaused) {
  int calls = 0;
  timed.Invoke([&] { ++calls; }, 0.5);
  scene->GetTime().SetTimeScale(0.0F);
  Advance(3.0);
  EXPECT_EQ(calls, 0);
  scene->GetTime().SetTimeScale(1.0F);
  Advance(3.0);
  // Exactly one call after 3 s, six times the delay, so it does not repeat.
  EXPECT_EQ(calls, 1);
}

}  // namespace
