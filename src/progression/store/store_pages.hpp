#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progression/page_origin.hpp"
#include "progression/store/store_products.hpp"
#include "progression/timer_owner.hpp"
#include "progression/timerun_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// The store page: one-time packs, the daily gem pack and the advert-paid free gems. The
// money products are granted here once their purchase succeeded (the purchase itself belongs
// to the store service above the rules).
class StorePages : public PageOrigin {
 public:
  // A one-time pack.
  class Packs {
   public:
    // Owned.
    bool IsUnlock = false;
    // Gold income multiplier while owned; rewritten at every start (StorePages::Ini).
    float GoldIncome = 0;
    // Gems paid once when the pack becomes owned; rewritten at every start.
    int GemReward = 0;

    // Owns the pack, pays its gems and force-opens the troop slot idTroopSlotUnlock (none for
    // -1); the store page redraws. Nothing when owned already.
    void SetUnlock(int idTroopSlotUnlock);
    // Owns the pack and opens its slot without paying its gems (a restored purchase).
    void SetRestore(int idTroopSlotUnlock);
    // GoldIncome while owned, else 1.
    float GetValueGoldIncome() const;

    LH_JSON_FIELDS(Packs, IsUnlock, GoldIncome, GemReward)
  };

  // A pack that, once owned, pays gems once a day. Once bound (Ini) it is a timer owner of
  // the clock controller.
  class DailyGemPacks : public TimerTaskOwner {
   public:
    bool IsUnlock = false;
    // Time until the next daily claim; one day long.
    TIMERUN_INFO Time;
    // Gems paid per daily claim.
    int GemReward = 30;
    bool IsShowNoti = true;
    bool IsShowNoti1 = true;

    // Gems each add-on adds to GemReward.
    int _gemMore = 5;

    // Joins the clock controller (once).
    void Bind() { BindAs(TimerOwnerKind::DailyGemPack); }
    // The press on the pack once it is owned: today's claim (the purchase owns it first).
    void BtClickAction();
    // Owns the pack and pays the first day at once. Nothing when owned.
    void SetUnlock();
    // Owns the pack without a payment (a restored purchase); a claim waits at once.
    void SetRestore();
    // Pays GemReward and starts the day; nothing unless a claim is possible.
    void SetClaim();
    // Owned, and the day's deadline has passed (read from the deadline itself, so a frozen
    // clock cannot open a claim early).
    bool GetIsCanClaim() const;
    // An add-on: pays _gemMore at once when today's gems were taken, and raises GemReward by
    // _gemMore in every case.
    void SetAddMoreGemReward();
    // Seconds until the next claim; 0 when one is possible or the pack is not owned.
    int64_t GetSecondsLeft() const;
    // The countdown: its setup at every clock start, its per-second task while it runs (and
    // the pack is owned), and the task's step (true while the countdown runs).
    void SetupTime();
    void SetUpdateTime();
    bool SetUiTime();

    void FirstSetupTimer() override { SetupTime(); }
    void RegisterTask() override { SetUpdateTime(); }

    LH_JSON_FIELDS(DailyGemPacks, IsUnlock, Time, GemReward, IsShowNoti, IsShowNoti1)

   private:
    bool RunTask() override { return SetUiTime(); }
  };

  // Free gems for a rewarded advert, with a ten-minute cool-down. A timer owner like the
  // daily pack.
  class FreeGems : public TimerTaskOwner {
   public:
    TIMERUN_INFO Time;
    bool IsShowNoti = true;

    // Gems of one claim.
    int _gem = 15;

    void Bind() { BindAs(TimerOwnerKind::FreeGems); }
    // Asks for the rewarded advert of the free gems (with the warning when none is ready);
    // nothing while the cool-down runs or an advert or its reward is awaited.
    void BtClickAction();
    // The advert's outcome: true claims kClaimDelay s of real time later; false releases the
    // wait.
    void AdHandle(bool check);
    // Pays the gems, starts the cool-down, lowers the notice and counts the quest; nothing
    // while the cool-down runs.
    void SetClaim();
    // The cool-down has ended (read from its deadline).
    bool GetIsCanClaim() const;
    // An advert was asked for and its reward has not been paid yet.
    bool GetIsWaitingAd() const { return _isWaitingAd || _isClaimPending; }
    // Seconds left of the cool-down; 0 when the gems can be claimed.
    int64_t GetSecondsLeft() const;
    void SetupTime();
    void SetUpdateTime();
    bool SetUiTime();

    void FirstSetupTimer() override { SetupTime(); }
    void RegisterTask() override { SetUpdateTime(); }

    // Real seconds between the advert's reward and the claim.
    static constexpr float kClaimDelay = 0.5f;
    // Minutes of the cool-down.
    static constexpr int kCoolDownMinutes = 10;

    LH_JSON_FIELDS(FreeGems, Time, IsShowNoti)

   private:
    bool RunTask() override { return SetUiTime(); }

    bool _isWaitingAd = false;
    // The advert paid; the claim runs when the delay ends.
    bool _isClaimPending = false;
  };

  Packs StarterPack;
  Packs MasterPack;
  Packs LegendaryPack;
  Packs TroopSlotPack;
  DailyGemPacks DailyGemPack;
  FreeGems FreeGem;
  // The purchase orders already granted, oldest first (at most kMaxOrderIds), so that an
  // order reported twice grants once.
  std::vector<std::string> OrderIds;

  static constexpr size_t kMaxOrderIds = 200;
  // The troop slots (counted from 0) the Legendary and the troop slot packs force open.
  static constexpr int kLegendarySlot = 9;
  static constexpr int kTroopSlotPackSlot = 10;
  // Gems of the two gem packs.
  static constexpr int kGemPack1Gems = 500;
  static constexpr int kGemPack2Gems = 5000;

  // Writes the packs' constants and binds the two countdowns.
  void Ini() override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // While open: the dot shows when the free gems or the owned daily pack can be claimed; a
  // visit of the page lowers it.
  void CheckShowRedNoti(bool isBtClick) override;

  // Pays gems as flying gems from the battle camera to the gem counter.
  static void SetBuyGem(int gem);

  // The grant of a bought product, as its button's operation: a pack's SetUnlock, the power
  // booster pack's SetBuy, the daily pack's SetUnlock, a gem pack's gems, the add-on.
  void GrantProduct(StoreProduct product);
  // A one-time product owned on the store account comes back without its gems.
  void RestoreProduct(StoreProduct product);
  // A one-time product is owned (false for the others).
  bool IsOwned(StoreProduct product) const;
  // Records an order; false when it was recorded before (and must not grant again).
  bool TakeOrder(const std::string& orderId);

 protected:
  void CallBackWhenUnclok() override;

 public:
  LH_JSON_FIELDS(StorePages, IsUnlock, StarterPack, MasterPack, LegendaryPack, TroopSlotPack,
                 DailyGemPack, FreeGem, OrderIds)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
