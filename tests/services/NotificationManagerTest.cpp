/*
 * Checks the schedule of reminders that NotificationManager hands to the platform's notification
 * service: when each one fires, what amount its text promises and when the list is rebuilt. The
 * base fixture puts a frozen clock and an EconomyManager into the scene, then Build adds a service
 * and the manager under test. A test sets ball damage first, because the amounts are forecast from
 * the idle rate, then calls Run to start the components. After that it moves the clock, calls
 * RefreshSchedule and reads the pending list from the fake service. The last fixture uses the
 * desktop service instead and reads its log lines.
 */
#include "services/NotificationManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BigInteger.h"
#include "economy/EconomyManager.h"
#include "platform/LocalNotifications.h"
#include "support/GameFixture.h"

namespace {

using brikora::BigInteger;
using brikora::NotificationManager;

// The parts must form a valid date, since the result is dereferenced without a check. The fraction
// counts units of 100 ns, so 9'000'000 is 0.9 s.
platform::DateTime Local(int year, int month, int day, int hour, int minute, int second,
                         std::int64_t fraction = 0) {
  return *platform::DateTime::FromParts(year, month, day, hour, minute, second, fraction,
                                        platform::DateTimeKind::Local);
}

std::string Message(const std::string& amount) {
  return "You have collected " + amount + ". Use it to upgrade your balls!";
}

// The reminders over the fake notification service, with the economy they forecast from. The
// device clock stands still unless a test moves it.
class NotificationFixture : public testing_support::GameFixture {
 protected:
  // The scene takes ownership of the clock, so the raw pointer is taken before the move. The
  // context is pointed at the same clock, so that moving it through `clock` is seen by code that
  // reads time through the context. The economy is set up here too, before Build adds the manager
  // that forecasts from it.
  NotificationFixture() {
    // A clock that stands still unless moved: these tests read exact delays.
    auto still = std::make_unique<platform::FakeClock>(Local(2026, 6, 15, 12, 0, 0), false);
    clock = still.get();
    scene->AddService<platform::Clock>(std::move(still));
    context->clock.Set(*clock);
    economy = &root->AddComponent<brikora::EconomyManager>(*context);
    context->economy.Set(*economy);
  }

  // Call this once per test and before Wake, so that the manager takes part in the start-up. A
  // null service is allowed and simply registers nothing.
  void Build(std::unique_ptr<platform::LocalNotifications> service) {
    if (service) scene->AddService<platform::LocalNotifications>(std::move(service));
    notifications = &root->AddComponent<NotificationManager>(*context);
    context->notifications.Set(*notifications);
  }
  // Total ball damage `damage` (idle rate twice that per second), as one ball of type 1.
  void OwnBalls(int damage) { economy->EcoPack().damages[1] = BigInteger(damage); }
  // Balls must be owned before this runs if the first schedule is to hold reminders, because the
  // manager builds that schedule during start-up.
  void Run() {
    Wake();
    Frames(1);
  }

  brikora::EconomyManager* economy = nullptr;
  NotificationManager* notifications = nullptr;
};

class NotificationManagerTest : public NotificationFixture {
 protected:
  // The pointer to the fake is kept before ownership passes to the scene, and stays usable as long
  // as the scene keeps the service.
  NotificationManagerTest() {
    auto fake = std::make_unique<platform::FakeLocalNotifications>();
    service = fake.get();
    Build(std::move(fake));
  }

  std::vector<std::int64_t> Delays() const {
    std::vector<std::int64_t> delays;
    for (const auto& n : service->Pending()) delays.push_back(n.delaySeconds);
    return delays;
  }

  platform::FakeLocalNotifications* service = nullptr;
};

// Damage 5 gives an idle rate of 10 per second. The first run must set the permission flag, store
// it in the preferences, ask the service once and clear old reminders once before adding new ones.
TEST_F(NotificationManagerTest, FirstRunAsksOnceAndSchedulesFourEveningReminders) {
  OwnBalls(5);
  EXPECT_FALSE(notifications->IsNotificationPermissionRequested());
  Run();
  EXPECT_TRUE(notifications->IsNotificationPermissionRequested());
  EXPECT_TRUE(data->GetBool(NotificationManager::kPermissionKey));
  EXPECT_EQ(service->PermissionRequests(), 1);
  EXPECT_EQ(service->CancelCount(), 1);

  const auto& pending = service->Pending();
  ASSERT_EQ(pending.size(), 4U);
  // The clock stands at 12:00 on 15 June. The first reminder comes the next evening at 19:00, and
  // the others follow 2, 5 and 10 days after that first one, not after each other.
  const std::vector<platform::DateTime> expectedTimes = {
      Local(2026, 6, 16, 19, 0, 0), Local(2026, 6, 18, 19, 0, 0), Local(2026, 6, 21, 19, 0, 0),
      Local(2026, 6, 26, 19, 0, 0)};
  // From 12:00: 31 h, then 2, 5 and 10 days more.
  EXPECT_EQ(Delays(), (std::vector<std::int64_t>{111600, 284400, 543600, 975600}));
  for (std::size_t i = 0; i < pending.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pending[i].title, "Brikora");
    EXPECT_EQ(pending[i].fireTime, expectedTimes[i]);
    // The promised amount is the idle rate times the whole delay. For the first reminder that is
    // 10 * 111600 = 1,116,000.
    EXPECT_EQ(pending[i].message, Message(brikora::EconomyManager::GetAmountString(
                                      BigInteger(10) * static_cast<int>(pending[i].delaySeconds))));
    // Ids must rise along the list, so that no two pending reminders share one.
    if (i > 0) {
      EXPECT_GT(pending[i].id, pending[i - 1].id);
    }
  }
}

// The stored flag is written before the start-up, which is when the manager decides whether to
// ask.
TEST_F(NotificationManagerTest, APermissionAskedBeforeIsNotAskedAgain) {
  OwnBalls(5);
  data->SetBool(NotificationManager::kPermissionKey, true);
  Run();
  EXPECT_EQ(service->PermissionRequests(), 0);
  EXPECT_EQ(service->Pending().size(), 4U) << "the schedule is built all the same";
}

// From 20:00 to 19:00 the next day is 23 h, or 82,800 s. At 10 per second that makes 828,000,
// shown as 828k.
TEST_F(NotificationManagerTest, LeavingAtEightInTheEveningNames828kFirst) {
  OwnBalls(5);
  Run();
  ASSERT_EQ(economy->GetIdleDamagePerSecond(), BigInteger(10));
  clock->Set(Local(2026, 6, 15, 20, 0, 0));
  notifications->RefreshSchedule();
  const auto& pending = service->Pending();
  ASSERT_EQ(pending.size(), 4U);
  EXPECT_EQ(pending[0].delaySeconds, 23 * 3600);
  EXPECT_EQ(pending[0].message, "You have collected 828k. Use it to upgrade your balls!");
  // Eleven days minus an hour: beyond the seven days idle earnings pay for, and not capped.
  EXPECT_EQ(pending[3].delaySeconds, 23 * 3600 + 10 * 86400);
  // The delay is 82,800 + 864,000 = 946,800 s, so the amount is 9,468,000. The text cuts it to
  // 9.46m and does not round it up to 9.47m.
  EXPECT_EQ(pending[3].message, Message("9.46m"));
}

struct LeaveCase {
  platform::DateTime leftAt;
  std::int64_t firstDelay;
};

// The first reminder goes to 19:00 on the next calendar day, even when 19:00 today is still ahead.
// Leaving at midnight therefore waits 24 + 19 = 43 h, and leaving at exactly 19:00 waits a full
// day.
TEST_F(NotificationManagerTest, TheFirstReminderIsTomorrowEveningWhateverTheHour) {
  OwnBalls(1);
  Run();
  // In the fractional case the true delay is 31 h less 0.9 s, or 111,599.1 s. Dropping the
  // fraction gives 111,599, which is 31 h minus one second.
  const std::vector<LeaveCase> cases = {
      {Local(2026, 6, 15, 0, 0, 0), 43 * 3600LL},
      {Local(2026, 6, 15, 18, 59, 59), 24 * 3600LL + 1},
      {Local(2026, 6, 15, 19, 0, 0), 24 * 3600LL},
      {Local(2026, 6, 15, 23, 59, 59), 19 * 3600LL + 1},
      {Local(2026, 6, 15, 12, 0, 0, 9'000'000), 31 * 3600LL - 1},  // 0.9 s past: truncated
      {Local(2026, 12, 31, 22, 0, 0), 21 * 3600LL},                // across the year's end
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.leftAt.ToDebugString());
    clock->Set(c.leftAt);
    notifications->RefreshSchedule();
    ASSERT_EQ(service->Pending().size(), 4U);
    EXPECT_EQ(service->Pending()[0].delaySeconds, c.firstDelay);
    EXPECT_EQ(service->Pending()[0].fireTime.Hour(), 19);
  }
}

// A rebuild cancels before it adds. The start-up and the two refreshes make three cancellations,
// and the last one, at 22:30, leaves 20 h 30 min to the next evening.
TEST_F(NotificationManagerTest, EachRebuildReplacesTheWholeSchedule) {
  OwnBalls(5);
  Run();
  clock->Set(Local(2026, 6, 15, 20, 0, 0));
  notifications->RefreshSchedule();
  clock->Set(Local(2026, 6, 15, 22, 30, 0));
  notifications->RefreshSchedule();
  ASSERT_EQ(service->Pending().size(), 4U) << "four pending, not eight";
  EXPECT_EQ(service->Pending()[0].delaySeconds, 20 * 3600 + 30 * 60);
  EXPECT_EQ(service->CancelCount(), 3);
}

// With an idle rate of zero there is nothing to promise, yet the cancellation must still happen.
// Otherwise the four reminders from the start-up would keep announcing earnings that no longer
// exist.
TEST_F(NotificationManagerTest, WithoutBallsTheOldRemindersGoAndNoneCome) {
  OwnBalls(5);
  Run();
  ASSERT_EQ(service->Pending().size(), 4U);
  OwnBalls(0);
  notifications->RefreshSchedule();
  EXPECT_TRUE(service->Pending().empty());
  EXPECT_EQ(service->CancelCount(), 2);
}

TEST_F(NotificationManagerTest, AMomentAlreadyPastIsNotScheduled) {
  OwnBalls(5);
  Run();
  // Empties the list built at start-up, so that what is pending below comes from the direct calls
  // alone.
  notifications->CancelSchedules();
  notifications->ScheduleNotification(Local(2026, 6, 15, 11, 0, 0));
  EXPECT_TRUE(service->Pending().empty());
  // Ten seconds ahead of the frozen clock at 10 per second gives the amount 100.
  notifications->ScheduleNotification(Local(2026, 6, 15, 12, 0, 10));
  ASSERT_EQ(service->Pending().size(), 1U);
  EXPECT_EQ(service->Pending()[0].message, Message("100"));
}

// Leaves the choice of service to the test, which has to call Build before Wake.
class NotificationServiceTest : public NotificationFixture {};

TEST_F(NotificationServiceTest, TheDesktopLogsOneLinePerReminder) {
  Build(std::make_unique<platform::DesktopLocalNotifications>(log));
  OwnBalls(5);
  Wake();
  // Waking has already logged a schedule of its own. Dropping those lines leaves only the ones
  // from the refresh to be counted.
  log.TakeCaptured();
  notifications->RefreshSchedule();
  const auto lines = log.TakeCaptured();
  const auto reminders = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Notification") != std::string::npos && l.find("\"Brikora\"") != std::string::npos &&
           l.find("Use it to upgrade your balls!") != std::string::npos;
  });
  EXPECT_EQ(reminders, 4);
  // The first reminder is 31 h away, so its amount of 1,116,000 appears as 1.11m, cut and not
  // rounded.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("2026-06-16 19:00:00") != std::string::npos && l.find("1.11m") != std::string::npos;
  }));
}

}  // namespace
