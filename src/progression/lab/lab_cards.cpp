/*
 * Computes what a research card is worth, costs and displays, and keeps the card list in shape. A
 * card stores its level and its running flag; value, price and time are looked up from the tuning
 * item of its type on each call. SetLoadCard must have bound a card to its type before those
 * lookups mean anything, and finishing a research raises the level that they all read.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/progression_events.hpp"
#include "util/game_string_tables.hpp"
#include "util/log.hpp"
#include "util/rounding.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Cards = LabPages::CardManagers::Cards;
using Levels = LabPages::CardManagers::Levels;

namespace {

// A display number: at most three decimals, without trailing zeros ("1.1", "6", "0.25").
std::string DisplayNumber(double value) {
  // Three fixed decimals guarantee a point in the text, so stripping zeros stops there: 100.000
  // becomes "100." and then "100", never "1".
  std::string text = fmt::format("{:.3f}", lanehold::RoundHalfEven(value, 3));
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.0004 rounds to "-0.000" and would otherwise show as "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string Formatted(std::string_view format, const std::string& arg) {
  return fmt::format(fmt::runtime(GameStringTables::strCommons[format]), arg);
}

// The card's value as its display shows it.
std::string ValueText(CardLabType type, float value) {
  // Rounded before any scaling, so 0.1234 shows as 12.3%, not 12.34%.
  const double v = lanehold::RoundHalfEven(static_cast<double>(value), 3);
  switch (type) {
    case CardLabType::GameSpeed: {
      // Shows the total speed, the origin plus the card's gain; without a controller the origin
      // counts as 0.
      const double origin =
          DTCtr::ins ? DTCtr::GD().BattlePage.GameSpeedManager.GetMaxSpeedOrigin() : 0.0;
      return Formatted("x{0}", DisplayNumber(origin + v));
    }
    case CardLabType::SwordsmanCritDamage:
      // Shown on top of the base 100%: a value of 0.25 reads "125%", while the default case would
      // read "25%".
      return Formatted("{0}%", DisplayNumber(100 * v + 100));
    case CardLabType::SpearmanStunTime:
    case CardLabType::MageRevivalTime:
    case CardLabType::CannonTowerStunTime:
      return Formatted("{0}s", DisplayNumber(v));
    case CardLabType::StonemanInvincible:
    case CardLabType::LightTowerHpBuff:
    case CardLabType::CrystalTowerGold:
      return Formatted("x{0}", DisplayNumber(v));
    default:
      return Formatted("{0}%", DisplayNumber(100 * v));
  }
}

std::string TwoDigits(int64_t n) {
  return fmt::format("{:02}", n);
}

}  // namespace

std::string TimerText(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  // Hours are not wrapped into days: 3725 gives 01, 02, 05 and 90000 gives 25, 00, 00.
  return fmt::format(fmt::runtime(GameStringTables::strCommons["{0}:{1}:{2}s"]),
                     TwoDigits(seconds / 3600), TwoDigits(seconds / 60 % 60),
                     TwoDigits(seconds % 60));
}

// --- Levels ---

float Levels::GetResearchPrice() const {
  // A card without an owner or tuning costs 0.
  const auto* item = _card ? _card->GetItem() : nullptr;
  if (!item || !_card) return 0;
  return item->GetResearchPrice(Level, _card->GetCardType());
}

bool Levels::GetIsEnoughGem() const {
  return DTCtr::GD().Gem.GetValueGem() >= GetResearchPrice();
}

bool Levels::GetIsMaxLevel() const {
  auto* item = _card ? _card->GetItem() : nullptr;
  // A card without tuning has nothing to research.
  if (!item) return true;
  // Called for its side effect: CheckIsMax takes no level and relies on the value computed last,
  // so this call must come directly before it.
  item->GetValue(Level + 1);
  return item->CheckIsMax();
}

// --- Cards ---

void Cards::SetCompleteResearch() {
  // Called by the slot's SetUnEquipCard, which empties the slot afterwards. The level goes up
  // before the game speed is touched, so the speed change finds the new level in place.
  ++DTCtr::GD().Statistical.ResearchCount;
  lanehold::ProgressionEvents::QuestProgress(QuestType::ResearchTechnologies);
  IsActiveResearch = false;
  Level.SetLevelUp();
  // A faster game runs at once, not only once the player picks a speed again.
  if (GetCardType() == CardLabType::GameSpeed)
    DTCtr::GD().BattlePage.GameSpeedManager.SetChangeGameSpeed(true);
}

float Cards::GetValue() const {
  auto* item = GetItem();
  if (!item) return 0;
  const float value = item->GetValue(Level.Level);
  // With the lab locked, 1.5 counts as 1 and 0.3 as 0.
  if (DTCtr::GD().LabPage.IsUnlock) return value;
  return value >= 1 ? 1.0f : 0.0f;
}

std::string Cards::GetValueUi() const {
  auto* item = GetItem();
  return ValueText(_type, item ? item->GetValue(Level.Level) : 0.0f);
}

std::string Cards::GetValueNextUi() const {
  auto* item = GetItem();
  return ValueText(_type, item ? item->GetValue(Level.Level + 1) : 0.0f);
}

std::string Cards::GetTimetUi() const {
  return TimerText(GetTime());
}

int Cards::GetTime() const {
  const auto* item = GetItem();
  return item ? item->GetTime(Level.Level) : 0;
}

// Null also while DTCtr has no instance; callers turn null into value 0, time 0, price 0 or "max
// level".
ConfigDatas::LabPageManagers::Items* Cards::GetItem() const {
  return DTCtr::ins ? DTCtr::GC().LabPage.GetCard(_type) : nullptr;
}

// --- CardManagers ---

void LabPages::CardManagers::SetLoadCard() {
  const size_t count = static_cast<size_t>(_maxCard);
  // An empty list is a new game and gets no warning.
  if (!TotalCard.empty() && TotalCard.size() != count) {
    lanehold::log::Warning(
        fmt::format("lab: {} stored cards instead of {}; list repaired", TotalCard.size(), count));
  }
  // Keeps the stored cards that fit, drops any surplus and appends level 0 cards. Resizing can
  // move the cards, so pointers taken earlier may dangle.
  TotalCard.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Cards& card = TotalCard[i];
    const auto type = static_cast<CardLabType>(i);
    if (card.Level.Level < 0) {
      lanehold::log::Warning(fmt::format("lab: card {} had level {}; set to 0",
                                         lanehold::NameOf(type), card.Level.Level));
      card.Level.Level = 0;
    }
    // The type is not among the JSON fields; the position in the list restores it.
    card.Ini(type);
    if (DTCtr::ins && !DTCtr::GC().LabPage.GetCard(type)) {
      lanehold::log::Warning(
          fmt::format("lab: no tuning for card {}; it gives nothing", lanehold::NameOf(type)));
    }
  }
}

Cards& LabPages::CardManagers::GetCard(CardLabType cardType) {
  const int i = static_cast<int>(cardType);
  if (i < 0 || i >= _maxCard) {
    // An idle card of no type: value 0, nothing to research.
    static Cards none;
    // Reset on each call, so changes made through an earlier reference do not linger.
    none = Cards();
    none._type = static_cast<CardLabType>(-1);
    return none;
  }
  if (TotalCard.size() != static_cast<size_t>(_maxCard)) SetLoadCard();
  return TotalCard[static_cast<size_t>(i)];
}

const Cards* LabPages::CardManagers::FindCard(CardLabType cardType) const {
  const int i = static_cast<int>(cardType);
  // Checks the actual list size, since this const lookup does not load the list.
  if (i < 0 || static_cast<size_t>(i) >= TotalCard.size()) return nullptr;
  return &TotalCard[static_cast<size_t>(i)];
}

}  // namespace GroupPageDatas

}  // namespace lanehold
