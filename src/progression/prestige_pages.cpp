/*
 * Repairs the saved prestige values and ties the page to its tab: the configured stage threshold
 * feeds the base class's unlock check, while the notice and the unlock effect go out through
 * ProgressionHooks.
 */
#include "state/prestige_pages.hpp"

#include <cmath>
#include <string>

#include "progression/progression_hooks.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_configs.hpp"
#include "util/log.hpp"

namespace GroupPageDatas {

void PrestigePages::Ini() {
  // A saved 0 or -3 becomes 1; levels from 1 up stay as they are.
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
  // The base class passes false right after raising the notice, so the redraw below shows it.
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::TabNotice,
                                      static_cast<int>(lanehold::PageTab::Prestige));
}

void PrestigePages::CallBackWhenUnclok() {
  lanehold::ProgressionHooks::UnlockEffectAtTab(lanehold::PageTab::Prestige);
}

}  // namespace GroupPageDatas
