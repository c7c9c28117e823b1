#include "state/store_pages.hpp"

#include "progression/progression_hooks.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_configs.hpp"

namespace GroupPageDatas {

const UnlockConditions_0* StorePages::GetUnlockConditions() const {
  return &DTCtr::GC().StorePage.PassStageToUnlock;
}

void StorePages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  // Recomputed from the timers every time, so an unlock with nothing to claim shows no dot.
  const bool freeGemReady = !FreeGem.Time.CheckRunTime();
  const bool dailyReady = DailyGemPack.IsUnlock && !DailyGemPack.Time.CheckRunTime();
  _isShowRedNoti = freeGemReady || dailyReady;
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::TabNotice,
                                      static_cast<int>(lanehold::PageTab::Store));
}

void StorePages::CallBackWhenUnclok() {
  lanehold::ProgressionHooks::UnlockEffectAtTab(lanehold::PageTab::Store);
}

}  // namespace GroupPageDatas
