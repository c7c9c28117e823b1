/*
 * Computes a troop's attack or health at its current level plus an optional bonus. GetValueBase
 * reads the level curve; GetValue then multiplies in the item upgrade, the power booster and the
 * light tower's global buff. A source that is null leaves the value unchanged.
 */
#include "progression/army/army_pages.hpp"
#include "progression/config/army_troops.hpp"
#include "progression/economy_formulas.hpp"

namespace lanehold {

namespace ConfigDatas {

namespace {

// Troop stat curves step every five levels.
constexpr float kLevelStep = 5;

float BoosterFactor(const GroupPageDatas::BattlePages::PowerBoosterManagers::Items* item) {
  return item != nullptr ? item->GetValue() : 1.0f;
}

}  // namespace

float ArmyTroops::StatsManagers::ValueManagers::GetValueBase(int bonus) const {
  // Without a linked level the curve is read at the bonus alone.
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
      // Type 0 is attack; other types take the health buff.
      value *= _type == 0 ? light->GetGlobalAttackBuff() : light->GetGlobalHpBuff();
    }
  }
  return value;
}

}  // namespace ConfigDatas

}  // namespace lanehold
