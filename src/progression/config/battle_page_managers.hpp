#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progression/config/unlock_conditions_0.hpp"
#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Battle page tuning: enemy lineups, the four gold upgrades, quests, power boosters and the
// (unplayable) PvP mode.
class BattlePageManagers {
 public:
  // Kept with the data; no rule reads it.
  class PvpManagers {
   public:
    int MaxTickets = 0;
    int Time = 0;
    int WinScore = 0;
    int LossScore = 0;

    LH_JSON_FIELDS(PvpManagers, MaxTickets, Time, WinScore, LossScore)
  };

  class PowerBoosterManagers {
   public:
    UnlockConditions_0 PassStageToUnlock;
    // Factors while each booster runs.
    float BoosterAttackBase = 0;
    float BoosterHealthBase = 0;
    float BoosterGoldBase = 0;
    // Minutes one activation adds.
    int Time = 0;
    // Activations that can be stacked.
    int Times = 0;

    LH_JSON_FIELDS(PowerBoosterManagers, PassStageToUnlock, BoosterAttackBase, BoosterHealthBase,
                   BoosterGoldBase, Time, Times)
  };

  class QuestManagers {
   public:
    // One quest that a quest list may draw.
    class Items {
     public:
      // A quest kind name ("DestroyEnemies", ...).
      std::string QuestName;
      // Target count.
      int Times = 0;
      // Gem reward.
      int Gem = 0;

      LH_JSON_FIELDS(Items, QuestName, Times, Gem)
    };

    UnlockConditions_0 PassStageToUnlock;
    // Claims per chest milestone.
    int MaxPoint = 0;
    // Gem reward of each chest milestone.
    std::vector<int> Gems;
    std::vector<Items> TotalQuests;

    // One quest index per kind of listTemp, in its order: a kind with several quests takes
    // one of them at random; a kind without any is left out.
    std::vector<int> GetIdQuest(const std::vector<QuestType>& listTemp) const;

    LH_JSON_FIELDS(QuestManagers, PassStageToUnlock, MaxPoint, Gems, TotalQuests)
  };

  class StageManagers {
   public:
    // The enemies of one wave.
    class Lineups {
     public:
      class Enemies {
       public:
        // An enemy kind name ("Swordman", ...).
        std::string Name;
        int Quantity = 0;

        // The kind named, or None when the name is not one.
        EnemiesType GetEnemiesType() const {
          return lanehold::ParseEnum<EnemiesType>(Name).value_or(EnemiesType::None);
        }

        LH_JSON_FIELDS(Enemies, Name, Quantity)
      };

      std::vector<Enemies> TotalEnemies;

      LH_JSON_FIELDS(Lineups, TotalEnemies)
    };

    // Lineups by running wave number from the start of a run.
    std::vector<Lineups> Wave;
    // Drawn from at random once Wave has run out.
    std::vector<Lineups> FormationLibrary;

    // The enemies of the current wave: the lineup of the run's wave number while Wave lasts,
    // then a random one of FormationLibrary (none when that is empty too).
    const std::vector<Lineups::Enemies>& GetALineups() const;

    LH_JSON_FIELDS(StageManagers, Wave, FormationLibrary)
  };

  class UpgradeManagers {
   public:
    // One gold upgrade: its value rises by ValuePerLevel per level, its price by one gold
    // every GoldPerLevel levels.
    class Items {
     public:
      float ValueBase = 0;
      float ValuePerLevel = 0;
      float GoldBase = 0;
      float GoldPerLevel = 0;

      // The value at a level (counted from 1), to 3 decimals.
      float GetValue(int64_t level) const;
      // The gold price of `quantity` levels bought from `level` on; 0 below one level.
      double GetUpgradePrice(int quantity, int64_t level) const;

      LH_JSON_FIELDS(Items, ValueBase, ValuePerLevel, GoldBase, GoldPerLevel)
    };

    Items Attack;
    Items Health;
    Items Regeneration;
    Items AttackSpeed;

    LH_JSON_FIELDS(UpgradeManagers, Attack, Health, Regeneration, AttackSpeed)
  };

  // The battle page is always open; this is only reported as its condition.
  UnlockConditions_0 PassStageToUnlock;
  PvpManagers Pvp;
  PowerBoosterManagers PowerBooster;
  QuestManagers Quest;
  StageManagers Stage;
  UpgradeManagers Upgrade;

  LH_JSON_FIELDS(BattlePageManagers, PassStageToUnlock, Pvp, PowerBooster, Quest, Stage, Upgrade)
};

}  // namespace ConfigDatas

}  // namespace lanehold
