/*
 * Sets up the army page, loading troops before the wall and tower, and passes its notice and
 * unlock effect to the interface through ProgressionHooks.
 */
#include "state/army_pages.hpp"

#include "progression/progression_hooks.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_configs.hpp"
#include "state/game_datas.hpp"

namespace GroupPageDatas {

void ArmyPages::Ini() {
  ArmyTroopsManager.SetLoadTroops();
  ArmyWallManager.SetLoadWallAndTower();
}

void ArmyPages::ReIni() {
  ArmyTroopsManager.ReSetLoadTroops();
  CheckShowRedNoti(false);
}

const UnlockConditions_0* ArmyPages::GetUnlockConditions() const {
  return &DTCtr::GC().ArmyPage.PassStageToUnlock;
}

bool ArmyPages::UnlockConditions() const {
  // A single recorded defeat is enough; the stage returned by GetUnlockConditions is not consulted
  // here.
  return DTCtr::GD().Statistical.DeafeatCount > 0;
}

void ArmyPages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  // ReIni passes false, so the flag keeps its value and the tab is only refreshed.
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::TabNotice,
                                      static_cast<int>(lanehold::PageTab::Army));
}

void ArmyPages::CallBackWhenUnclok() {
  lanehold::ProgressionHooks::UnlockEffectAtTab(lanehold::PageTab::Army);
}

}  // namespace GroupPageDatas
