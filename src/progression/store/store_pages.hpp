#pragma once

#include "progression/page_origin.hpp"
#include "progression/timerun_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// The store page: one-time packs, the daily gem pack and the advert-paid free gems.
class StorePages : public PageOrigin {
 public:
  // A one-time pack.
  class Packs {
   public:
    // Owned.
    bool IsUnlock = false;
    // Gold income multiplier while owned.
    float GoldIncome = 0;
    // Gems paid once when the pack becomes owned.
    int GemReward = 0;

    LH_JSON_FIELDS(Packs, IsUnlock, GoldIncome, GemReward)
  };

  // A pack that, once owned, pays gems once a day.
  class DailyGemPacks {
   public:
    bool IsUnlock = false;
    // Time until the next daily claim.
    TIMERUN_INFO Time;
    // Gems paid per daily claim.
    int GemReward = 30;
    bool IsShowNoti = true;
    bool IsShowNoti1 = true;

    // Gems each add-on adds to GemReward.
    int _gemMore = 5;

    LH_JSON_FIELDS(DailyGemPacks, IsUnlock, Time, GemReward, IsShowNoti, IsShowNoti1)
  };

  // Free gems for a rewarded advert, with a cool-down.
  class FreeGems {
   public:
    TIMERUN_INFO Time;
    bool IsShowNoti = true;

    LH_JSON_FIELDS(FreeGems, Time, IsShowNoti)
  };

  Packs StarterPack;
  Packs MasterPack;
  Packs LegendaryPack;
  Packs TroopSlotPack;
  DailyGemPacks DailyGemPack;
  FreeGems FreeGem;

  const UnlockConditions_0* GetUnlockConditions() const override;
  // While open: the dot shows when the free gems or the owned daily pack can be claimed; a
  // visit of the page lowers it.
  void CheckShowRedNoti(bool isBtClick) override;

 protected:
  void CallBackWhenUnclok() override;

 public:
  LH_JSON_FIELDS(StorePages, IsUnlock, StarterPack, MasterPack, LegendaryPack, TroopSlotPack,
                 DailyGemPack, FreeGem)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
