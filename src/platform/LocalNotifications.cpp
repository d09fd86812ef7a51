/*
 * Turns each notification request into a log line and posts nothing; scheduling keeps no record
 * here, so cancelling has nothing to remove and only logs.
 */
#include "platform/LocalNotifications.h"

#include "engine/log/Log.h"

namespace platform {

void DesktopLocalNotifications::RequestPermission() { m_log.Info("Notification permission requested"); }

void DesktopLocalNotifications::CancelAll() { m_log.Info("Local notifications cancelled"); }

void DesktopLocalNotifications::Schedule(const LocalNotification& notification) {
  m_log.Infof("Notification {} at {}: \"{}\" \"{}\"", notification.id, notification.fireTime.ToDebugString(),
              notification.title, notification.message);
}

}  // namespace platform
