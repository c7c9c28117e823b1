#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/progression_events.hpp"
#include "progression/rewarded_adverts.hpp"
#include "progression/task_scheduler.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Slots = LabPages::SlotManagers::Slots;
using Cards = LabPages::CardManagers::Cards;
using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

namespace {

// Remaining time from which a speed-up is paid in gems rather than with an advert.
constexpr double kMinutesForGemSpeedUp = 30;
// Quick notice of a purchase without enough gems.
constexpr int kNoticeNotEnoughGems = 2;

ConfigDatas::LabPageManagers& Config() {
  return DTCtr::GC().LabPage;
}

}  // namespace

// --- Slots ---

Slots::Slots() : _task([this] { return SetUiTime(); }), _alive(std::make_shared<Slots*>(this)) {}

Slots::~Slots() {
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

void Slots::Ini(int idItem) {
  _idItem = idItem;
  SetLoadCard();
  // Without a clock controller there is nothing to join; a later Ini joins it.
  if (!_isOwner && TaskScheduler::ins) {
    _isOwner = true;
    TaskScheduler::AddTimerOwner(TimerOwnerKind::LabSlot, this);
  }
}

void Slots::SetUnlock(bool forceUnlock) {
  if (IsUnlock) return;
  const double price = GetUnlockPrice();
  if (!forceUnlock && !GetIsEnoughGem()) return;
  IsUnlock = true;
  if (price > 0) DTCtr::GD().Gem.SetGem(-price);
  ProgressionEvents::Refresh(UiRefresh::LabPage);
}

void Slots::SetLoadCard() {
  _card = nullptr;
  // A closed lab links nothing: its cards give nothing and run nothing.
  if (!DTCtr::GD().LabPage.IsUnlock || !IsUnlock || IdCard < 0) return;
  _card = &DTCtr::GD().LabPage.CardManager.GetCard(static_cast<CardLabType>(IdCard));
  SetupTime();
}

void Slots::SetEquipCard(Cards& card) {
  const float price = card.Level.GetResearchPrice();
  IdCard = static_cast<int>(card.GetCardType());
  _card = &card;
  DTCtr::GD().Gem.SetGem(-static_cast<double>(price));
  card.SetActiveResearch();
  SetupTime();
  Time.SetAddAndStartTime();
}

void Slots::SetUnEquipCard() {
  if (IdCard == -1) return;
  if (!_card) _card = &DTCtr::GD().LabPage.CardManager.GetCard(static_cast<CardLabType>(IdCard));
  DTCtr::GD().LabPage.SetRedNotiResearchDone();
  _card->SetCompleteResearch();
  IdCard = -1;
  _card = nullptr;
}

void Slots::SetReduceTime() {
  if (IdCard == -1) return;
  if (CheckIsCanReduceTimeByGem()) {
    const double gems = Config().GemsToReduceTime;
    if (DTCtr::GD().Gem.GetValueGem() < gems) {
      ProgressionEvents::QuickNotice(kNoticeNotEnoughGems);
      return;
    }
    DelayReduceTime(0);
    DTCtr::GD().Gem.SetGem(-gems);
    return;
  }
  auto& manager = DTCtr::GD().LabPage.SlotManager;
  const int previous = manager._idTemp;
  manager.SetIdTemp(_idItem);
  // Without an advert the waiting slot stays as it was.
  if (!lanehold::RewardedAdverts::Request(lanehold::RewardedAdverts::kLabSpeedUp))
    manager.SetIdTemp(previous);
}

double Slots::GetUnlockPrice() const {
  const auto* item = Config().GetSlot(_idItem);
  return item ? item->GetUnlockPrice() : 0.0;
}

bool Slots::GetIsEnoughGem() const {
  return DTCtr::GD().Gem.GetValueGem() >= GetUnlockPrice();
}

bool Slots::CheckIsCanReduceTimeByGem() const {
  const double minutes =
      static_cast<double>(Time.GetTimeOut()) / static_cast<double>(lanehold::kTicksPerMinute);
  return minutes >= kMinutesForGemSpeedUp;
}

void Slots::SetupTime() {
  Time.FirstSetup(_card ? _card->GetTime() : 0, TIMERUN_TYPE::AddSeconds);
}

void Slots::SetUpdateTime() {
  if (!IsUnlock) return;
  // A research with time left keeps its task even while the clock is frozen, so that it ends
  // once time moves again.
  if (IdCard != -1 && Time.GetTimeOut() > 0) {
    TaskScheduler::AddTask(&_task);
  } else {
    SetUiTime();
  }
}

bool Slots::SetUiTime() {
  // The end must really have passed: a frozen clock reports every countdown as stopped, and
  // that must not finish a research early.
  const bool running = IdCard != -1 && Time.GetTimeOut() > 0;
  if (!running) {
    SetUnEquipCard();
    ProgressionEvents::Refresh(UiRefresh::LabPage);
  }
  ProgressionEvents::Refresh(UiRefresh::LabSlot, _idItem);
  return running;
}

void Slots::DelayReduceTime(float time) {
  std::weak_ptr<Slots*> alive = _alive;
  FScript::DelayRealSeconds(time, [alive] {
    // The slot may have been replaced by a load meanwhile.
    if (auto slot = alive.lock()) (*slot)->ApplyReduceTime();
  });
}

void Slots::ApplyReduceTime() {
  // The research may have ended while the speed-up waited.
  if (IdCard == -1) return;
  Time.SetReduceTime(static_cast<int>(Config().ReduceTime), TIMERUN_TYPE::AddMinutes);
  ProgressionEvents::Refresh(UiRefresh::LabPage);
}

// --- SlotManagers ---

void LabPages::SlotManagers::SetLoadSlot() {
  if (TotalSlot.size() != static_cast<size_t>(kSlotCount)) {
    lanehold::log::Warning(fmt::format("lab: {} stored slots instead of {}; list repaired",
                                       TotalSlot.size(), kSlotCount));
    TotalSlot.resize(kSlotCount);
  }
  if (!TotalSlot[0]) {
    // A new game: every slot exists and the first one is bought.
    const bool partial = std::any_of(TotalSlot.begin(), TotalSlot.end(),
                                     [](const auto& slot) { return slot != nullptr; });
    if (partial) lanehold::log::Warning("lab: stored slots were missing; recreated");
    for (auto& slot : TotalSlot) {
      if (!slot) slot = std::make_unique<Slots>();
    }
    TotalSlot[0]->_idItem = 0;
    TotalSlot[0]->SetUnlock(true);
  }
  auto& cards = DTCtr::GD().LabPage.CardManager;
  std::vector<bool> held(static_cast<size_t>(cards._maxCard), false);
  for (int k = 0; k < kSlotCount; ++k) {
    auto& slot = TotalSlot[static_cast<size_t>(k)];
    if (!slot) {
      lanehold::log::Warning(fmt::format("lab: slot {} was missing; recreated locked", k));
      slot = std::make_unique<Slots>();
    }
    // A research must name a real card, sit in a bought slot and be the card's only one.
    if (slot->IdCard != -1) {
      const bool known = slot->IdCard >= 0 && slot->IdCard < cards._maxCard;
      const char* why = !known                                    ? "an unknown card"
                        : !slot->IsUnlock                         ? "a card in a locked slot"
                        : held[static_cast<size_t>(slot->IdCard)] ? "a card already researching"
                                                                  : nullptr;
      if (why) {
        lanehold::log::Warning(
            fmt::format("lab: slot {} held {} ({}); emptied", k, why, slot->IdCard));
        slot->IdCard = -1;
      } else {
        held[static_cast<size_t>(slot->IdCard)] = true;
      }
    }
    slot->Ini(k);
  }
  // A card marked researching without a slot could never be researched again.
  for (size_t i = 0; i < cards.TotalCard.size() && i < held.size(); ++i) {
    auto& card = cards.TotalCard[i];
    if (card.IsActiveResearch != held[i]) {
      if (card.IsActiveResearch)
        lanehold::log::Warning(fmt::format("lab: card {} was researching in no slot; reset",
                                           lanehold::NameOf(card.GetCardType())));
      card.IsActiveResearch = held[i];
    }
  }
}

void LabPages::SlotManagers::SetEqipACard(Cards& card) {
  // A card researching already, with nothing left to research, or beyond the gems cannot
  // start: the card's button is not offered then.
  if (!card.CheckIsActiveResearch() && !card.Level.GetIsMaxLevel() && card.Level.GetIsEnoughGem()) {
    const int id = GetIdSlotIsEmpty();
    if (id != -1) TotalSlot[static_cast<size_t>(id)]->SetEquipCard(card);
  }
  ProgressionEvents::Refresh(UiRefresh::LabPage);
}

int LabPages::SlotManagers::GetIdSlotIsEmpty() const {
  for (size_t i = 0; i < TotalSlot.size(); ++i) {
    if (TotalSlot[i] && TotalSlot[i]->CheckIsEmptySlot()) return static_cast<int>(i);
  }
  return -1;
}

void LabPages::SlotManagers::SetUpgradeTime() {
  for (auto& slot : TotalSlot) {
    if (slot) slot->SetUpdateTime();
  }
}

Slots* LabPages::SlotManagers::GetSlot(int idSlot) {
  if (idSlot < 0 || static_cast<size_t>(idSlot) >= TotalSlot.size()) return nullptr;
  return TotalSlot[static_cast<size_t>(idSlot)].get();
}

int LabPages::SlotManagers::GetIdSlotUnlockNext() const {
  for (size_t i = 0; i < TotalSlot.size(); ++i) {
    if (TotalSlot[i] && !TotalSlot[i]->CheckIsUnlock()) return static_cast<int>(i);
  }
  return 0;
}

void LabPages::SlotManagers::AdHandle(bool check) {
  if (!check) return;
  if (Slots* slot = GetSlot(_idTemp)) slot->DelayReduceTime(0.5f);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
