/*
 * Runs the army tab by passing loading and rebinding on to the troop and wall managers, and
 * reports notice and unlock changes through ProgressionEvents.
 */
#include "progression/army/army_pages.hpp"

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace GroupPageDatas {

void ArmyPages::Ini() {
  ArmyTroopsManager.SetLoadTroops();
  ArmyTroopsManager.SummonManager.Ini();
  ArmyWallManager.SetLoadWallAndTower();
}

void ArmyPages::ReIni() {
  ArmyTroopsManager.ReSetLoadTroops();
  CheckShowRedNoti(false);
}

const UnlockConditions_0* ArmyPages::GetUnlockConditions() const {
  return &DTCtr::GC().ArmyPage.PassStageToUnlock;
}

// A single defeat is enough; the stage threshold from GetUnlockConditions plays no part here.
bool ArmyPages::UnlockConditions() const {
  return DTCtr::GD().Statistical.DeafeatCount > 0;
}

// With false and no stored free summon the flag keeps its value, so only a press lowers it. The
// refresh goes out even when nothing changed.
void ArmyPages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  if (isBtClick) {
    _isShowRedNoti = false;
  } else if (ArmyTroopsManager.SummonManager.CheckIsCanSummonFree()) {
    // A stored free summon raises the dot again after the page was opened.
    _isShowRedNoti = true;
  }
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Army));
}

void ArmyPages::CallBackWhenUnclok() {
  lanehold::ProgressionEvents::TabUnlocked(lanehold::PageTab::Army);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
