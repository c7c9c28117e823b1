#pragma once

#include <cstdint>
#include <string>

namespace lanehold {

// A channel the operating system groups the app's notifications under.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  // 1 low … 3 default … 5 urgent.
  int importance = 3;
};

// One notification to post at a given moment.
struct LocalNotification {
  std::string channelId;
  std::string title;
  std::string text;
  // Icon names of the platform's icon set.
  std::string smallIcon;
  std::string largeIcon;
  // Handed back to the app when the player opens it from this notification.
  std::string intentData;
  // When it appears: the device's local date and time, in ticks (DeviceClock::LocalNowTicks).
  int64_t fireTime = 0;
};

// The operating system's local notifications.
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // The system lets the app post notifications.
  virtual bool IsPermissionGranted() = 0;
  // Asks the player for the permission; the answer shows in IsPermissionGranted later.
  virtual void RequestPermission() = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Removes every notification shown and cancels every scheduled one.
  virtual void CancelAll() = 0;
  // Posts the notification at its fire time; a time already past posts it at once.
  virtual void Schedule(const LocalNotification& notification) = 0;
  // The intent data of the notification the app was opened from; empty when it was not.
  virtual std::string LaunchIntentData() = 0;
};

}  // namespace lanehold
