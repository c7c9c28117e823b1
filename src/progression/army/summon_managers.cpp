/*
 * Makes new troops, either for gold or from free uses unlocked by a rewarded advert. Both ways
 * meet in SummonATroops, which draws a rarity by the weights of the summon level, picks a kind the
 * open slots allow, has the troop manager create the troop and adds experience. Count drives the
 * gold price and grows only with paid summons. The free way runs from SetSummonFree through
 * AdHandle and a delay to SetSummon. A clock task refills the free uses and keeps the summon box
 * current.
 */
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "progression/army/army_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "progression/task_scheduler.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Summon = ArmyPages::ArmyTroopsManagers::SummonManagers;
using Troop = ArmyPages::ArmyTroopsManagers::ArmyTroops;
using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

namespace {

constexpr auto kRarities = lanehold::AllValues<ArmyTroopsRarity>();

const ConfigDatas::SummonArmyTroopsMagnagers& Config() {
  return DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Summon;
}

// The configured level a summon level reads: the final level reads the one before it.
const ConfigDatas::SummonArmyTroopsMagnagers::ItemRaritys* LevelEntry(int level) {
  const auto& rarity = Config().Rarity;
  if (rarity.empty()) return nullptr;
  const int last = static_cast<int>(rarity.size()) - 1;
  return &rarity[static_cast<size_t>(std::clamp(level, 0, last))];
}

}  // namespace

// The task and the liveness token both hold this object's address, so each object builds its own.
// Weak copies of the token expire when the object is destroyed.
Summon::SummonManagers()
    : _task([this] { return SetUiTime(); }), _alive(std::make_shared<SummonManagers*>(this)) {}

Summon::~SummonManagers() {
  // The scheduler was given raw addresses inside this object, so an owner has to withdraw them
  // before it goes.
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

// Delegates to the default constructor first, so the new object has a task and token for its own
// address before the values arrive.
Summon::SummonManagers(SummonManagers&& other) noexcept : SummonManagers() {
  *this = std::move(other);
}

// Carries over the progress, the free-use clock and the last draw. The task, token, scheduler
// registration and pending-advert flag stay behind, because they belong to one object at one
// address.
Summon& Summon::operator=(SummonManagers&& other) noexcept {
  Level = other.Level;
  Exp = other.Exp;
  Count = other.Count;
  Time = other.Time;
  _maxLevel = other._maxLevel;
  _rarityTemp = other._rarityTemp;
  _typeTemp = other._typeTemp;
  return *this;
}

void Summon::Ini() {
  if (Level < 0 || Level > kFinalLevel || Exp < 0 || Count < 0) {
    lanehold::log::Warning(fmt::format(
        "summon: stored level {}, experience {} and count {} repaired", Level, Exp, Count));
    Level = std::clamp(Level, 0, kFinalLevel);
    Exp = std::max(Exp, 0);
    Count = std::max<int64_t>(Count, 0);
  }
  // Without a clock controller there is nothing to join; a later Ini joins it.
  if (!_isOwner && TaskScheduler::ins) {
    // The flag keeps a repeated Ini from joining the clock twice.
    _isOwner = true;
    TaskScheduler::AddTimerOwner(TimerOwnerKind::FreeSummon, this);
  }
}

// --- Summoning ---

void Summon::SetSummon(bool isFree) {
  std::vector<Troop*> made;
  if (isFree) {
    // Tested again here because the call arrives after an advert and a delay, and the free use may
    // be gone by then.
    if (!CheckIsCanSummonFree()) return;
    for (int i = 0; i < kFreeSummonTroops; ++i) {
      if (Troop* troop = SummonATroops()) made.push_back(troop);
    }
    // The free use is spent only when at least one troop was made. Count stays unchanged, so free
    // troops do not raise the gold price.
    if (made.empty()) return;
    Time.Amortize();
  } else {
    if (!PriceSummonCheck()) return;
    // The troop is made before the count grows, so its summon value is the price paid.
    const double price = GetSummonPrice();
    Troop* troop = SummonATroops();
    // Returning before the gold is taken means a failed draw costs nothing.
    if (troop == nullptr) return;
    made.push_back(troop);
    DTCtr::GD().Gold.SetGold(-price);
    Count += 1;
  }
  ProgressionEvents::Refresh(UiRefresh::SummonBox);
  ProgressionEvents::TroopsSummoned(made);
}

void Summon::SetSummonFree() {
  if (_isWaitingAd || !CheckIsCanSummonFree()) return;
  // Set before the request, so that an answer arriving during the call is recognised by AdHandle;
  // taken back when the request is refused.
  _isWaitingAd = true;
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kFreeSummon))
    _isWaitingAd = false;
}

void Summon::AdHandle(bool check) {
  // The reward kind is shared: an advert asked by someone else pays nothing here.
  if (!_isWaitingAd) return;
  // Cleared for a failed advert as well, or no further one could be requested.
  _isWaitingAd = false;
  if (!check) return;
  // The delayed call holds this weak token instead of the object, so it can tell whether the
  // object still exists when it runs.
  std::weak_ptr<SummonManagers*> alive = _alive;
  FScript::DelayRealSeconds(kFreeSummonDelay, [alive] {
    // A load may have replaced the game data meanwhile.
    if (auto summon = alive.lock()) {
      (*summon)->SetSummon(true);
      ProgressionEvents::Refresh(UiRefresh::ArmyPage);
    }
  });
}

Troop* Summon::SummonATroops() {
  auto& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  // The number of open slots limits the kinds: only those with an enum value below n may come out,
  // so 3 open slots allow the values 0 to 2.
  const int n = troops.SlotManager.GetCountSlotIsUnlock();
  const int level = std::clamp(Level, 0, _maxLevel);

  std::vector<std::pair<ArmyTroopsRarity, float>> weights;
  weights.reserve(kRarities.size());
  // Only a rarity of positive weight listing a kind below n can end the draw; without one
  // (a configuration the loader refuses) no troop is made.
  bool drawable = n < 2;
  for (const ArmyTroopsRarity rarity : kRarities) {
    const float weight = GetSummonRates(rarity, level);
    weights.emplace_back(rarity, weight);
    // The negated comparison also skips a NaN weight.
    if (drawable || !(weight > 0)) continue;
    for (const ArmyTroopsType type : GetListSummonableTypes(rarity)) {
      drawable |= static_cast<int>(type) < n;
    }
  }
  if (!drawable) {
    lanehold::log::Error(
        fmt::format("summon: at level {} no rarity can yield a kind for {} open slots", level, n));
    return nullptr;
  }

  ArmyTroopsRarity rarity = _rarityTemp;
  ArmyTroopsType type = ArmyTroopsType::None;
  // A kind that is not open yet is thrown away along with its rarity. With n at 3, a draw of kind
  // value 4 starts over, so rarities whose kinds are mostly closed come out less often than their
  // weights suggest. The drawable test above is what guarantees that this loop can end.
  if (n >= 2) {
    // Each repetition draws the rarity again.
    do {
      rarity = FScript::CalculateRatio(weights, _rarityTemp);
      const std::vector<ArmyTroopsType> kinds = GetListSummonableTypes(rarity);
      type = kinds.empty() ? ArmyTroopsType::None
                           : kinds[static_cast<size_t>(
                                 FScript::Rand().Range(0, static_cast<int>(kinds.size())))];
    } while (type == ArmyTroopsType::None || static_cast<int>(type) >= n);
  } else {
    rarity = FScript::CalculateRatio(weights, _rarityTemp);
    const std::vector<ArmyTroopsType> kinds = GetListSummonableTypes(rarity);
    if (kinds.empty()) {
      lanehold::log::Error("summon: the rarity drawn lists no troop kind");
      return nullptr;
    }
    // Below two open slots the first kind listed is taken without comparing it to n, which leaves
    // an empty list as the only way to fail.
    type = kinds.front();
  }
  _rarityTemp = rarity;
  _typeTemp = type;

  Troop* troop = troops.SetCreateAArmyTroops(type, rarity);
  ProgressionEvents::Refresh(UiRefresh::TroopList);
  DTCtr::GD().Statistical.ArmyTroopsSummonCount += 1;
  // Added after the draw, so a troop is drawn at the level before its own experience. In a free
  // batch, a level gained by one troop already counts for the next.
  SetAddExp();
  return troop;
}

float Summon::GetSummonRates(ArmyTroopsRarity rarityType, int level) const {
  const auto* entry = LevelEntry(std::clamp(level, 0, _maxLevel));
  // An empty level table gives weight 0 for each rarity, which the caller treats as nothing to
  // draw.
  return entry ? entry->GetRarityValue(rarityType) : 0.0f;
}

std::vector<ArmyTroopsType> Summon::GetListSummonableTypes(ArmyTroopsRarity rarityType) const {
  std::vector<ArmyTroopsType> kinds;
  const auto* names = Config().SummonableTypes.GetSummonableNames(rarityType);
  if (names == nullptr) return kinds;
  kinds.reserve(names->size());
  for (const std::string& name : *names) {
    // Names that match no kind are left out, so the result can be shorter than the configured
    // list, or empty.
    if (const auto kind = lanehold::ParseEnum<ArmyTroopsType>(name)) kinds.push_back(*kind);
  }
  return kinds;
}

// --- Experience ---

void Summon::SetAddExp() {
  if (CheckIsMaxLevel()) return;
  Exp += 1;
  // Exp grows by one at a time, so nothing is left over when it restarts at 0. The test lets Level
  // step one past _maxLevel; the lookups of rates and needed experience clamp it back.
  if (Exp >= GetMaxExp() && Level <= _maxLevel) {
    Level += 1;
    Exp = 0;
  }
}

int Summon::GetMaxExp() const {
  const auto* entry = LevelEntry(std::min(Level, _maxLevel));
  return entry ? entry->Exp : 0;
}

float Summon::GetValueExp() const {
  if (CheckIsMaxLevel()) return 1.0f;
  const int max = GetMaxExp();
  // A missing or zero requirement shows a full bar and avoids dividing by zero.
  if (max <= 0) return 1.0f;
  return std::clamp(static_cast<float>(Exp) / static_cast<float>(max), 0.0f, 1.0f);
}

std::string Summon::GetUiExp() const {
  const int max = GetMaxExp();
  // At the top level the bar reads as complete, for example 50/50, whatever Exp holds.
  return fmt::format("{}/{}", CheckIsMaxLevel() ? max : Exp, max);
}

// --- Price ---

double Summon::SummonPrice(int64_t count) {
  // The first summon, at count 0, costs 100. Count 4 costs 180, count 5 costs 210 because the
  // first extra 10 joins, and count 12 costs 100 + 240 + 20 = 360.
  const float c = static_cast<float>(count);
  // 10 more for every fifth summon, counted in whole fifths.
  const int64_t fifths = count / 5;
  const float steps = static_cast<float>(fifths);
  return static_cast<double>((100.0f + 20.0f * c) + 10.0f * steps);
}

double Summon::GetSummonPrice() const {
  return SummonPrice(Count);
}

bool Summon::PriceSummonCheck() const {
  return DTCtr::GD().Gold.GoldValue >= GetSummonPrice();
}

// --- Free uses ---

void Summon::SetupTime() {
  const auto& free = Config().FreeSummon;
  Time.FirstSetup(free.Times, free.TimePerTimes, TIMERUN_TYPE::AddMinutes);
}

void Summon::SetUpdateTime() {
  // The task is added only while a free use is missing; with all of them ready there is nothing to
  // count down.
  if (!Time.CheckIsFullTimes()) TaskScheduler::AddTask(&_task);
}

bool Summon::SetUiTime() {
  Time.CheckEndPerTimes([this] { OnUseRefilled(); });
  ProgressionEvents::Refresh(UiRefresh::SummonBox);
  // True while uses are still missing, the same condition under which SetUpdateTime adds the task.
  return !Time.CheckIsFullTimes();
}

void Summon::OnUseRefilled() {
  DTCtr::GD().ArmyPage.CheckShowRedNoti(false);
  ProgressionEvents::Refresh(UiRefresh::TroopList);
}

std::string Summon::GetUiTimes() const {
  return fmt::format("({}/{})", Time.times, Config().FreeSummon.Times);
}

int64_t Summon::GetSecondsToNextUse() {
  if (Time.CheckIsFullTimes()) return 0;
  // Rounded up, so the countdown does not reach 0 while part of a second remains.
  return lanehold::SecondsRoundedUp(Time.GetTimeOut(false));
}

std::string Summon::GetUiTimeLeft() {
  const int64_t seconds = GetSecondsToNextUse();
  // 125 seconds read 02:05s. There is no hours field, so an hour reads 60:00s.
  return fmt::format("{:02}:{:02}s", seconds / 60, seconds % 60);
}

float Summon::GetTimeBarFill() {
  if (Time.CheckIsFullTimes()) return 1.0f;
  const int64_t span =
      lanehold::TimerunSpan(Config().FreeSummon.TimePerTimes, TIMERUN_TYPE::AddMinutes);
  if (span <= 0) return 1.0f;
  // Clamping keeps the fill between 0 and 1 even if the time left falls outside the span. With a
  // quarter of the span left, the bar is at 0.75.
  const int64_t left = std::clamp<int64_t>(Time.GetTimeOut(false), 0, span);
  return 1.0f - static_cast<float>(static_cast<double>(left) / static_cast<double>(span));
}

}  // namespace GroupPageDatas

}  // namespace lanehold
