#pragma once

#include <map>
#include <string>

#include "progression/config/attack_rangeds.hpp"
#include "progression/config/attack_speeds.hpp"
#include "progression/config/move_speeds.hpp"
#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Enemy tuning: the growth bases of health and attack and one record per enemy kind.
class EnemiesManagers {
 public:
  class Enemies {
   public:
    // One stat set per difficulty ("Difficulty1", "Difficulty2", ...).
    class StatsManagers {
     public:
      // Health and attack bases; they grow with the player's progress.
      class ValueManagers {
       public:
        float ValueBase = 0;
        // ValueBase grown by ValueX (health) or ValueY (attack) to the power
        // 50 × stage + 5 × level of the battle page's progress.
        float GetValueWithX() const;
        float GetValueWithY() const;
        LH_JSON_FIELDS(ValueManagers, ValueBase)
      };
      // Gold dropped, before the income factor and the stage bonus.
      class Value2Managers {
       public:
        float ValueBase = 0;
        // Income factor × (ValueBase + current stage).
        double GetValue() const;
        LH_JSON_FIELDS(Value2Managers, ValueBase)
      };
      // Gems dropped.
      class Value3Managers {
       public:
        float ValueBase = 0;
        double GetValue() const { return ValueBase; }
        LH_JSON_FIELDS(Value3Managers, ValueBase)
      };

      ValueManagers Attack;
      ValueManagers Health;
      Value2Managers GoldDrops;
      Value3Managers GemDrops;

      LH_JSON_FIELDS(StatsManagers, Attack, Health, GoldDrops, GemDrops)
    };

    MoveSpeeds MoveSpeed;
    AttackSpeeds AttackSpeed;
    AttackRangeds AttackRanged;
    std::map<std::string, StatsManagers> UnitStats;

    // The kind this record was last looked up as; not part of the document.
    EnemiesType _type = EnemiesType::None;

    void SetType(EnemiesType type) { _type = type; }
    EnemiesType GetEnemiesType() const { return _type; }
    // The stat set of the current stage: "Difficulty{n}" with n = stage + 1, capped at the
    // number of entries − 1. Null when the configuration lacks that entry.
    const StatsManagers* GetStats() const;

    LH_JSON_FIELDS(Enemies, MoveSpeed, AttackSpeed, AttackRanged, UnitStats)
  };

  // Growth base of enemy health.
  float ValueX = 0;
  // Growth base of enemy attack.
  float ValueY = 0;
  // Keyed by enemy kind name ("Swordman", "Boss", ...).
  std::map<std::string, Enemies> TotalEnemies;

  // The shared record of a kind, its type written into it; null when the configuration has
  // none (a configuration fault).
  Enemies* GetEnemies(EnemiesType type);

  LH_JSON_FIELDS(EnemiesManagers, ValueX, ValueY, TotalEnemies)
};

}  // namespace ConfigDatas

}  // namespace lanehold
