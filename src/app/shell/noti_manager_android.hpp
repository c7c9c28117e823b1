#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/sequence.hpp"
#include "platform/notification_service.hpp"

namespace lanehold {

// Does the work of the local notifications over the platform's service: the permission, the
// game's channel, scheduling and cancelling. Until the system has granted the permission
// (SystemManagers::IsUnlockNoti) nothing but the permission request reaches the service.
// Registers itself as NotiManager_Android::ins; the engine and the service must outlive it.
class NotiManager_Android {
 public:
  static constexpr const char* kChannelId = "channel_id_0";
  static constexpr const char* kChannelName = "Notification Channel";
  static constexpr const char* kChannelDescription = "Reminder notifications";
  static constexpr int kChannelImportance = 3;
  static constexpr const char* kSmallIcon = "icon_0";
  static constexpr const char* kLargeIcon = "icon_1";
  // The intent data AutoGoTabTarget looks for.
  static constexpr const char* kGoTabIntent = "id1";
  // Game time between asking for the permission and reading the answer.
  static constexpr float kPermissionWaitSeconds = 0.5f;

  NotiManager_Android(lanehold::Engine& engine, lanehold::NotificationService& service);
  ~NotiManager_Android();
  NotiManager_Android(const NotiManager_Android&) = delete;
  NotiManager_Android& operator=(const NotiManager_Android&) = delete;

  static NotiManager_Android* ins;
  // The notification the app was opened from has not been handled yet. Set again by each
  // new manager: one per launch.
  static bool _checkGoTab;

  // Asks the system for the permission unless it is known; 0.5 s of game time later, if it
  // is granted: IsUnlockNoti, Ini and a save at once, so the flag survives a crash.
  void GetPermission();
  // Permitted only: clears everything and registers the channel.
  void Ini();
  // Permitted only: clears everything before the reminders are scheduled.
  void PushNotiAlls();
  // Permitted only, once per launch: notes that the app was opened from the notification
  // with the intent data "id1".
  void AutoGoTabTarget();
  // Permitted only: removes the shown notifications and cancels the scheduled ones.
  void CanceAllNoti();
  // Permitted only: schedules one notification at `time` (game-clock ticks) on the game's
  // channel; a time not later than the game clock's now is dropped.
  void PushNoti(const std::string& title, const std::string& text, const std::string& id,
                int64_t time);

  // A permission answer is being waited for.
  bool IsWaitingForPermission() const;

 private:
  static bool IsUnlockNoti();
  static lanehold::Sequence ReadPermission(NotiManager_Android* self);

  lanehold::Engine& engine_;
  lanehold::NotificationService& service_;
  lanehold::Node node_;
  lanehold::SequenceHandle permissionWait_;
};

}  // namespace lanehold
