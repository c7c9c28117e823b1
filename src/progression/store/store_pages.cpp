#include "progression/store/store_pages.hpp"

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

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
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Store));
}

void StorePages::CallBackWhenUnclok() {
  lanehold::ProgressionEvents::TabUnlocked(lanehold::PageTab::Store);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
