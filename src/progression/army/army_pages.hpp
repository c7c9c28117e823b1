#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progression/config/army_troops.hpp"
#include "progression/config/army_walls.hpp"
#include "progression/config/gold_army_troops_managers.hpp"
#include "progression/config/slot_for_army_troops_managers.hpp"
#include "progression/game_enums.hpp"
#include "progression/page_origin.hpp"
#include "progression/timer_owner.hpp"
#include "progression/timerun2_info.hpp"
#include "progression/timetask_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

// The battle unit of a serving troop (battle layer).
class ArmyTroopsCtr;

namespace GroupPageDatas {

// The army page: the troop collection with its battle slots and summoning, and the wall with
// its towers.
class ArmyPages : public PageOrigin {
 public:
  class ArmyTroopsManagers {
   public:
    class ArmyTroops;

    // Summoning: the summon level, its experience and the free-summon stock. Once bound
    // (Ini) it is a timer owner of the clock controller; it takes itself and its task off
    // before it dies. A moved-to manager is unbound until its own Ini.
    class SummonManagers : public TimerOwner {
     public:
      // The final level: it gains no experience and draws with the weights of the level
      // before it.
      static constexpr int kFinalLevel = 31;
      // Troops of one free summon.
      static constexpr int kFreeSummonTroops = 2;
      // Real seconds between the advert's reward and the free summon.
      static constexpr float kFreeSummonDelay = 0.5f;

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

      SummonManagers();
      ~SummonManagers() override;
      SummonManagers(const SummonManagers&) = delete;
      SummonManagers& operator=(const SummonManagers&) = delete;
      // Takes the stored values; the binding stays with the source.
      SummonManagers(SummonManagers&& other) noexcept;
      SummonManagers& operator=(SummonManagers&& other) noexcept;

      // Joins the clock controller (page Ini); a damaged stored level or experience is
      // repaired and logged.
      void Ini();
      // A paid summon (one troop for gold) or a free one (two troops for a stored use); the
      // new troops go out through ProgressionEvents::troopsSummoned. Does nothing when the
      // gold or the free use is lacking.
      void SetSummon(bool isFree);
      // Asks for the rewarded advert that pays a free summon.
      void SetSummonFree();
      // The outcome of the free summon's advert; answers only an advert this manager asked
      // for. True summons after kFreeSummonDelay real seconds.
      void AdHandle(bool check);
      // Draws and creates one troop; null when the configuration lets no troop be made.
      ArmyTroops* SummonATroops();
      // The draw weight in percent of a rarity at a level (clamped to 0 … 30).
      float GetSummonRates(ArmyTroopsRarity rarityType, int level) const;
      // The kinds a rarity may yield, in order; unknown names are skipped.
      std::vector<ArmyTroopsType> GetListSummonableTypes(ArmyTroopsRarity rarityType) const;
      void SetAddExp();
      // Summons needed to leave the current level; at the final level those of the last
      // configured level, so the bar shows full.
      int GetMaxExp() const;
      int GetMaxLevel() const { return _maxLevel; }
      bool CheckIsMaxLevel() const { return Level > _maxLevel; }
      // The fill of the experience bar, 0 … 1; 1 at the final level.
      float GetValueExp() const;
      // "{Exp}/{GetMaxExp()}"; "{max}/{max}" at the final level.
      std::string GetUiExp() const;
      bool PriceSummonCheck() const;
      // (100 + 20c) + 10(c / 5) for c paid summons, in single precision.
      double GetSummonPrice() const;
      static double SummonPrice(int64_t count);

      // The free-use counter: its setup at every clock start, its per-second task while it
      // refills, and the task's step (true while the stock is not full).
      void SetupTime();
      void SetUpdateTime();
      bool SetUiTime();
      bool CheckIsCanSummonFree() const { return Time.times > 0; }
      bool CheckIsShowBoxTime() const { return !Time.CheckIsFullTimes(); }
      // "({stored}/{Times})".
      std::string GetUiTimes() const;
      // Seconds until the next use comes back; 0 at a full stock.
      int64_t GetSecondsToNextUse();
      // "{mm}:{ss}s" of GetSecondsToNextUse.
      std::string GetUiTimeLeft();
      // The fill of the refill bar, 0 … 1: the part of the running use's refill time already
      // passed; 1 at a full stock.
      float GetTimeBarFill();

      void FirstSetupTimer() override { SetupTime(); }
      void RegisterTask() override { SetUpdateTime(); }

      LH_JSON_FIELDS(SummonManagers, Level, Exp, Count, Time)

     private:
      // The refill callback: the army notice and the troop list.
      void OnUseRefilled();

      TIMETASK_INFO _task;
      // Registered with the clock controller.
      bool _isOwner = false;
      // An advert asked by SetSummonFree has not answered yet.
      bool _isWaitingAd = false;
      // Lets a delayed free summon find out that this manager died meanwhile.
      std::shared_ptr<SummonManagers*> _alive;
    };

    // The level record of one troop.
    class Levels {
     public:
      // Counted from 0.
      int Level = 0;
      // All gold spent on levelling this troop.
      double TotalGoldUpgrade = 0;

      // The price curve of the troop's rarity; null until bound.
      const ConfigDatas::GoldArmyTroopsManagers* _goldBase = nullptr;

      void Ini(const ConfigDatas::GoldArmyTroopsManagers* goldBase) { _goldBase = goldBase; }
      // Buys lv levels for the price of the current one and heals the living troops to their
      // new maximum. Does nothing without enough gold; returns whether it bought.
      bool SetUpgrade(int lv);
      int GetLevel() const { return Level; }
      // The gold price of the next level; 0 while no curve is bound.
      double GetUpgradePrice() const;
      // Never true without a bound curve, so an unpriced level cannot be taken for free.
      bool GetIsEnoughGold() const;
      bool CheckIsCanUpgrade() const { return GetIsEnoughGold(); }
      // Troop levels have no cap.
      bool GetIsMaxLevel() const { return false; }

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
      // Configuration links, rebuilt by Ini; null while the configuration lacks the entry.
      const ConfigDatas::GoldArmyTroopsManagers* GoldBase_ = nullptr;
      ConfigDatas::ArmyTroops* _armyTroopsBase = nullptr;
      // Its own copy of its kind's stats for its rarity, linked to what scales them.
      ConfigDatas::ArmyTroops::StatsManagers _statsBase;

      void SetId(int id) { Id = id; }
      // Gives a new troop its kind and rarity, binds it and fixes its summon value from the
      // current summon count.
      void SetCreate(ArmyTroopsType type, ArmyTroopsRarity rarity);
      // Binds the troop to its configuration; returns false (and logs) when an entry is
      // missing.
      bool Ini();
      // Links its stats to the battle page upgrades, the boosters and the light tower.
      void ReIni();
      // The troop's select button in the troop list.
      void SetUnChecked();
      void SetDisNew() { IsNew = false; }
      void SetActive(bool b) { _isActive = b; }
      bool GetIsActive() const { return _isActive; }
      // Pays the sell price as flying gold and sells; does nothing when the rules forbid the
      // sale.
      void SetSell();
      double GetSellPrice() const;
      ConfigDatas::ArmyTroops::StatsManagers::ValueManagers& GetAttacks() {
        return _statsBase.Attack;
      }
      const ConfigDatas::ArmyTroops::StatsManagers::ValueManagers& GetAttacks() const {
        return _statsBase.Attack;
      }
      ConfigDatas::ArmyTroops::StatsManagers::ValueManagers& GetHealths() {
        return _statsBase.Health;
      }
      const ConfigDatas::ArmyTroops::StatsManagers::ValueManagers& GetHealths() const {
        return _statsBase.Health;
      }
      // Its kind's shared battle records; null while unbound.
      MoveSpeeds* GetMoveSpeeds() const;
      AttackSpeeds* GetAttackSpeeds() const;
      AttackRangeds* GetAttackRangeds() const;
      // The skin key of its kind and rarity.
      std::string_view GetNameSkin() const;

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

          // Owning slot, the troop and its battle unit; rebuilt at binding.
          ItemSlots* _ins = nullptr;
          ArmyTroops* _armyTroopsOrigin = nullptr;
          ArmyTroopsCtr* _armyOb = nullptr;

          void Ini(ItemSlots* slot) { _ins = slot; }
          // Places troop id here (emptying the slot first when it held another); returns
          // false, leaving the slot empty, when id names no owned troop.
          bool SetAdd(int id);
          // Links the troop IdArmyTroops names and marks it serving; false when it names none.
          bool SetLoadArmyTroopsOrigin();
          void SetCreateArmyOb();
          // Empties the slot when id is -1 or the troop it holds.
          void SetUnequip(int id);
          ArmyTroops* GetArmyTroops() const { return _armyTroopsOrigin; }
          void SetReset();
          bool CheckIsActive() const { return IdArmyTroops >= 0; }

          LH_JSON_FIELDS(ItemArmys, IdArmyTroops)
        };

        bool IsUnlock = false;
        // This is the next slot on sale.
        bool IsBuyNext = false;
        ItemArmys ArmyTroopsOnSlot;

        // The slot currently accepts the selected troop.
        bool _isCanChange = false;
        // Its gem price; null when the configuration has fewer slots.
        const ConfigDatas::SlotForArmyTroopsManagers::Slots* _slotOrigin = nullptr;
        SlotManagers* _slotManager = nullptr;
        int _index = 0;

        // The battle finds the slot's place on the battlefield by its index.
        void Ini(const ConfigDatas::SlotForArmyTroopsManagers::Slots* slotOrigin);
        // Places a troop; ignored on a locked slot. Returns false when id names no troop.
        bool SetEquipArmyTroops(int id);
        void SetUnequipArmyTroop(int id) { ArmyTroopsOnSlot.SetUnequip(id); }
        void SetIsCanChange(bool b) { _isCanChange = b; }
        void ReloadArmyOb();
        bool CheckForEmptySlot() const { return !ArmyTroopsOnSlot.CheckIsActive(); }
        // Opens the slot, paying its gem price unless forced; returns whether it opened now.
        bool SetUnlock(bool forceUnlock);
        bool CheckIsUnlock() const { return IsUnlock; }
        double GetUnlockPrice() const;
        bool GetIsEnoughGem() const;
        bool GetIsCanChange() const { return _isCanChange; }

        LH_JSON_FIELDS(ItemSlots, IsUnlock, IsBuyNext, ArmyTroopsOnSlot)
      };

      // Empty until a new game creates the slots.
      std::vector<ItemSlots> TotalSlots;

      // A troop is selected for placing.
      bool _isChange = false;
      int _maxSlot = 11;
      // The selected troop's id, -1 when none.
      int _idTemp = -1;
      // The troop collection the slots draw from; set when the troops are loaded.
      ArmyTroopsManagers* _troopsManager = nullptr;

      // Binds the slots to the battlefield and their troops (at the first battle start); a
      // new game creates them, a damaged saved list is repaired and logged.
      void Ini();
      void SetEquipArmyTroopsToSlot(int idSlot, int idArmyTroops);
      void CheckSetUnEquipAllArmyTroop();
      void CheckSetUnEquipArmyTroop(int idArmyTroops);
      // Re-creates the battle units of all serving troops.
      void ReloadArmy();
      // Sums of the full attack and health of the serving troops.
      double GetAllAttacks() const;
      double GetAllHealths() const;
      int GetCountSlotIsUnlock() const;
      int GetCountSlotIsNotEmpty() const;
      void SetUnlockSlot(int idSlot, bool forceUnlock);
      // Marks the first locked slot as the next on sale.
      void SetTickUnlockNext();
      void SetIsCanChange(int idArmyTroops, bool forceCancel);
      int GetIdTemp() const { return _idTemp; }
      // The slot at an index; null outside the list.
      ItemSlots* GetSlot(int idSlot);
      // The slot holding a troop; null when it serves nowhere.
      ItemSlots* GetSlotOfTroop(int idArmyTroops);

      LH_JSON_FIELDS(SlotManagers, TotalSlots)
    };

    SummonManagers SummonManager;
    SlotManagers SlotManager;
    // A troop's id is its index here; a sold troop leaves a null entry so that the other ids
    // never change.
    std::vector<std::unique_ptr<ArmyTroops>> TotalArmyTroops;

    // Page Ini: a new game gets its first Swordman; a saved collection is repaired (logged)
    // and bound.
    void SetLoadTroops();
    // Page ReIni: links every troop to the buffs around it.
    void ReSetLoadTroops();
    // A new troop in the first free id; returned.
    ArmyTroops* SetCreateAArmyTroops(ArmyTroopsType type, ArmyTroopsRarity rarity);
    void SetSellArmyTroops(int id);
    // Whether the troop may be sold: it exists, another troop is owned, and it is not the only
    // one serving. A refusal shows its notice when asked.
    bool CheckIsCanSellArmyTroops(int id, bool isShowNoti) const;
    bool CheckTroops(ArmyTroopsType type) const;
    // Index of the first owned troop; 0 when none.
    int GetAFirstTroops() const;
    // Prestige: a single fresh Swordman in slot 0; slot unlocks and summoning stay.
    void SetResetAllTroops();
    // The troop with an id; null when out of range or sold.
    ArmyTroops* GetArmyTroops(int id) const;
    int GetCountTroops() const;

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
      // The entry's gold price curve, copied from the configuration at every start.
      ConfigDatas::ArmyWalls::Values _goldBase;

      void Ini(const ConfigDatas::ArmyWalls::Values& goldBase);
      // One purchase at the current level's full price; every _expMax-th purchase raises the
      // level by lv. Does nothing without enough gold; returns whether it bought.
      bool SetUpgrade(int lv);
      // Back to level 0 with nothing spent (prestige).
      void SetReset();
      int GetExp() const { return Exp; }
      int GetExpMax() const { return _expMax; }
      int GetLevel() const { return Level; }
      // The fill of the level bar, 0 to below 1.
      float GetExpValue() const;
      // "{Exp + 1}/{_expMax}".
      std::string GetExpText() const;
      // "lvl.{Level + 1}".
      std::string GetLevelText() const;
      // The price of one purchase at the current level.
      double GetUpgradePrice() const;
      bool GetIsEnoughGold() const;
      bool CheckIsCanUpgrade() const { return GetIsEnoughGold(); }
      // Levels have no cap.
      bool GetIsMaxLevel() const { return false; }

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
      // Its tuning, copied from the configuration at every start.
      ConfigDatas::ArmyWalls _armyWall;

      // Binds the type and its configuration; a type missing from the configuration keeps
      // zero tuning and is logged.
      void Ini(ArmyWallType type);
      // Builds it, paying the gem price unless forced. Does nothing when already built or,
      // without force, when the gems do not suffice; returns whether it was built now.
      bool SetUnlock(bool forceUnlock);
      // A press on its tower slot: builds it when it is the offered entry and the gems
      // suffice; too few gems show the not-enough-gems notice. Returns whether it was built.
      bool SetUnlockFromSlot();
      // The upgrade button: with enough gold, counts one unit of this entry's upgrade quest
      // and buys one purchase. Returns whether it bought.
      bool SetUpgradeWithQuestProgress();
      bool CheckIsUnlock() const { return IsUnlock; }
      double GetUnlockPrice() const { return _armyWall.GetUnlockPrice(); }
      bool GetIsEnoughGem() const;
      // The main value (the wall's health, a tower's shot value) at Level + bonus.
      double GetValue(int bonus) const;
      float GetFireRate() const { return _armyWall.GetFireRate(); }
      // Army-wide factors and rates: neutral (1, or 0 for the rate) until built.
      float GetGlobalAttackBuff() const;
      float GetGlobalHpBuff() const;
      float GetGlobalRegenRate() const;
      const Feature01_Effect& GetBurningEffect() const { return _armyWall.BurningEffect; }
      const Feature01_Effect& GetSlowMoveSpeedEffect() const {
        return _armyWall.SlowMoveSpeedEffect;
      }
      const Feature01_Effect& GetSlowAttackSpeedEffect() const {
        return _armyWall.SlowAttackSpeedEffect;
      }
      ArmyWallType GetType() const { return _type; }

      LH_JSON_FIELDS(ArmyWalls, IsUnlock, Level)
    };

    // Number of entries: the wall and six towers, indexed by ArmyWallType.
    static constexpr int kWallCount = 7;

    bool IsUnlock = false;
    bool IsShowRedNoti = false;

    // Opens the tab once the configured stage threshold is passed, or at once with forceUlock.
    void CheckSetUnlock(bool forceUlock);
    // The tab's threshold, shown while it is locked.
    const UnlockConditions_0* GetUnlockConditions() const;
    // A press on the open tab lowers its notice; the tab is redrawn either way.
    void CheckShowRedNoti(bool isBtClick);
    // Load step of the army page.
    void Ini() { SetLoadWallAndTower(); }
    void ReIni() {}
    // Creates the entries of a new game (the wall built, no tower), or binds the saved ones to
    // their configuration, repairing a damaged list into a playable one.
    void SetLoadWallAndTower();
    // Prestige: every level back to 0; built towers stay built.
    void SetResetAllWallAndTower();
    // The first entry not yet built; the wall (entry 0) when all are.
    ArmyWalls* GetWallUnlockNext();
    // The entry of a type; null for None or before loading.
    ArmyWalls* GetArmyWall(ArmyWallType type);
    const ArmyWalls* GetArmyWall(ArmyWallType type) const;

    // Filled by a new game; null until then.
    std::vector<std::unique_ptr<ArmyWalls>> TotalArmyWall =
        std::vector<std::unique_ptr<ArmyWalls>>(kWallCount);

    LH_JSON_FIELDS(ArmyWallManagers, IsUnlock, IsShowRedNoti, TotalArmyWall)
  };

  ArmyTroopsManagers ArmyTroopsManager;
  ArmyWallManagers ArmyWallManager;

  // The troops, then the wall and towers.
  void Ini() override;
  void ReIni() override;
  // Shown on the locked tab; the page itself opens on the first defeat.
  const UnlockConditions_0* GetUnlockConditions() const override;
  bool UnlockConditions() const override;
  // Nothing while locked; a press lowers the notice, any other check raises it while a free
  // summon is stored; the tab's dot is redrawn.
  void CheckShowRedNoti(bool isBtClick) override;

 protected:
  void CallBackWhenUnclok() override;

 public:
  LH_JSON_FIELDS(ArmyPages, IsUnlock, ArmyTroopsManager, ArmyWallManager)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
