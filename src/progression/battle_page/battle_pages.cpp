/*
 * Starts the battle page and computes its gold income. Ini sets up boosters and quests, then
 * repairs the loaded speed, stage and upgrade counters; ReIni refreshes the parts and ends with
 * the notice.
 */
#include "progression/battle_page/battle_pages.hpp"

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace GroupPageDatas {

void BattlePages::Ini() {
  IsUnlock = true;
  PowerBoosterManager.Ini();
  QuestManager.Ini();
  GameSpeedManager.RepairLoaded();
  StageManager.RepairLoaded();
  UpgradeManager.RepairLoaded();
}

void BattlePages::ReIni() {
  PowerBoosterManager.ReIni();
  QuestManager.ReIni();
  GameSpeedManager.SetChangeGameSpeed(true);
  UpgradeManager.ReIni();
  CheckShowRedNoti(false);
}

const UnlockConditions_0* BattlePages::GetUnlockConditions() const {
  return &DTCtr::GC().BattlePage.PassStageToUnlock;
}

float BattlePages::GetIncome() const {
  const ClientDatas::GameDatas& gd = DTCtr::GD();
  float income = gd.PrestigePage.Income;
  // The factors multiply rather than add: prestige income 2, a gold booster at 1.5 and one pack at
  // 2 with the others at 1 give 6.
  income *= PowerBoosterManager.Gold.GetValue();
  for (const StorePages::Packs* pack :
       {&gd.StorePage.StarterPack, &gd.StorePage.MasterPack, &gd.StorePage.LegendaryPack}) {
    income *= pack->GetValueGoldIncome();
  }
  return income;
}

}  // namespace GroupPageDatas

}  // namespace lanehold
