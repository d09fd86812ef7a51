/*
 * Checks that each desktop buzz writes a log line and runs the optional feedback, and that the
 * fake counts its calls.
 */
#include "platform/Haptics.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace {

TEST(HapticsTest, TheDesktopBuzzIsALogLineAndTheFeedback) {
  engine::Log log({.toStderr = false, .capture = true});
  int shakes = 0;
  platform::DesktopHaptics haptics(log, [&] { ++shakes; });
  // Calling through the base reference checks the override that game code would reach.
  platform::Haptics& motor = haptics;
  motor.Vibrate();
  motor.Vibrate();
  EXPECT_EQ(shakes, 2);
  const auto lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NE(lines[0].find("Vibrate"), std::string::npos);
}

TEST(HapticsTest, WithoutFeedbackOnlyTheLineIsWritten) {
  engine::Log log({.toStderr = false, .capture = true});
  // No callback is given, so Vibrate must not depend on having one.
  platform::DesktopHaptics haptics(log);
  haptics.Vibrate();
  EXPECT_TRUE(log.Contains("Vibrate"));
}

TEST(HapticsTest, TheFakeCountsBuzzes) {
  platform::FakeHaptics fake;
  EXPECT_EQ(fake.Count(), 0);
  fake.Vibrate();
  fake.Vibrate();
  fake.Vibrate();
  EXPECT_EQ(fake.Count(), 3);
}

}  // namespace
