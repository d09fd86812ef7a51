#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace engine {
class Log;
}

namespace platform {

// One local notification as the application hands it to the device.
struct LocalNotification {
  int id = 0;
  std::string title;
  std::string message;
  std::int64_t delaySeconds = 0;  // from the moment it is scheduled
  // The local moment asked for; the delay is truncated to whole seconds, so the device may show
  // it up to a second earlier.
  DateTime fireTime;
};

// The device's local-notification service. A scene service:
// scene.FindService<platform::LocalNotifications>().
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // Asks the player to allow notifications; what happens when they refuse is the device's.
  virtual void RequestPermission() = 0;
  // Removes every pending notification of the application.
  virtual void CancelAll() = 0;
  // An identifier not handed out before (increasing).
  virtual int NextNotificationId() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
};

// A desktop posts nothing: each scheduled notification is one log line with its time, title and
// message.
class DesktopLocalNotifications final : public LocalNotifications {
 public:
  explicit DesktopLocalNotifications(engine::Log& log) : m_log(log) {}
  void RequestPermission() override;
  void CancelAll() override;
  int NextNotificationId() override { return ++m_lastId; }
  void Schedule(const LocalNotification& notification) override;

 private:
  engine::Log& m_log;
  int m_lastId = 0;
};

// Keeps the pending notifications in memory, for tests.
class FakeLocalNotifications final : public LocalNotifications {
 public:
  void RequestPermission() override { ++m_permissionRequests; }
  void CancelAll() override {
    m_pending.clear();
    ++m_cancelCount;
  }
  int NextNotificationId() override { return ++m_lastId; }
  void Schedule(const LocalNotification& notification) override { m_pending.push_back(notification); }

  const std::vector<LocalNotification>& Pending() const { return m_pending; }
  int CancelCount() const { return m_cancelCount; }
  int PermissionRequests() const { return m_permissionRequests; }

 private:
  std::vector<LocalNotification> m_pending;
  int m_lastId = 0;
  int m_cancelCount = 0;
  int m_permissionRequests = 0;
};

}  // namespace platform
