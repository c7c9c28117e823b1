#pragma once

#include "platform/notification_service.hpp"

namespace lanehold {

// Puts notifications on the desktop and takes them off again. Called from one thread only
// (the timer of DesktopNotifications).
class NotificationPoster {
 public:
  virtual ~NotificationPoster() = default;
  // Shows the notification now; importance is that of its channel.
  virtual void Post(const LocalNotification& notification, int importance) = 0;
  // Closes every notification it has shown.
  virtual void CloseAll() = 0;
};

}  // namespace lanehold
