/*
 * Prices and applies the four gold upgrades, bought one or several levels at a time. The
 * configuration's items turn a level into a value or a price, and the player's items feed them
 * their own level and buy quantity. The buy mode lives in UpgradeX and is copied into the four
 * items by SetXQuantity, which has to run after the mode changes. Loaded levels, mode and best
 * price are repaired before that copy is made again.
 */
#include <cmath>
#include <string>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/battle_page_managers.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"
#include "util/rounding.hpp"

namespace lanehold {

namespace ConfigDatas {

float BattlePageManagers::UpgradeManagers::Items::GetValue(int64_t level) const {
  const float value = ValueBase + ValuePerLevel * static_cast<float>(level);
  // Three decimals are kept: a base of 1 and 0.0124 per level give 1.0372 at level 3, returned as
  // 1.037.
  return static_cast<float>(lanehold::RoundHalfEven(static_cast<double>(value), 3));
}

namespace {
// One level's price, in single precision as the price table is defined.
double LevelPrice(float goldBase, float goldPerLevel, int64_t level) {
  // GoldPerLevel is the number of levels per extra coin, not coins per level. With a base of 10
  // and a GoldPerLevel of 4, level 0 costs 10, levels 1 to 4 cost 11 and level 5 costs 12.
  const float price = goldBase + std::ceil(static_cast<float>(level) / goldPerLevel);
  return static_cast<double>(price);
}
}  // namespace

double BattlePageManagers::UpgradeManagers::Items::GetUpgradePrice(int quantity,
                                                                   int64_t level) const {
  if (quantity < 1) return 0;
  double total = 0;
  // Each level is priced separately. With the base 10 and GoldPerLevel 4, three levels from level
  // 4 cost 11 + 12 + 12 = 35. The loop runs once per level bought, so the quantity has to stay
  // small.
  for (int k = 0; k < quantity; ++k) total += LevelPrice(GoldBase, GoldPerLevel, level + k);
  return total;
}

}  // namespace ConfigDatas

namespace GroupPageDatas {

namespace {

using UpgradeItemBase = ConfigDatas::BattlePageManagers::UpgradeManagers::Items;

QuestType QuestOf(MainUpgradeType type) {
  switch (type) {
    case MainUpgradeType::Health:
      return QuestType::UpgradeHealth;
    case MainUpgradeType::Regeneration:
      return QuestType::UpgradeRegeneration;
    case MainUpgradeType::AttackSpeed:
      return QuestType::UpgradeAttackSpeed;
    case MainUpgradeType::Attack:
      break;
  }
  return QuestType::UpgradeAttack;
}

// Levels beyond this cannot be bought in a lifetime; a larger stored level is corrupt and
// would overflow the level arithmetic.
constexpr int64_t kLevelLimit = 1'000'000'000'000LL;

}  // namespace

// Looked up by type on each call, so the item keeps no pointer into the configuration. Attack and
// any value outside the enum both reach the last return.
const UpgradeItemBase& BattlePages::UpgradeManagers::Items::GetItemBase() const {
  const auto& upgrade = DTCtr::GC().BattlePage.Upgrade;
  switch (_type) {
    case MainUpgradeType::Health:
      return upgrade.Health;
    case MainUpgradeType::Regeneration:
      return upgrade.Regeneration;
    case MainUpgradeType::AttackSpeed:
      return upgrade.AttackSpeed;
    case MainUpgradeType::Attack:
      break;
  }
  return upgrade.Attack;
}

float BattlePages::UpgradeManagers::Items::GetValue(bool isNext) const {
  // The next value is the one after the whole batch: at level 7 with a quantity of 10 it is the
  // value at level 17.
  return GetItemBase().GetValue(GetLevel() + (isNext ? _quantity : 0));
}

double BattlePages::UpgradeManagers::Items::GetUpgradePrice() const {
  return GetItemBase().GetUpgradePrice(_quantity, GetLevel());
}

bool BattlePages::UpgradeManagers::Items::GetIsEnoughGold() const {
  return DTCtr::GD().Gold.GetValueGold() >= GetUpgradePrice();
}

void BattlePages::UpgradeManagers::Items::SetUpgrade() {
  // The gold must cover the whole batch; with a quantity of 10 and gold for 9 levels, nothing is
  // bought.
  if (!GetIsEnoughGold()) return;
  ClientDatas::GameDatas& gd = DTCtr::GD();
  // Taken while Level is still the old one, because the price depends on it and would be higher
  // after the raise.
  const double price = GetUpgradePrice();
  // Passes the price of a single level, not of the batch, so the figure does not depend on the buy
  // mode.
  gd.BattlePage.UpgradeManager.SetBestGoldUpgrade(GetItemBase().GetUpgradePrice(1, GetLevel()));
  const QuestType quest = QuestOf(_type);
  // One event per level, so a batch of 10 counts as ten upgrades towards the quest.
  for (int i = 0; i < _quantity; ++i) lanehold::ProgressionEvents::QuestProgress(quest);
  gd.Gold.SetGold(-price);
  Level += _quantity;
  // More health for everyone also fills the living troops up to their new maximum.
  if (_type == MainUpgradeType::Health) lanehold::ProgressionEvents::TroopsHealed();
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::UpgradeBar);
  gd.Statistical.UpgradeCount += _quantity;
}

void BattlePages::UpgradeManagers::ReIni() {
  Attack.ReIni(MainUpgradeType::Attack);
  Health.ReIni(MainUpgradeType::Health);
  Regeneration.ReIni(MainUpgradeType::Regeneration);
  AttackSpeed.ReIni(MainUpgradeType::AttackSpeed);
  SetXQuantity();
}

void BattlePages::UpgradeManagers::SetChangeUpgradeX() {
  switch (UpgradeX) {
    case 1:
      UpgradeX = 3;
      break;
    case 3:
      UpgradeX = 10;
      break;
    case 10:
      UpgradeX = 1;
      break;
    // A loaded mode such as 5 is outside the 1, 3, 10 cycle and stays as it is, so the items go on
    // buying 5 levels.
    default:
      break;
  }
  SetXQuantity();
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::UpgradeBar);
}

void BattlePages::UpgradeManagers::SetXQuantity() {
  for (Items* item : {&Attack, &Health, &Regeneration, &AttackSpeed}) item->SetXQuantity(UpgradeX);
}

void BattlePages::UpgradeManagers::SetReset() {
  // The buy mode in UpgradeX is left as the player set it.
  for (Items* item : {&Attack, &Health, &Regeneration, &AttackSpeed}) item->SetReset();
  BestGoldUpgade = 0;
}

BattlePages::UpgradeManagers::Items& BattlePages::UpgradeManagers::GetItem(MainUpgradeType type) {
  switch (type) {
    case MainUpgradeType::Health:
      return Health;
    case MainUpgradeType::Regeneration:
      return Regeneration;
    case MainUpgradeType::AttackSpeed:
      return AttackSpeed;
    case MainUpgradeType::Attack:
      break;
  }
  return Attack;
}

void BattlePages::UpgradeManagers::RepairLoaded() {
  const std::pair<const char*, Items*> items[] = {{"Attack", &Attack},
                                                  {"Health", &Health},
                                                  {"Regeneration", &Regeneration},
                                                  {"AttackSpeed", &AttackSpeed}};
  for (const auto& [name, item] : items) {
    if (item->Level < 0 || item->Level > kLevelLimit) {
      // A negative level becomes 0, while one that is too large stops at the limit instead of
      // losing everything.
      const int64_t repaired = item->Level < 0 ? 0 : kLevelLimit;
      lanehold::log::Warning(std::string("saved ") + name + " upgrade level " +
                             std::to_string(item->Level) + " out of range; set to " +
                             std::to_string(repaired));
      item->Level = repaired;
    }
  }
  // Modes other than 1, 3 and 10 are kept (a press buys that many), but a mode below one
  // level or above the largest would buy nothing or stall the price sum.
  if (UpgradeX < 1 || UpgradeX > kUpgradeXLimit) {
    lanehold::log::Warning("saved buy mode " + std::to_string(UpgradeX) +
                           " out of range; set to 1");
    UpgradeX = 1;
  }
  // The finiteness test is needed beside the sign test, because a NaN compares false with 0 and
  // would pass as a price.
  if (!std::isfinite(BestGoldUpgade) || BestGoldUpgade < 0) {
    lanehold::log::Warning("saved best upgrade price " + std::to_string(BestGoldUpgade) +
                           " is not a price; set to 0");
    BestGoldUpgade = 0;
  }
  // Runs even if nothing was repaired, as the items' quantities are copies of UpgradeX and must
  // match the mode that was loaded.
  SetXQuantity();
}

}  // namespace GroupPageDatas

}  // namespace lanehold
