/*
 * Checks how daily away periods are read from text, written back and queried. Queries take the
 * seconds since a run began and the time of day at which it began, so second 0 with kEight means
 * 08:00. Parsed turns good text into a schedule, and the tests then ask IsAway, NextStart and
 * EndOf about chosen hours on both sides of a period's edges.
 */
#include "sim/AbsenceSchedule.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using brikora::sim::AbsenceSchedule;

constexpr int kEight = 8 * 3600;  // a run starting at 08:00
constexpr long long kHour = 3600;

AbsenceSchedule Parsed(const std::string& text) {
  std::string error;
  auto schedule = AbsenceSchedule::Parse(text, error);
  EXPECT_TRUE(schedule.has_value()) << text << ": " << error;
  // A failed parse is reported above without ending the test, so an empty schedule takes the place
  // of the missing value.
  return schedule.value_or(AbsenceSchedule());
}

TEST(AbsenceScheduleTest, MalformedTextsAreRefusedWithTheReason) {
  for (const char* text : {"23:00-07:00", "23:00-07:00 weekly", "24:00-07:00 daily", "23:60-07:00 daily",
                           "7:00-8:00 daily", "23:00 daily", "12:00-12:00 daily", "23:00-07:00 daily,",
                           "23:00-07:00 daily,,09:00-10:00 daily", "ab:cd-07:00 daily"}) {
    std::string error;
    EXPECT_FALSE(AbsenceSchedule::Parse(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  EXPECT_TRUE(AbsenceSchedule::Parse("", error).value().Empty());
  EXPECT_EQ(Parsed(" 23:00-07:00 daily , 12:30-13:00 daily ").ToString(),
            "23:00-07:00 daily,12:30-13:00 daily");
  // 24:00 is accepted as an end and written as 00:00, though the list above refuses it as a start.
  EXPECT_EQ(Parsed("22:00-24:00 daily").ToString(), "22:00-00:00 daily");
}

TEST(AbsenceScheduleTest, APeriodAcrossMidnightRunsFromItsStartToTheNextMorning) {
  const AbsenceSchedule night = Parsed("23:00-07:00 daily");
  EXPECT_FALSE(night.IsAway(0, kEight));
  EXPECT_EQ(night.NextStart(0, kEight), 15 * kHour) << "23:00 is 15 h after 08:00";
  EXPECT_EQ(night.EndOf(15 * kHour, kEight), 23 * kHour) << "until 07:00";
  EXPECT_TRUE(night.IsAway(20 * kHour, kEight));
  EXPECT_EQ(night.NextStart(20 * kHour, kEight), 20 * kHour) << "already away";
  EXPECT_EQ(night.EndOf(20 * kHour, kEight), 23 * kHour);
  EXPECT_FALSE(night.IsAway(23 * kHour, kEight)) << "back at 07:00 sharp";
  // Second 23 h is 07:00, and 16 h more reach 23:00 again, hence 39 h.
  EXPECT_EQ(night.NextStart(23 * kHour, kEight), 39 * kHour) << "the next night";
}

TEST(AbsenceScheduleTest, TouchingAndOverlappingPeriodsAreOneAbsence) {
  // The second period overlaps the first and the third starts just where the second ends, so one
  // absence runs through all three.
  const AbsenceSchedule lunch = Parsed("12:00-13:00 daily,12:30-14:00 daily,14:00-14:15 daily");
  EXPECT_EQ(lunch.NextStart(0, kEight), 4 * kHour);
  EXPECT_EQ(lunch.EndOf(4 * kHour, kEight), 6 * kHour + 15LL * 60) << "12:00 to 14:15";
  const AbsenceSchedule always = Parsed("00:00-12:00 daily,12:00-24:00 daily");
  EXPECT_GT(always.EndOf(0, kEight), 0) << "a schedule that never ends still moves on";
}

}  // namespace
