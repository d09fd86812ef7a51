#pragma once

#include <array>

#include "core/GameContext.h"
#include "platform/DateTime.h"

namespace brikora {

// Keeps four reminder notifications pending on the device, each naming the money the balls owned
// now will have earned by then: at 19:00 local time 1, 3, 6 and 11 days after today. The schedule
// is rebuilt from scratch on the first frame and whenever the HUD reports the game leaving, so it
// always counts from the latest visit. With no ball owned nothing is scheduled.
//
// The device's service is the scene service platform::LocalNotifications, which every game scene
// has.
class NotificationManager : public GameComponent, public ReminderSchedule {
 public:
  explicit NotificationManager(const GameContext& context) : GameComponent(context) {}

  static constexpr const char* kTitle = "Brikora";
  static constexpr const char* kMessageFormat = "You have collected {0}. Use it to upgrade your balls!";
  static constexpr const char* kPermissionKey = "IsNotificationPermissionRequested";
  static constexpr int kReminderHour = 19;
  // Days after the first reminder (tomorrow) of each reminder.
  static constexpr std::array<int, 4> kReminderDayOffsets = {0, 2, 5, 10};

  bool IsNotificationPermissionRequested() const;
  void SetIsNotificationPermissionRequested(bool value);

  // First run: asks for permission once ever, then builds the schedule.
  void Start() override;

  void RefreshSchedule() override;
  void CancelSchedules();
  // One reminder at `scheduleTime` (local), unless its amount would be "0".
  void ScheduleNotification(const platform::DateTime& scheduleTime);
};

}  // namespace brikora
