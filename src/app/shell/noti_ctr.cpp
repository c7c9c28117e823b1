/*
 * Static calls go through the registered instance to the manager; reminders are gathered by
 * emitting a signal that hands one list to the subscribed sources.
 */
#include "app/shell/noti_ctr.hpp"

#include <utility>

namespace lanehold {

NotiCtr* NotiCtr::ins = nullptr;

NotiCtr::NotiCtr(NotiManager_Android& manager) : manager_(manager) {
  ins = this;
}

NotiCtr::~NotiCtr() {
  if (ins == this) ins = nullptr;
}

void NotiCtr::Ini() {
  if (ins) ins->manager_.Ini();
}

void NotiCtr::GetPermission() {
  if (ins) ins->manager_.GetPermission();
}

void NotiCtr::PushNotiAlls() {
  if (!ins) return;
  // This has to come before the pushes: the manager cancels everything here, which also keeps a
  // second leave from scheduling the same reminders twice.
  ins->manager_.PushNotiAlls();
  std::vector<NotiReminder> due;
  ins->reminders_.Emit(due);
  for (const NotiReminder& r : due) ins->manager_.PushNoti(r.title, r.text, r.id, r.time);
}

void NotiCtr::ResetNoti() {
  if (!ins) return;
  ins->manager_.AutoGoTabTarget();
  ins->manager_.CanceAllNoti();
}

void NotiCtr::AutoGoTab() {
  if (ins) ins->manager_.AutoGoTabTarget();
}

lanehold::Subscription NotiCtr::RegisterReminder(ReminderSource source) {
  return reminders_.Subscribe([source = std::move(source)](std::vector<NotiReminder>& due) {
    if (auto reminder = source()) due.push_back(std::move(*reminder));
  });
}

}  // namespace lanehold
