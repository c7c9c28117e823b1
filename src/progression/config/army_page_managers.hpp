#pragma once

#include <map>
#include <string>

#include "progression/config/army_troops.hpp"
#include "progression/config/army_walls.hpp"
#include "progression/config/gold_army_troops_managers.hpp"
#include "progression/config/slot_for_army_troops_managers.hpp"
#include "progression/config/summon_army_troops_magnagers.hpp"
#include "progression/config/unlock_conditions_0.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Army page tuning: troops, slots, summoning, and the wall with its towers.
class ArmyPageManagers {
 public:
  class ArmyManagers {
   public:
    class ArmyTroopsManagers {
     public:
      SummonArmyTroopsMagnagers Summon;
      SlotForArmyTroopsManagers SlotForArmyTroops;
      // Keyed by rarity name.
      std::map<std::string, GoldArmyTroopsManagers> Golds;
      // Keyed by troop kind name.
      std::map<std::string, ArmyTroops> TotalArmyTroops;

      LH_JSON_FIELDS(ArmyTroopsManagers, Summon, SlotForArmyTroops, Golds, TotalArmyTroops)
    };

    class ArmyWallManagers {
     public:
      // Opens the wall and towers tab.
      UnlockConditions_0 PassStageToUnlock;
      // Keyed by wall kind name ("Wall", "ArrowTower", ...).
      std::map<std::string, ArmyWalls> TotalArmyWall;
      // Level step of every wall and tower curve.
      float ValueX = 0;

      LH_JSON_FIELDS(ArmyWallManagers, PassStageToUnlock, TotalArmyWall, ValueX)
    };

    ArmyTroopsManagers ArmyTroopsManager;
    ArmyWallManagers ArmyWallManager;

    LH_JSON_FIELDS(ArmyManagers, ArmyTroopsManager, ArmyWallManager)
  };

  // Shown on the locked Army tab; the page itself opens on the first defeat.
  UnlockConditions_0 PassStageToUnlock;
  ArmyManagers ArmyManager;

  LH_JSON_FIELDS(ArmyPageManagers, PassStageToUnlock, ArmyManager)
};

}  // namespace ConfigDatas

}  // namespace lanehold
