#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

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

}  // namespace lanehold
