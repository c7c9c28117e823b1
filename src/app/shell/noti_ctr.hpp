#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/noti_manager_android.hpp"
#include "engine/signal.hpp"

namespace lanehold {

// A reminder a feature wants shown while the game is away: when, and what it says.
struct NotiReminder {
  // The notification's intent data.
  std::string id;
  std::string title;
  std::string text;
  // Game-clock ticks.
  int64_t time = 0;
};

// The local notifications as the rest of the game calls them; NotiManager_Android does the
// work. Features register reminder sources; leaving the foreground schedules what they answer
// and coming back cancels it.
//
// Registers itself as NotiCtr::ins; the static operations do nothing while none is
// registered. The manager must outlive it.
class NotiCtr {
 public:
  // Answers the reminder to schedule now, or nothing (no timer running).
  using ReminderSource = std::function<std::optional<NotiReminder>()>;

  explicit NotiCtr(NotiManager_Android& manager);
  ~NotiCtr();
  NotiCtr(const NotiCtr&) = delete;
  NotiCtr& operator=(const NotiCtr&) = delete;

  static NotiCtr* ins;

  static void Ini();
  static void GetPermission();
  // Leaving the foreground or quitting: clears everything, then schedules every registered
  // reminder that answers a time.
  static void PushNotiAlls();
  // Back in the foreground: handles the notification the app was opened from, then cancels
  // everything.
  static void ResetNoti();
  static void AutoGoTab();

  // The source is asked on every leave until the subscription ends.
  lanehold::Subscription RegisterReminder(ReminderSource source);

 private:
  NotiManager_Android& manager_;
  // Each subscriber adds its reminder, if any, to the list it is handed.
  lanehold::Signal<std::vector<NotiReminder>&> reminders_;
};

}  // namespace lanehold
