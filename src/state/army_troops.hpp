#pragma once

#include <map>
#include <string>

#include "state/attack_rangeds.hpp"
#include "state/attack_speeds.hpp"
#include "state/json_fields.hpp"
#include "state/move_speeds.hpp"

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
