#pragma once

#include <string>
#include <vector>

#include "platform/notification_service.hpp"

namespace lanehold {

// Remembers every call, for tests and headless runs. The permission is a switch; with
// grantOnRequest a request turns it on, as a player answering yes would.
class RecordingNotifications final : public NotificationService {
 public:
  bool IsPermissionGranted() override {
    ++calls;
    return granted;
  }
  void RequestPermission() override {
    ++calls;
    ++permissionRequests;
    if (grantOnRequest) granted = true;
  }
  void RegisterChannel(const NotificationChannel& channel) override {
    ++calls;
    channels.push_back(channel);
  }
  void CancelAll() override {
    ++calls;
    ++cancelAlls;
    scheduled.clear();
  }
  void Schedule(const LocalNotification& notification) override {
    ++calls;
    scheduled.push_back(notification);
    sent.push_back(notification);
  }
  std::string LaunchIntentData() override {
    ++calls;
    return launchIntent;
  }

  bool granted = false;
  bool grantOnRequest = false;
  std::string launchIntent;

  // Every call of any operation.
  int calls = 0;
  int permissionRequests = 0;
  int cancelAlls = 0;
  std::vector<NotificationChannel> channels;
  // Pending since the last CancelAll.
  std::vector<LocalNotification> scheduled;
  // Every notification ever scheduled.
  std::vector<LocalNotification> sent;
};

}  // namespace lanehold
