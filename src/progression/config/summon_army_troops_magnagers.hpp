#pragma once

#include <string>
#include <vector>

#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Summoning tuning: rarity odds per summon level, the kinds each rarity may yield and the
// free summon's refill.
class SummonArmyTroopsMagnagers {
 public:
  // One summon level: the draw weight of each rarity in percent, and the summons needed to
  // leave the level.
  class ItemRaritys {
   public:
    float Common = 0;
    float Rare = 0;
    float Epic = 0;
    float Legendary = 0;
    float Mythical = 0;
    int Exp = 0;

    // The draw weight of a rarity; 0 for a value outside the enumeration.
    float GetRarityValue(ArmyTroopsRarity rarityType) const {
      switch (rarityType) {
        case ArmyTroopsRarity::Common:
          return Common;
        case ArmyTroopsRarity::Rare:
          return Rare;
        case ArmyTroopsRarity::Epic:
          return Epic;
        case ArmyTroopsRarity::Legendary:
          return Legendary;
        case ArmyTroopsRarity::Mythical:
          return Mythical;
      }
      return 0;
    }

    LH_JSON_FIELDS(ItemRaritys, Common, Rare, Epic, Legendary, Mythical, Exp)
  };

  // Per rarity, the troop kind names it may yield, in order.
  class ItemTroopsTypes {
   public:
    std::vector<std::string> Common;
    std::vector<std::string> Rare;
    std::vector<std::string> Epic;
    std::vector<std::string> Legendary;
    std::vector<std::string> Mythical;

    // The kind names a rarity may yield; null for a value outside the enumeration.
    const std::vector<std::string>* GetSummonableNames(ArmyTroopsRarity rarityType) const {
      switch (rarityType) {
        case ArmyTroopsRarity::Common:
          return &Common;
        case ArmyTroopsRarity::Rare:
          return &Rare;
        case ArmyTroopsRarity::Epic:
          return &Epic;
        case ArmyTroopsRarity::Legendary:
          return &Legendary;
        case ArmyTroopsRarity::Mythical:
          return &Mythical;
      }
      return nullptr;
    }

    LH_JSON_FIELDS(ItemTroopsTypes, Common, Rare, Epic, Legendary, Mythical)
  };

  class FreeSummonMagnagers {
   public:
    // Minutes to refill one free use.
    int TimePerTimes = 0;
    // Most free uses stored.
    int Times = 0;
    // Kept with the data; a free summon always yields two troops.
    int Quantity = 0;

    LH_JSON_FIELDS(FreeSummonMagnagers, TimePerTimes, Times, Quantity)
  };

  // Indexed by summon level from 0.
  std::vector<ItemRaritys> Rarity;
  ItemTroopsTypes SummonableTypes;
  FreeSummonMagnagers FreeSummon;

  LH_JSON_FIELDS(SummonArmyTroopsMagnagers, Rarity, SummonableTypes, FreeSummon)
};

}  // namespace ConfigDatas

}  // namespace lanehold
