#include "frontend/auto_upgrader.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

int AutoUpgrader::AfterFrame(double gameTime) {
  if (gameTime < nextLook_) return 0;
  nextLook_ = gameTime + kInterval;
  auto& upgrades = DTCtr::GD().BattlePage.UpgradeManager;
  // A bounded spree: a purse that somehow grows without limit must not stall the frame.
  constexpr int kMaxPerLook = 100;
  int bought = 0;
  for (; bought < kMaxPerLook; ++bought) {
    GroupPageDatas::BattlePages::UpgradeManagers::Items* cheapest = nullptr;
    for (auto* item :
         {&upgrades.Attack, &upgrades.Health, &upgrades.Regeneration, &upgrades.AttackSpeed}) {
      if (!item->GetIsEnoughGold()) continue;
      if (cheapest == nullptr || item->GetUpgradePrice() < cheapest->GetUpgradePrice())
        cheapest = item;
    }
    if (cheapest == nullptr) break;
    cheapest->SetUpgrade();
  }
  purchases_ += bought;
  return bought;
}

}  // namespace lanehold
