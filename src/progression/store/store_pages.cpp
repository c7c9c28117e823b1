#include "progression/store/store_pages.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/haptics.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace GroupPageDatas {

// --- One-time packs ---

namespace {

// The store page redraws all its widgets.
void RefreshStorePage() {
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::StorePage);
}

void ForceUnlockTroopSlot(int idTroopSlotUnlock) {
  if (idTroopSlotUnlock > 0) {
    DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager.SetUnlockSlot(idTroopSlotUnlock, true);
  }
}

}  // namespace

void StorePages::Packs::SetUnlock(int idTroopSlotUnlock) {
  if (IsUnlock) return;
  IsUnlock = true;
  SetBuyGem(GemReward);
  ForceUnlockTroopSlot(idTroopSlotUnlock);
  RefreshStorePage();
}

void StorePages::Packs::SetRestore(int idTroopSlotUnlock) {
  if (IsUnlock) return;
  IsUnlock = true;
  ForceUnlockTroopSlot(idTroopSlotUnlock);
  RefreshStorePage();
}

float StorePages::Packs::GetValueGoldIncome() const {
  return IsUnlock ? GoldIncome : 1.0f;
}

// --- The countdowns ---

namespace {

StorePages& TheStore() {
  return DTCtr::GD().StorePage;
}

// A countdown's last second: the store's notice is recomputed, the page redraws and the
// phone vibrates once (the haptics follow the vibration setting).
void OnCountdownEnded() {
  if (DTCtr::ins) TheStore().CheckShowRedNoti(false);
  RefreshStorePage();
  FScript::CallVibrate(static_cast<uint8_t>(HapticKind::Vibrate), 1);
}

bool HasEnded(const TIMERUN_INFO& time) {
  return time.GetTimeOut() <= 0;
}

}  // namespace

// --- The daily gem pack ---

void StorePages::DailyGemPacks::BtClickAction() {
  if (IsUnlock) SetClaim();
}

void StorePages::DailyGemPacks::SetUnlock() {
  if (IsUnlock) return;
  IsUnlock = true;
  SetClaim();
}

void StorePages::DailyGemPacks::SetRestore() {
  if (IsUnlock) return;
  IsUnlock = true;
  if (DTCtr::ins) TheStore().CheckShowRedNoti(false);
  RefreshStorePage();
}

void StorePages::DailyGemPacks::SetClaim() {
  if (!GetIsCanClaim()) return;
  SetBuyGem(GemReward);
  // Set up here as well: a claim may come before the clock's own setup ran, and a countdown
  // without its length would end at once.
  SetupTime();
  Time.SetAddAndStartTime();
  if (DTCtr::ins) TheStore().CheckShowRedNoti(false);
  RefreshStorePage();
}

bool StorePages::DailyGemPacks::GetIsCanClaim() const {
  return IsUnlock && HasEnded(Time);
}

void StorePages::DailyGemPacks::SetAddMoreGemReward() {
  // Today's gems were taken: the add-on's share of today is paid at once.
  if (IsUnlock && !HasEnded(Time)) SetBuyGem(_gemMore);
  GemReward += _gemMore;
  RefreshStorePage();
}

int64_t StorePages::DailyGemPacks::GetSecondsLeft() const {
  return IsUnlock ? lanehold::SecondsRoundedUp(Time.GetTimeOut()) : 0;
}

void StorePages::DailyGemPacks::SetupTime() {
  Time.FirstSetup(1, TIMERUN_TYPE::AddDays);
}

void StorePages::DailyGemPacks::SetUpdateTime() {
  if (IsUnlock && !HasEnded(Time)) AddTask();
}

bool StorePages::DailyGemPacks::SetUiTime() {
  // While it runs the shown page keeps its time labels current by itself; only the end
  // changes what the page draws.
  const bool running = IsUnlock && !HasEnded(Time);
  if (!running) OnCountdownEnded();
  return running;
}

// --- The free gems ---

void StorePages::FreeGems::BtClickAction() {
  if (!GetIsCanClaim() || GetIsWaitingAd()) return;
  _isWaitingAd = true;
  // The advert controller warns the player itself when no advert is ready.
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kFreeGems)) {
    _isWaitingAd = false;
  }
  RefreshStorePage();
}

void StorePages::FreeGems::AdHandle(bool check) {
  if (!std::exchange(_isWaitingAd, false)) return;
  if (check && !_isClaimPending) {
    _isClaimPending = true;
    // Looked up again when the delay ends: a load may replace the game data meanwhile.
    FScript::DelayRealSeconds(kClaimDelay, [] {
      if (!DTCtr::ins) return;
      FreeGems& freeGem = TheStore().FreeGem;
      freeGem._isClaimPending = false;
      freeGem.SetClaim();
    });
  }
  RefreshStorePage();
}

void StorePages::FreeGems::SetClaim() {
  if (!GetIsCanClaim()) return;
  SetBuyGem(_gem);
  SetupTime();
  Time.SetAddAndStartTime();
  if (DTCtr::ins) TheStore().CheckShowRedNoti(false);
  lanehold::ProgressionEvents::QuestProgress(QuestType::ClaimFreeGem);
  RefreshStorePage();
}

bool StorePages::FreeGems::GetIsCanClaim() const {
  return HasEnded(Time);
}

int64_t StorePages::FreeGems::GetSecondsLeft() const {
  return lanehold::SecondsRoundedUp(Time.GetTimeOut());
}

void StorePages::FreeGems::SetupTime() {
  Time.FirstSetup(kCoolDownMinutes, TIMERUN_TYPE::AddMinutes);
}

void StorePages::FreeGems::SetUpdateTime() {
  if (!HasEnded(Time)) AddTask();
}

bool StorePages::FreeGems::SetUiTime() {
  // While it runs the shown page keeps its time labels current by itself; only the end
  // changes what the page draws.
  const bool running = !HasEnded(Time);
  if (!running) OnCountdownEnded();
  return running;
}

// --- The page ---

void StorePages::Ini() {
  StarterPack.GoldIncome = 2;
  StarterPack.GemReward = 200;
  MasterPack.GoldIncome = 3;
  MasterPack.GemReward = 400;
  LegendaryPack.GoldIncome = 4;
  LegendaryPack.GemReward = 1000;
  TroopSlotPack.GoldIncome = 0;
  TroopSlotPack.GemReward = 200;
  DailyGemPack.Bind();
  FreeGem.Bind();
}

const UnlockConditions_0* StorePages::GetUnlockConditions() const {
  return &DTCtr::GC().StorePage.PassStageToUnlock;
}

void StorePages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  // Recomputed from the timers every time, so an unlock with nothing to claim shows no dot.
  // The real deadlines decide: a frozen clock reads every countdown as ended.
  _isShowRedNoti = FreeGem.GetIsCanClaim() || DailyGemPack.GetIsCanClaim();
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Store));
}

void StorePages::SetBuyGem(int gem) {
  if (gem > 0) lanehold::ProgressionEvents::GemPaidOut(gem);
}

void StorePages::GrantProduct(StoreProduct product) {
  switch (product) {
    case StoreProduct::StarterPack:
      StarterPack.SetUnlock(-1);
      break;
    case StoreProduct::MasterPack:
      MasterPack.SetUnlock(-1);
      break;
    case StoreProduct::LegendaryPack:
      LegendaryPack.SetUnlock(kLegendarySlot);
      break;
    case StoreProduct::TroopSlotPack:
      TroopSlotPack.SetUnlock(kTroopSlotPackSlot);
      break;
    case StoreProduct::PowerBoosterPack:
      DTCtr::GD().BattlePage.PowerBoosterManager.SetBuy();
      break;
    case StoreProduct::DailyGemPack:
      DailyGemPack.SetUnlock();
      break;
    case StoreProduct::GemPack1:
      SetBuyGem(kGemPack1Gems);
      break;
    case StoreProduct::GemPack2:
      SetBuyGem(kGemPack2Gems);
      break;
    case StoreProduct::AddMoreDailyGem:
      DailyGemPack.SetAddMoreGemReward();
      break;
  }
}

void StorePages::RestoreProduct(StoreProduct product) {
  switch (product) {
    case StoreProduct::StarterPack:
      StarterPack.SetRestore(-1);
      break;
    case StoreProduct::MasterPack:
      MasterPack.SetRestore(-1);
      break;
    case StoreProduct::LegendaryPack:
      LegendaryPack.SetRestore(kLegendarySlot);
      break;
    case StoreProduct::TroopSlotPack:
      TroopSlotPack.SetRestore(kTroopSlotPackSlot);
      break;
    case StoreProduct::PowerBoosterPack:
      // The permanent boosters pay no gems: their grant is their restore.
      DTCtr::GD().BattlePage.PowerBoosterManager.SetBuy();
      break;
    case StoreProduct::DailyGemPack:
      DailyGemPack.SetRestore();
      break;
    case StoreProduct::GemPack1:
    case StoreProduct::GemPack2:
    case StoreProduct::AddMoreDailyGem:
      break;
  }
}

bool StorePages::IsOwned(StoreProduct product) const {
  switch (product) {
    case StoreProduct::StarterPack:
      return StarterPack.IsUnlock;
    case StoreProduct::MasterPack:
      return MasterPack.IsUnlock;
    case StoreProduct::LegendaryPack:
      return LegendaryPack.IsUnlock;
    case StoreProduct::TroopSlotPack:
      return TroopSlotPack.IsUnlock;
    case StoreProduct::PowerBoosterPack:
      return DTCtr::GD().BattlePage.PowerBoosterManager.IsOwned;
    case StoreProduct::DailyGemPack:
      return DailyGemPack.IsUnlock;
    case StoreProduct::GemPack1:
    case StoreProduct::GemPack2:
    case StoreProduct::AddMoreDailyGem:
      return false;
  }
  return false;
}

bool StorePages::TakeOrder(const std::string& orderId) {
  if (std::find(OrderIds.begin(), OrderIds.end(), orderId) != OrderIds.end()) return false;
  OrderIds.push_back(orderId);
  if (OrderIds.size() > kMaxOrderIds) OrderIds.erase(OrderIds.begin());
  return true;
}

void StorePages::CallBackWhenUnclok() {
  lanehold::ProgressionEvents::TabUnlocked(lanehold::PageTab::Store);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
