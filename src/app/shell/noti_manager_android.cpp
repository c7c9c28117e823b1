/*
 * Apart from the permission request and its answer, the service is used only while the
 * IsUnlockNoti flag in the game data is on. GetPermission starts a sequence that turns the flag
 * on, and Ini then registers the channel PushNoti schedules on. Reminder times arrive on the game
 * clock and are moved to the device's clock before scheduling.
 */
#include "app/shell/noti_manager_android.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

NotiManager_Android* NotiManager_Android::ins = nullptr;
bool NotiManager_Android::_checkGoTab = true;

NotiManager_Android::NotiManager_Android(lanehold::Engine& engine,
                                         lanehold::NotificationService& service)
    : engine_(engine), service_(service), node_(engine, "NotiManager_Android") {
  ins = this;
  _checkGoTab = true;
}

NotiManager_Android::~NotiManager_Android() {
  // The waiting sequence holds a raw pointer to this manager, so it must not outlive it.
  engine_.StopAllSequences(node_);
  if (ins == this) ins = nullptr;
}

bool NotiManager_Android::IsUnlockNoti() {
  return DTCtr::ins && DTCtr::GD().System.IsUnlockNoti;
}

bool NotiManager_Android::IsWaitingForPermission() const {
  // The handle stays set after its sequence has ended, so the engine has to be asked as well.
  return !permissionWait_.IsNone() && engine_.IsRunning(permissionWait_);
}

void NotiManager_Android::GetPermission() {
  if (IsUnlockNoti() || IsWaitingForPermission()) return;
  // A permission the system has already granted skips the request but still goes through the wait,
  // because ReadPermission is what turns the flag on.
  if (!service_.IsPermissionGranted()) service_.RequestPermission();
  permissionWait_ = engine_.StartSequence(node_, ReadPermission(this));
}

lanehold::Sequence NotiManager_Android::ReadPermission(NotiManager_Android* self) {
  co_await lanehold::WaitSeconds{kPermissionWaitSeconds};
  // A refusal leaves the flag off; the request can be made again later.
  if (!DTCtr::ins || IsUnlockNoti() || !self->service_.IsPermissionGranted()) co_return;
  // Set before Ini, which returns at once while the flag is off.
  DTCtr::GD().System.IsUnlockNoti = true;
  self->Ini();
  if (!DTCtr::ins->DataDir().empty()) {
    log::Attempt("saving the game failed", [] { DTCtr::SaveAllGameData(false); });
  }
}

void NotiManager_Android::Ini() {
  if (!IsUnlockNoti()) return;
  CanceAllNoti();
  service_.RegisterChannel({kChannelId, kChannelName, kChannelDescription, kChannelImportance});
}

void NotiManager_Android::PushNotiAlls() {
  if (!IsUnlockNoti()) return;
  CanceAllNoti();
}

void NotiManager_Android::AutoGoTabTarget() {
  if (!IsUnlockNoti() || !_checkGoTab) return;
  if (service_.LaunchIntentData() == kGoTabIntent) _checkGoTab = false;
}

void NotiManager_Android::CanceAllNoti() {
  if (!IsUnlockNoti()) return;
  service_.CancelAll();
}

void NotiManager_Android::PushNoti(const std::string& title, const std::string& text,
                                   const std::string& id, int64_t time) {
  if (!IsUnlockNoti() || !FScript::ins) return;
  const int64_t now = FScript::GetCurrentTime();
  if (time <= now) return;
  // The system fires by the device's clock, which differs from the game clock by the
  // backend's time offset.
  const int64_t deviceNow = FScript::Clock().Device().LocalNowTicks();
  // Keeps the remaining time: with now 1000, time 1600 and a device clock of 4000, the
  // notification is set for 4600.
  service_.Schedule({kChannelId, title, text, kSmallIcon, kLargeIcon, id, time - now + deviceNow});
}

}  // namespace lanehold
