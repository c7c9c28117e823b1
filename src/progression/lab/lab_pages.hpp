#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progression/config/lab_page_managers.hpp"
#include "progression/game_enums.hpp"
#include "progression/page_origin.hpp"
#include "progression/timer_owner.hpp"
#include "progression/timerun_info.hpp"
#include "progression/timetask_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// A time (a research length, what is left of a countdown) as the timers show it: hours,
// minutes and seconds, two digits each, in the common "{0}:{1}:{2}s" format; below 0 counts
// as 0.
std::string TimerText(int64_t seconds);

// The lab page: the research cards and the timed research slots. The records reach their
// tuning through DTCtr::GC().LabPage at each use, so a replaced configuration never leaves a
// card pointing at freed data.
class LabPages : public PageOrigin {
 public:
  class CardManagers {
   public:
    class Cards;

    class Levels {
     public:
      // Card level, counted from 0.
      int Level = 0;

      // The owning card; rebound by the card whenever it is built, copied or moved.
      Cards* _card = nullptr;

      void Ini(Cards* card) { _card = card; }
      void SetLevelUp() { ++Level; }
      int GetLevel() const { return Level; }
      // Gems the research of the current level costs.
      float GetResearchPrice() const;
      // The player holds the research price.
      bool GetIsEnoughGem() const;
      // The next level's value would pass the cap, so nothing is left to research. Leaves
      // that next value in the item's _result, as the card display expects.
      bool GetIsMaxLevel() const;

      LH_JSON_FIELDS(Levels, Level)
    };

    // One research card; its index is its CardLabType.
    class Cards {
     public:
      Levels Level;
      // A research of this card is running.
      bool IsActiveResearch = false;

      CardLabType _type = CardLabType::GameSpeed;

      Cards() { Level.Ini(this); }
      Cards(const Cards& other)
          : Level(other.Level), IsActiveResearch(other.IsActiveResearch), _type(other._type) {
        Level.Ini(this);
      }
      Cards& operator=(const Cards& other) {
        Level.Level = other.Level.Level;
        IsActiveResearch = other.IsActiveResearch;
        _type = other._type;
        Level.Ini(this);
        return *this;
      }

      void Ini(CardLabType type) {
        _type = type;
        Level.Ini(this);
      }
      void SetActiveResearch() { IsActiveResearch = true; }
      // Counts the research in the statistics and the quests, ends it and gains the level.
      void SetCompleteResearch();
      // The card's battle value. While the lab is locked only a whole charge (1) counts.
      float GetValue() const;
      bool CheckIsActiveResearch() const { return IsActiveResearch; }
      // The value at the current and at the next level, in the card's display format.
      std::string GetValueUi() const;
      std::string GetValueNextUi() const;
      // The research time as "hh:mm:ss" in the common format.
      std::string GetTimetUi() const;
      // Research time of the current level, in seconds.
      int GetTime() const;
      CardLabType GetCardType() const { return _type; }
      // The card's tuning; null when the configuration lacks it.
      ConfigDatas::LabPageManagers::Items* GetItem() const;

      LH_JSON_FIELDS(Cards, Level, IsActiveResearch)
    };

    // Empty until the cards are loaded for the first time.
    std::vector<Cards> TotalCard;

    int _maxCard = 15;

    void Ini() { SetLoadCard(); }
    // Creates the cards of a new game, repairs a stored list of the wrong size and binds
    // every card to its type.
    void SetLoadCard();
    // The card of this type. A list not loaded yet is loaded first; a type outside the
    // enumeration answers with an idle card of value 0.
    Cards& GetCard(CardLabType cardType);
    // Null when the list is not loaded or the type is unknown.
    const Cards* FindCard(CardLabType cardType) const;

    LH_JSON_FIELDS(CardManagers, TotalCard)
  };

  class SlotManagers {
   public:
    // One research slot. While bound it is a timer owner of the clock controller; it takes
    // itself and its task off before it dies.
    class Slots : public TimerOwner {
     public:
      // Bought.
      bool IsUnlock = false;
      // The researching card's type, -1 when empty.
      int IdCard = -1;
      // The research countdown.
      TIMERUN_INFO Time;

      // The researching card (in the same lab page), null when empty.
      CardManagers::Cards* _card = nullptr;
      int _idItem = 0;

      Slots();
      ~Slots() override;
      Slots(const Slots&) = delete;
      Slots& operator=(const Slots&) = delete;

      // Binds the slot to its tuning, links its stored research and joins the clock.
      void Ini(int idItem);
      // Buys the slot; forceUnlock buys it for free even without the gems.
      void SetUnlock(bool forceUnlock);
      // Links the stored research of an open lab and sets up its countdown length.
      void SetLoadCard();
      // Starts researching the card: pays, marks it and starts the countdown.
      void SetEquipCard(CardManagers::Cards& card);
      // Ends the research: the notice, the card's level, an empty slot.
      void SetUnEquipCard();
      // The speed-up of a running research: gems while much time is left, else an advert.
      void SetReduceTime();
      CardManagers::Cards* GetCardInSlot() const { return _card; }
      double GetUnlockPrice() const;
      bool GetIsEnoughGem() const;
      // At least 30 minutes remain.
      bool CheckIsCanReduceTimeByGem() const;
      // Bought and holding no research.
      bool CheckIsEmptySlot() const { return IsUnlock && IdCard == -1; }
      bool CheckIsUnlock() const { return IsUnlock; }
      // The countdown length: the linked card's research time, in seconds.
      void SetupTime();
      // Lists the per-second task while the countdown runs, else checks the slot once.
      void SetUpdateTime();
      // The per-second work: ends a finished research and redraws the slot's timer. True
      // while the countdown runs.
      bool SetUiTime();
      // After `time` seconds of real time, moves the end earlier by one speed-up.
      void DelayReduceTime(float time);
      // Applies one speed-up now.
      void ApplyReduceTime();

      void RegisterTask() override { SetUpdateTime(); }

      LH_JSON_FIELDS(Slots, IsUnlock, IdCard, Time)

     private:
      TIMETASK_INFO _task;
      // Registered with the clock controller.
      bool _isOwner = false;
      // Counts the scheduled speed-up delays, so one still waiting when the slot dies is
      // dropped.
      std::shared_ptr<Slots*> _alive;
    };

    static constexpr int kSlotCount = 4;

    // Filled by a new game; null until then.
    std::vector<std::unique_ptr<Slots>> TotalSlot = std::vector<std::unique_ptr<Slots>>(kSlotCount);

    // The slot waiting for an advert speed-up.
    int _idTemp = 0;

    void Ini() { SetLoadSlot(); }
    // Creates the slots of a new game (slot 0 bought), repairs a stored list and binds every
    // slot.
    void SetLoadSlot();
    // Starts the card's research in the first bought empty slot; then redraws the page.
    void SetEqipACard(CardManagers::Cards& card);
    // The first bought empty slot, -1 when none.
    int GetIdSlotIsEmpty() const;
    // Every slot lists its task while its countdown runs.
    void SetUpgradeTime();
    // Null outside 0 … 3.
    Slots* GetSlot(int idSlot);
    // The first slot not bought yet; 0 when all are bought.
    int GetIdSlotUnlockNext() const;
    void SetIdTemp(int id) { _idTemp = id; }
    // The advert's answer: a reward earned speeds up the waiting slot.
    void AdHandle(bool check);

    LH_JSON_FIELDS(SlotManagers, TotalSlot)
  };

  CardManagers CardManager;
  SlotManagers SlotManager;

  // Cards first, then the slots, which link the cards.
  void Ini() override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // Raised by the unlock and by a finished research; lowered by a visit of the page.
  void CheckShowRedNoti(bool isBtClick) override;
  // A finished research raises the notice and runs the check.
  void SetRedNotiResearchDone();

  LH_JSON_FIELDS(LabPages, IsUnlock, CardManager, SlotManager)

 protected:
  void CallBackWhenUnclok() override;
};

}  // namespace GroupPageDatas

}  // namespace lanehold
