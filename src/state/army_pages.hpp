#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "state/game_enums.hpp"
#include "state/json_fields.hpp"
#include "state/page_origin.hpp"
#include "state/timerun2_info.hpp"

namespace GroupPageDatas {

// The army page: the troop collection with its battle slots and summoning, and the wall with
// its towers.
class ArmyPages : public PageOrigin {
 public:
  class ArmyTroopsManagers {
   public:
    // Summoning: the summon level, its experience and the free-summon stock.
    class SummonManagers {
     public:
      // Summon level, counted from 0.
      int Level = 0;
      // Experience towards the next level.
      int Exp = 0;
      // Paid summons made; sets the price.
      int64_t Count = 0;
      // Free summons with timed refill.
      TIMERUN2_INFO Time;

      // Highest level that still gains experience.
      int _maxLevel = 30;
      // The last draw, also the fallback of the weighted rarity draw.
      ArmyTroopsRarity _rarityTemp = ArmyTroopsRarity::Common;
      ArmyTroopsType _typeTemp = ArmyTroopsType::None;

      LH_JSON_FIELDS(SummonManagers, Level, Exp, Count, Time)
    };

    // The level record of one troop.
    class Levels {
     public:
      // Counted from 0.
      int Level = 0;
      // All gold spent on levelling this troop.
      double TotalGoldUpgrade = 0;

      LH_JSON_FIELDS(Levels, Level, TotalGoldUpgrade)
    };

    // One owned troop.
    class ArmyTroops {
     public:
      // Index in TotalArmyTroops.
      int Id = 0;
      Levels Level;
      ArmyTroopsType Type = ArmyTroopsType::Swordman;
      ArmyTroopsRarity Rarity = ArmyTroopsRarity::Common;
      // Gold value fixed at creation; basis of the sell price.
      double CostAtSummon = 0;
      // A troop is new from its creation until the player first looks at it.
      bool IsNew = true;

      // Serving in a slot; rebuilt when the slots are bound.
      bool _isActive = false;

      LH_JSON_FIELDS(ArmyTroops, Id, Level, Type, Rarity, CostAtSummon, IsNew)
    };

    // The numbered battle slots.
    class SlotManagers {
     public:
      class ItemSlots {
       public:
        // The troop placed in a slot.
        class ItemArmys {
         public:
          // Troop id, -1 when the slot is empty.
          int IdArmyTroops = -1;

          LH_JSON_FIELDS(ItemArmys, IdArmyTroops)
        };

        bool IsUnlock = false;
        // This is the next slot on sale.
        bool IsBuyNext = false;
        ItemArmys ArmyTroopsOnSlot;

        // The slot currently accepts the selected troop.
        bool _isCanChange = false;

        LH_JSON_FIELDS(ItemSlots, IsUnlock, IsBuyNext, ArmyTroopsOnSlot)
      };

      // Empty until a new game creates the slots.
      std::vector<ItemSlots> TotalSlots;

      // A troop is selected for placing.
      bool _isChange = false;
      int _maxSlot = 11;
      // The selected troop's id, -1 when none.
      int _idTemp = -1;

      LH_JSON_FIELDS(SlotManagers, TotalSlots)
    };

    SummonManagers SummonManager;
    SlotManagers SlotManager;
    // A troop's id is its index here; a sold troop leaves a null entry so that the other ids
    // never change.
    std::vector<std::unique_ptr<ArmyTroops>> TotalArmyTroops;

    LH_JSON_FIELDS(ArmyTroopsManagers, SummonManager, SlotManager, TotalArmyTroops)
  };

  // The wall and towers tab.
  class ArmyWallManagers {
   public:
    // The level record of the wall or a tower.
    class Levels {
     public:
      // Counted from 0.
      int Level = 0;
      // Purchases made towards the next level.
      int Exp = 0;
      // Gold spent on this entry.
      double TotalGoldUpgrade = 0;

      // Purchases per level.
      int _expMax = 6;

      LH_JSON_FIELDS(Levels, Level, Exp, TotalGoldUpgrade)
    };

    // The wall or one tower.
    class ArmyWalls {
     public:
      // Built: the wall from the start, towers when bought.
      bool IsUnlock = false;
      Levels Level;

      // Its type, which is also its index.
      ArmyWallType _type = ArmyWallType::None;

      LH_JSON_FIELDS(ArmyWalls, IsUnlock, Level)
    };

    // Number of entries: the wall and six towers, indexed by ArmyWallType.
    static constexpr int kWallCount = 7;

    bool IsUnlock = false;
    bool IsShowRedNoti = false;

    // Opens the tab once the configured stage threshold is passed, or at once with forceUlock.
    void CheckSetUnlock(bool forceUlock);

    // Filled by a new game; null until then.
    std::vector<std::unique_ptr<ArmyWalls>> TotalArmyWall =
        std::vector<std::unique_ptr<ArmyWalls>>(kWallCount);

    LH_JSON_FIELDS(ArmyWallManagers, IsUnlock, IsShowRedNoti, TotalArmyWall)
  };

  ArmyTroopsManagers ArmyTroopsManager;
  ArmyWallManagers ArmyWallManager;

  LH_JSON_FIELDS(ArmyPages, IsUnlock, ArmyTroopsManager, ArmyWallManager)
};

}  // namespace GroupPageDatas
