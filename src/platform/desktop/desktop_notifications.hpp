#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/notification_poster.hpp"
#include "platform/notification_service.hpp"

namespace lanehold {

// Local notifications on a desktop: scheduled ones wait on a timer thread of their own, which
// posts each when its time comes, also while the game runs in the background. A desktop has
// no per-app permission, so it is granted whenever a poster exists; without one (no desktop
// session) every operation does nothing. The app is never opened from a desktop
// notification, so there is no launch intent.
class DesktopNotifications final : public NotificationService {
 public:
  // `localNow` answers the device's local time in ticks; it is read on the timer thread.
  // The timer looks at the clock at least once per `period`, so that a changed system time
  // or a suspended machine delays nothing by more than that.
  DesktopNotifications(std::unique_ptr<NotificationPoster> poster,
                       std::function<int64_t()> localNow, int periodMilliseconds = 1000);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  bool IsPermissionGranted() override { return poster_ != nullptr; }
  void RequestPermission() override {}
  void RegisterChannel(const NotificationChannel& channel) override;
  void CancelAll() override;
  void Schedule(const LocalNotification& notification) override;
  std::string LaunchIntentData() override { return {}; }

  // Waiting to be posted.
  size_t PendingCount() const;

 private:
  void Run();

  std::unique_ptr<NotificationPoster> poster_;
  std::function<int64_t()> localNow_;
  int periodMilliseconds_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<LocalNotification> pending_;
  std::vector<NotificationChannel> channels_;
  bool closeShown_ = false;
  bool stop_ = false;
  std::thread timer_;
};

}  // namespace lanehold
