/*
 * Binds one owned troop to its configuration, prices and pays for its levels, and settles its
 * sale. Creation runs Ini for the configuration side and then ReIni for the links into the battle
 * and army pages; the order matters because Ini replaces the whole stats copy and its links with
 * it. Attack and health read the level through pointers into the same troop, so a bought level
 * shows in them without a new binding. A sale pays out first and then has the troop manager
 * destroy the object.
 */
#include <string>

#include "progression/army/army_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/economy_formulas.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"
#include "util/rounding.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Troops = ArmyPages::ArmyTroopsManagers;

namespace {

// Troop prices step every five levels.
constexpr float kPriceLevelStep = 5;

}  // namespace

// --- Levels ---

double Troops::Levels::GetUpgradePrice() const {
  // Without a price curve the price reads 0, but GetIsEnoughGold refuses in that case, so the 0
  // never turns into a free level.
  if (_goldBase == nullptr) return 0;
  return EconomyFormulas::FormulaCalculate4(_goldBase->ValueA, _goldBase->ValueB, kPriceLevelStep,
                                            Level);
}

bool Troops::Levels::GetIsEnoughGold() const {
  return _goldBase != nullptr && DTCtr::GD().Gold.GetValueGold() >= GetUpgradePrice();
}

bool Troops::Levels::SetUpgrade(int lv) {
  // Besides a non-positive lv this refuses a troop without a price curve, since GetIsEnoughGold
  // covers both that and the balance.
  if (lv <= 0 || !GetIsEnoughGold()) return false;
  // Read before Level grows: the price follows the current level, and the same amount must go into
  // the running total and out of the purse.
  const double price = GetUpgradePrice();
  TotalGoldUpgrade += price;
  DTCtr::GD().Gold.SetGold(-price);
  Level += lv;
  lanehold::ProgressionEvents::TroopsHealed();
  return true;
}

// --- ArmyTroops ---

void Troops::ArmyTroops::SetCreate(ArmyTroopsType type, ArmyTroopsRarity rarity) {
  Type = type;
  Rarity = rarity;
  Ini();
  ReIni();
  // The count has not grown yet at this point, so this is the price the summon in progress asks:
  // with Count 5 it is 100 + 100 + 10 = 210.
  CostAtSummon = SummonManagers::SummonPrice(DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.Count);
}

// Looks up the price curve by rarity, and the stats by kind and then rarity. A missing entry does
// not stop the binding: the troop goes on with default stats or no price curve, a warning is
// logged and the result is false.
bool Troops::ArmyTroops::Ini() {
  auto& config = DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager;
  const std::string rarityName(lanehold::NameOf(Rarity));
  const std::string typeName(lanehold::NameOf(Type));

  const auto gold = config.Golds.find(rarityName);
  GoldBase_ = gold != config.Golds.end() ? &gold->second : nullptr;
  const auto base = config.TotalArmyTroops.find(typeName);
  _armyTroopsBase = base != config.TotalArmyTroops.end() ? &base->second : nullptr;

  const ConfigDatas::ArmyTroops::StatsManagers* stats = nullptr;
  if (_armyTroopsBase != nullptr) {
    const auto it = _armyTroopsBase->UnitStats.find(rarityName);
    if (it != _armyTroopsBase->UnitStats.end()) stats = &it->second;
  }
  // Each troop scales its own copy, so the configuration record is never linked to one troop.
  _statsBase = stats != nullptr ? *stats : ConfigDatas::ArmyTroops::StatsManagers{};
  Level.Ini(GoldBase_);
  _statsBase.Attack._type = 0;
  _statsBase.Health._type = 1;
  // These point at this troop's own level, so the object must stay at one address; the manager
  // keeps it behind a unique_ptr, which lets the list grow without moving it.
  _statsBase.Attack._level = &Level.Level;
  _statsBase.Health._level = &Level.Level;

  const bool bound = GoldBase_ != nullptr && stats != nullptr;
  if (!bound) {
    lanehold::log::Warning("troop " + std::to_string(Id) + " (" + typeName + " " + rarityName +
                           "): the configuration lacks its " +
                           (GoldBase_ == nullptr ? "price curve" : "stats"));
  }
  return bound;
}

void Troops::ArmyTroops::ReIni() {
  BattlePages& battle = DTCtr::GD().BattlePage;
  // Attack speed sits in the configuration record, not in the troop's copy, so troops of one kind
  // share this link.
  if (_armyTroopsBase != nullptr)
    _armyTroopsBase->AttackSpeed.ReIni(&battle.UpgradeManager.AttackSpeed);
  const ArmyPages* page = &DTCtr::GD().ArmyPage;
  _statsBase.Attack._itemUpgrade = &battle.UpgradeManager.Attack;
  _statsBase.Attack._itemPowerBooster = &battle.PowerBoosterManager.Attack;
  _statsBase.Attack._lightTower = page;
  _statsBase.Health._itemUpgrade = &battle.UpgradeManager.Health;
  _statsBase.Health._itemPowerBooster = &battle.PowerBoosterManager.Health;
  _statsBase.Health._lightTower = page;
}

// The sale rule also decides whether a serving troop may leave its slot: it may while another slot
// is filled. The last serving troop stays equipped.
void Troops::ArmyTroops::SetUnChecked() {
  Troops& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  if (!_isActive) {
    troops.SlotManager.SetIsCanChange(Id, false);
  } else if (troops.CheckIsCanSellArmyTroops(Id, false)) {
    troops.SlotManager.CheckSetUnEquipArmyTroop(Id);
  } else {
    troops.SlotManager.SetIsCanChange(Id, true);
  }
}

void Troops::ArmyTroops::SetSell() {
  Troops& troops = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  // Checked before paying: a refused sale must not pay out.
  if (!troops.CheckIsCanSellArmyTroops(Id, false)) return;
  lanehold::ProgressionEvents::GoldPaidOut(GetSellPrice());
  // The call below destroys this troop.
  troops.SetSellArmyTroops(Id);
}

double Troops::ArmyTroops::GetSellPrice() const {
  // A third of the summon value plus the gold spent on levels, rounded to a whole number: a troop
  // summoned at 100 and never levelled sells for 33.
  return lanehold::RoundHalfEven((CostAtSummon + Level.TotalGoldUpgrade) / 3.0);
}

MoveSpeeds* Troops::ArmyTroops::GetMoveSpeeds() const {
  // Points into the configuration record shared by the kind, so a change made through it reaches
  // other troops of that kind.
  return _armyTroopsBase != nullptr ? &_armyTroopsBase->MoveSpeed : nullptr;
}

AttackSpeeds* Troops::ArmyTroops::GetAttackSpeeds() const {
  return _armyTroopsBase != nullptr ? &_armyTroopsBase->AttackSpeed : nullptr;
}

AttackRangeds* Troops::ArmyTroops::GetAttackRangeds() const {
  return _armyTroopsBase != nullptr ? &_armyTroopsBase->AttackRanged : nullptr;
}

std::string_view Troops::ArmyTroops::GetNameSkin() const {
  static constexpr std::string_view kCommonSkins[] = {"blue_1", "blue_2", "blue_3", "blue_4",
                                                      "blue_5"};
  static constexpr std::string_view kStonemanSkins[] = {"black", "blue", "violet", "yellow", "red"};
  const int r = static_cast<int>(Rarity);
  // Keeps the index inside the five-entry tables; a rarity outside 0 to 4 gets an empty name.
  if (r < 0 || r > 4) return {};
  return Type == ArmyTroopsType::Stoneman ? kStonemanSkins[r] : kCommonSkins[r];
}

}  // namespace GroupPageDatas

}  // namespace lanehold
