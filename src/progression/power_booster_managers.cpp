/*
 * Tells whether the battle's power boosters are running: one counts as active while its timer is
 * not full, and ownership makes them all active.
 */
#include "state/battle_pages.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_datas.hpp"

namespace GroupPageDatas {

bool BattlePages::PowerBoosterManagers::Items::GetIsActive() const {
  return !Time.CheckIsFullTimes() || DTCtr::GD().BattlePage.PowerBoosterManager.IsOwned;
}

bool BattlePages::PowerBoosterManagers::CheckIsAllActive() const {
  if (IsOwned) return true;
  return !Attack.Time.CheckIsFullTimes() && !Health.Time.CheckIsFullTimes() &&
         !Gold.Time.CheckIsFullTimes();
}

}  // namespace GroupPageDatas
