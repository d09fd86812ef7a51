/*
 * Schedules local reminders that quote the idle money expected by the time they appear. Start asks
 * for the notification permission once, remembering that in the preferences, then RefreshSchedule
 * cancels the old reminders and plans one per day offset, counted from tomorrow's reminder hour.
 * ScheduleNotification turns each moment into a delay from now and skips those out of range or
 * with nothing to announce.
 */
#include "services/NotificationManager.h"

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/LocalNotifications.h"

namespace brikora {
bool NotificationManager::IsNotificationPermissionRequested() const {
  return Context().data->GetBool(kPermissionKey, false);
}

void NotificationManager::SetIsNotificationPermissionRequested(bool value) {
  Context().data->SetBool(kPermissionKey, value);
}

void NotificationManager::Start() {
  if (!IsNotificationPermissionRequested()) {
    GetScene().Service<platform::LocalNotifications>().RequestPermission();
    // Stored without looking at the player's answer, so later starts do not ask again even after a
    // refusal.
    SetIsNotificationPermissionRequested(true);
  }
  RefreshSchedule();
}

void NotificationManager::RefreshSchedule() {
  // Without this, each refresh would add another set of reminders beside the old one.
  CancelSchedules();
  const platform::DateTime now = Context().economy->Now();
  // The remainder is the time since midnight: at 15:20 it is 15 h 20 min, and subtracting it gives
  // 00:00 of the same day.
  const platform::DateTime midnight(now.Ticks() - now.Ticks() % platform::DateTime::kTicksPerDay,
                                    platform::DateTimeKind::Local);
  // A day offset of 0 means tomorrow, so an offset of 2 falls three days after today.
  const platform::DateTime first = midnight.Add(platform::TimeSpan(
      platform::DateTime::kTicksPerDay + kReminderHour * 3600LL * platform::DateTime::kTicksPerSecond));
  for (const int days : kReminderDayOffsets) {
    ScheduleNotification(first.Add(platform::TimeSpan(days * platform::DateTime::kTicksPerDay)));
  }
}

void NotificationManager::CancelSchedules() {
  GetScene().Service<platform::LocalNotifications>().CancelAll();
}

void NotificationManager::ScheduleNotification(const platform::DateTime& scheduleTime) {
  platform::LocalNotifications& service = GetScene().Service<platform::LocalNotifications>();
  EconomyManager& economy = *Context().economy;
  const platform::DateTime now = economy.Now();
  const double seconds = std::trunc((scheduleTime - now).TotalSeconds());
  // Tested while still a double, because converting a value outside the range of int is undefined.
  if (seconds < 0.0 || seconds > static_cast<double>(std::numeric_limits<int>::max())) {
    GetScene().GetLog().Warnf("Reminder at {} is {} s away: not scheduled", scheduleTime.ToDebugString(),
                              seconds);
    return;
  }
  const int delay = static_cast<int>(seconds);
  const std::string amount = economy.GetIdleMoneyStringForFutureNotification(delay);
  // Returning here also leaves no notification id taken for a reminder that is not scheduled.
  if (amount == "0") return;
  platform::LocalNotification notification;
  notification.id = service.NextNotificationId();
  notification.title = kTitle;
  notification.message = fmt::format(kMessageFormat, amount);
  notification.delaySeconds = delay;
  notification.fireTime = scheduleTime;
  service.Schedule(notification);
}

}  // namespace brikora
