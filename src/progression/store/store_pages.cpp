#include "progression/store/store_pages.hpp"

#include <algorithm>
#include <utility>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/task_scheduler.hpp"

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

// --- The daily gem pack ---

StorePages::DailyGemPacks::DailyGemPacks() : _task([this] { return SetUiTime(); }) {}

StorePages::DailyGemPacks::~DailyGemPacks() {
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

StorePages::DailyGemPacks::DailyGemPacks(DailyGemPacks&& other) noexcept : DailyGemPacks() {
  *this = std::move(other);
}

StorePages::DailyGemPacks& StorePages::DailyGemPacks::operator=(DailyGemPacks&& other) noexcept {
  IsUnlock = other.IsUnlock;
  Time = other.Time;
  GemReward = other.GemReward;
  IsShowNoti = other.IsShowNoti;
  IsShowNoti1 = other.IsShowNoti1;
  return *this;
}

void StorePages::DailyGemPacks::Bind() {
  if (_isOwner || !TaskScheduler::ins) return;
  _isOwner = true;
  TaskScheduler::AddTimerOwner(TimerOwnerKind::DailyGemPack, this);
}

void StorePages::DailyGemPacks::BtClickAction() {}
void StorePages::DailyGemPacks::SetUnlock() {}
void StorePages::DailyGemPacks::SetRestore() {}
void StorePages::DailyGemPacks::SetClaim() {}
bool StorePages::DailyGemPacks::GetIsCanClaim() const {
  return false;
}
void StorePages::DailyGemPacks::SetAddMoreGemReward() {}
int64_t StorePages::DailyGemPacks::GetSecondsLeft() const {
  return 0;
}
void StorePages::DailyGemPacks::SetupTime() {
  Time.FirstSetup(1, TIMERUN_TYPE::AddDays);
}
void StorePages::DailyGemPacks::SetUpdateTime() {}
bool StorePages::DailyGemPacks::SetUiTime() {
  return false;
}

// --- The free gems ---

StorePages::FreeGems::FreeGems() : _task([this] { return SetUiTime(); }) {}

StorePages::FreeGems::~FreeGems() {
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

StorePages::FreeGems::FreeGems(FreeGems&& other) noexcept : FreeGems() {
  *this = std::move(other);
}

StorePages::FreeGems& StorePages::FreeGems::operator=(FreeGems&& other) noexcept {
  Time = other.Time;
  IsShowNoti = other.IsShowNoti;
  return *this;
}

void StorePages::FreeGems::Bind() {
  if (_isOwner || !TaskScheduler::ins) return;
  _isOwner = true;
  TaskScheduler::AddTimerOwner(TimerOwnerKind::FreeGems, this);
}

void StorePages::FreeGems::BtClickAction() {}
void StorePages::FreeGems::AdHandle(bool) {}
void StorePages::FreeGems::SetClaim() {}
bool StorePages::FreeGems::GetIsCanClaim() const {
  return false;
}
int64_t StorePages::FreeGems::GetSecondsLeft() const {
  return 0;
}
void StorePages::FreeGems::SetupTime() {}
void StorePages::FreeGems::SetUpdateTime() {}
bool StorePages::FreeGems::SetUiTime() {
  return false;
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
  const bool freeGemReady = !FreeGem.Time.CheckRunTime();
  const bool dailyReady = DailyGemPack.IsUnlock && !DailyGemPack.Time.CheckRunTime();
  _isShowRedNoti = freeGemReady || dailyReady;
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Store));
}

void StorePages::SetBuyGem(int gem) {
  if (gem > 0) lanehold::ProgressionEvents::GemPaidOut(gem);
}

// --- Grants of bought products ---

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
      SetBuyGem(500);
      break;
    case StoreProduct::GemPack2:
      SetBuyGem(5000);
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
      // Owning the boosters pays nothing, so a restore is the purchase's own grant.
      DTCtr::GD().BattlePage.PowerBoosterManager.SetBuy();
      break;
    case StoreProduct::DailyGemPack:
      DailyGemPack.SetRestore();
      break;
    default:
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
    default:
      return false;
  }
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
