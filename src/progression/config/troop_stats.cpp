#include "progression/army/army_pages.hpp"
#include "progression/config/army_troops.hpp"
#include "progression/economy_formulas.hpp"

namespace lanehold {

namespace ConfigDatas {

namespace {

// Troop stat curves step every five levels.
constexpr float kLevelStep = 5;

// A booster whose factor was never configured (0) leaves the stat alone rather than
// zeroing it.
float BoosterFactor(const GroupPageDatas::BattlePages::PowerBoosterManagers::Items* item) {
  if (item == nullptr || !item->GetIsActive() || !(item->_valueBase > 0)) return 1.0f;
  return item->_valueBase;
}

}  // namespace

float ArmyTroops::StatsManagers::ValueManagers::GetValueBase(int bonus) const {
  const int level = (_level != nullptr ? *_level : 0) + bonus;
  return EconomyFormulas::FormulaCalculate2(ValueX, ValueY, ValueZ, kLevelStep, level);
}

float ArmyTroops::StatsManagers::ValueManagers::GetValue(int bonus) const {
  float value = GetValueBase(bonus);
  if (_itemUpgrade != nullptr) value *= _itemUpgrade->GetValue(false);
  value *= BoosterFactor(_itemPowerBooster);
  if (_lightTower != nullptr) {
    const auto* light = _lightTower->ArmyWallManager.GetArmyWall(ArmyWallType::LightTower);
    if (light != nullptr) {
      value *= _type == 0 ? light->GetGlobalAttackBuff() : light->GetGlobalHpBuff();
    }
  }
  return value;
}

}  // namespace ConfigDatas

}  // namespace lanehold
