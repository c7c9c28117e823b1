/*
 * Runs the attack, health and gold boosters, each active while its timer is short of full uses, or
 * for good once the set is owned. An advert request remembers which booster waits for it; AdHandle
 * takes that record back and, if the advert paid, activates the booster after a delay. Activation
 * and refill both select the fastest game speed again, because its ceiling depends on all three
 * boosters being active.
 */
#include <algorithm>
#include <utility>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Boosters = BattlePages::PowerBoosterManagers;
using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

namespace {

const ConfigDatas::BattlePageManagers::PowerBoosterManagers& Config() {
  return DTCtr::GC().BattlePage.PowerBooster;
}

Boosters& TheBoosters() {
  return DTCtr::GD().BattlePage.PowerBoosterManager;
}

void SelectFastestSpeed() {
  DTCtr::GD().BattlePage.GameSpeedManager.SetMaxSpeed();
}

}  // namespace

// --- One booster ---

void Boosters::Items::SetAtive() {
  if (!CheckIsCanSetActive()) return;
  Time.Amortize();
  // Comes after the timer has changed: the speed ceiling is 2 only if all boosters read as active,
  // so activating the third one must already count here.
  SelectFastestSpeed();
  ProgressionEvents::Refresh(UiRefresh::BattleTopBox);
  ProgressionEvents::Refresh(UiRefresh::PowerBoosterPopup);
}

bool Boosters::Items::GetIsActive() const {
  // A timer at full uses is an idle booster, so missing uses are what marks one as active.
  return !Time.CheckIsFullTimes() || TheBoosters().IsOwned;
}

float Boosters::Items::GetValue() const {
  // Written as a negated comparison so that a NaN base, like zero or a negative one, gives the
  // neutral factor 1.0.
  if (!GetIsActive() || !(_valueBase > 0)) return 1.0f;
  return _valueBase;
}

void Boosters::Items::SetupTime() {
  Time.FirstSetup(Config().Times, Config().Time, TIMERUN_TYPE::AddMinutes);
}

void Boosters::Items::SetUpdateTime() {
  if (!Time.CheckIsFullTimes()) AddTask();
}

bool Boosters::Items::SetUiTime() {
  const Boosters& boosters = TheBoosters();
  if (boosters.IsUnlock && !boosters.IsOwned) Time.CheckEndPerTimes(OnUseRefilled);
  return !Time.CheckIsFullTimes();
}

void Boosters::Items::OnUseRefilled() {
  TheBoosters().IsShowRedNoti = true;
  // A refill can end a booster and lower the ceiling from 2 to 1; selecting again moves the index
  // off the entry that is no longer allowed.
  SelectFastestSpeed();
  ProgressionEvents::Refresh(UiRefresh::BattleTopBox);
  ProgressionEvents::Refresh(UiRefresh::PowerBoosterPopup);
}

int64_t Boosters::Items::GetSecondsToFull() {
  if (Time.CheckIsFullTimes()) return 0;
  return lanehold::SecondsRoundedUp(Time.GetTimeOut(true));
}

float Boosters::Items::GetTimeBarFill() {
  const int missing = Time.timesMax - Time.times;
  if (missing <= 0) return 1.0f;
  // The span covers all missing uses, not just the next one. With 2 uses missing at 30 minutes
  // each it is 60 minutes, so 45 minutes left fill the bar to 0.75.
  const int64_t span =
      lanehold::TimerunSpan(int64_t{Config().Time} * missing, TIMERUN_TYPE::AddMinutes);
  if (span <= 0) return 1.0f;
  const int64_t left = std::clamp<int64_t>(Time.GetTimeOut(true), 0, span);
  return static_cast<float>(static_cast<double>(left) / static_cast<double>(span));
}

// --- The three boosters ---

void Boosters::Ini() {
  Attack.Bind(TimerOwnerKind::PowerBoosterAttack);
  Health.Bind(TimerOwnerKind::PowerBoosterHealth);
  Gold.Bind(TimerOwnerKind::PowerBoosterGold);
}

void Boosters::ReIni() {
  Attack.Ini(Config().BoosterAttackBase);
  Health.Ini(Config().BoosterHealthBase);
  Gold.Ini(Config().BoosterGoldBase);
  CheckShowRedNoti(false);
}

void Boosters::CheckSetUnlock(bool forceUlock) {
  if (IsUnlock) return;
  if (!Config().PassStageToUnlock.CheckToPassStage() && !forceUlock) return;
  IsUnlock = true;
  IsShowRedNoti = true;
  ProgressionEvents::Refresh(UiRefresh::BattleTopBox);
}

const UnlockConditions_0* Boosters::GetUnlockConditions() const {
  return &Config().PassStageToUnlock;
}

void Boosters::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock || IsOwned) return;
  // Raised while at least one booster is idle; a click then clears it whatever the boosters read.
  IsShowRedNoti = !Attack.GetIsActive() || !Health.GetIsActive() || !Gold.GetIsActive();
  if (isBtClick) IsShowRedNoti = false;
  ProgressionEvents::Refresh(UiRefresh::BattleTopBox);
}

void Boosters::SetBuy() {
  if (IsOwned) return;
  IsOwned = true;
  // From here on activity rests on IsOwned alone, whatever the timers read.
  for (Items* item : {&Attack, &Health, &Gold}) item->Time.SetReset();
  IsShowRedNoti = false;
  ProgressionEvents::Refresh(UiRefresh::StorePage);
  ProgressionEvents::Refresh(UiRefresh::BattleTopBox);
  ProgressionEvents::Refresh(UiRefresh::PowerBoosterPopup);
}

bool Boosters::CheckIsAllActive() const {
  if (IsOwned) return true;
  return Attack.GetIsActive() && Health.GetIsActive() && Gold.GetIsActive();
}

Boosters::Items& Boosters::GetItem(int id) {
  if (id == 0) return Attack;
  if (id == 1) return Health;
  return Gold;
}

bool Boosters::SetAtiveWithVideo(int id) {
  if (IsOwned || _idWaitingAd >= 0 || !GetItem(id).CheckIsCanSetActive()) return false;
  // Stored before the request, so a result that arrives during the call already finds its booster,
  // and taken back if the request is refused. The value -1 means that no advert is awaited.
  _idWaitingAd = id;
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kPowerBoosters)) {
    _idWaitingAd = -1;
    return false;
  }
  return true;
}

void Boosters::AdHandle(bool check) {
  // Reading and clearing in one step makes a second result for the same advert a no-op.
  const int id = std::exchange(_idWaitingAd, -1);
  if (id < 0) return;
  // An advert that paid nothing releases the popup's buttons at once; a paid one keeps them
  // until the activation redraws it.
  if (!check) {
    ProgressionEvents::Refresh(UiRefresh::PowerBoosterPopup);
    return;
  }
  // The booster is looked up when the delay ends: a load may replace the game data meanwhile.
  FScript::DelayRealSeconds(kActiveDelay, [id] {
    if (DTCtr::ins) TheBoosters().GetItem(id).SetAtive();
  });
}

}  // namespace GroupPageDatas

}  // namespace lanehold
