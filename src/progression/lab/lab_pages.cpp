/*
 * Loads the lab page and drives its red notice and unlock events. A page visit and a finished
 * research share one check, which does nothing while the lab is locked.
 */
#include "progression/lab/lab_pages.hpp"

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace GroupPageDatas {

using lanehold::PageTab;
using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

void LabPages::Ini() {
  // Slots keep pointers into the card list, so it needs its final size first.
  CardManager.SetLoadCard();
  SlotManager.SetLoadSlot();
}

const UnlockConditions_0* LabPages::GetUnlockConditions() const {
  return &DTCtr::GC().LabPage.PassStageToUnlock;
}

void LabPages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  // Without a click the flag stays as it is and only the redraw is requested.
  if (isBtClick) _isShowRedNoti = false;
  ProgressionEvents::Refresh(UiRefresh::TabNotice, static_cast<int>(PageTab::Lab));
}

void LabPages::SetRedNotiResearchDone() {
  _isShowRedNoti = true;
  CheckShowRedNoti(false);
}

void LabPages::CallBackWhenUnclok() {
  ProgressionEvents::TabUnlocked(PageTab::Lab);
  // The light tower's health factor depends on the lab being open.
  ProgressionEvents::WallChanged();
}

}  // namespace GroupPageDatas

}  // namespace lanehold
