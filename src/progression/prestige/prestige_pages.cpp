#include "progression/prestige/prestige_pages.hpp"

#include <cmath>
#include <string>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

void PrestigePages::Ini() {
  if (Level < 1) {
    lanehold::log::Warning("saved prestige level " + std::to_string(Level) +
                           " is below 1; set to 1");
    Level = 1;
  }
  // The income only grows from 1, and it multiplies every gold drop.
  if (!std::isfinite(Income) || Income < 1) {
    lanehold::log::Warning("saved prestige income " + std::to_string(Income) +
                           " is not a multiplier of 1 or more; set to 1");
    Income = 1;
  }
}

const UnlockConditions_0* PrestigePages::GetUnlockConditions() const {
  return &DTCtr::GC().PrestigePage.PassStageToUnlock;
}

void PrestigePages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Prestige));
}

void PrestigePages::CallBackWhenUnclok() {
  lanehold::ProgressionEvents::TabUnlocked(lanehold::PageTab::Prestige);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
