/*
 * Loads the lab's cards and slots and reports notice and unlock changes through ProgressionHooks.
 * The notice flag is changed first, then the tab is asked to refresh.
 */
#include "state/lab_pages.hpp"

#include "progression/progression_hooks.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_configs.hpp"

namespace GroupPageDatas {

using lanehold::PageTab;
using lanehold::ProgressionHooks;
using lanehold::UiRefresh;

void LabPages::Ini() {
  // Cards come first because slots link to them by pointer.
  CardManager.SetLoadCard();
  SlotManager.SetLoadSlot();
}

const UnlockConditions_0* LabPages::GetUnlockConditions() const {
  return &DTCtr::GC().LabPage.PassStageToUnlock;
}

void LabPages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  if (isBtClick) _isShowRedNoti = false;
  ProgressionHooks::Refresh(UiRefresh::TabNotice, static_cast<int>(PageTab::Lab));
}

void LabPages::SetRedNotiResearchDone() {
  // Set before the check, which returns early in a locked lab and leaves the flag raised.
  _isShowRedNoti = true;
  CheckShowRedNoti(false);
}

void LabPages::CallBackWhenUnclok() {
  ProgressionHooks::UnlockEffectAtTab(PageTab::Lab);
  // The light tower's health factor depends on the lab being open.
  ProgressionHooks::ReloadBattleWall();
}

}  // namespace GroupPageDatas
