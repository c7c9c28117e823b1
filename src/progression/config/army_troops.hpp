#pragma once

#include <map>
#include <string>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/attack_rangeds.hpp"
#include "progression/config/attack_speeds.hpp"
#include "progression/config/move_speeds.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {
class ArmyPages;
}

namespace ConfigDatas {

// Tuning of one troop kind: its battle cadence and reach, and its stat curves per rarity.
class ArmyTroops {
 public:
  class StatsManagers {
   public:
    // A stat curve over the troop's level: base, step per level, step every five levels.
    class ValueManagers {
     public:
      float ValueX = 0;
      float ValueY = 0;
      float ValueZ = 0;

      // A troop's own copy of the curve is linked to what scales it; the configuration's
      // record has no links. None of this is stored. A missing link leaves its factor at 1
      // (and the level at 0).
      // 0 attack, 1 health.
      int _type = 0;
      // The owning troop's level count.
      const int* _level = nullptr;
      // The battle page's Attack or Health upgrade.
      const AttackSpeeds::UpgradeItem* _itemUpgrade = nullptr;
      // The Attack or Health power booster.
      const GroupPageDatas::BattlePages::PowerBoosterManagers::Items* _itemPowerBooster = nullptr;
      // The army page whose light tower scales every troop.
      const GroupPageDatas::ArmyPages* _lightTower = nullptr;

      // The curve alone at the troop's level + bonus (bonus 1 looks one level ahead).
      float GetValueBase(int bonus) const;
      // The curve times the upgrade, the booster and the light tower factors: what the battle
      // uses.
      float GetValue(int bonus) const;

      LH_JSON_FIELDS(ValueManagers, ValueX, ValueY, ValueZ)
    };

    ValueManagers Attack;
    ValueManagers Health;

    LH_JSON_FIELDS(StatsManagers, Attack, Health)
  };

  MoveSpeeds MoveSpeed;
  AttackSpeeds AttackSpeed;
  AttackRangeds AttackRanged;
  // Keyed by rarity name ("Common" ... "Mythical").
  std::map<std::string, StatsManagers> UnitStats;

  LH_JSON_FIELDS(ArmyTroops, MoveSpeed, AttackSpeed, AttackRanged, UnitStats)
};

}  // namespace ConfigDatas

}  // namespace lanehold
