/*
 * Runs the wall and its towers as a list indexed by ArmyWallType, with the wall itself at index 0.
 * Each entry has its own built flag and level record. Loading either fills a new list or repairs
 * the saved one, and binds each entry to its configuration. Entries are bought with gems in list
 * order and levels with gold; both purchases end in ReloadWallAndTab, which tells the battle and
 * the tab. A reset takes back levels but leaves built entries standing.
 */
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/game_string_tables.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using lanehold::ProgressionEvents;
using lanehold::UiRefresh;

namespace {

using WallManagers = ArmyPages::ArmyWallManagers;

const ConfigDatas::ArmyPageManagers::ArmyManagers::ArmyWallManagers& WallConfig() {
  return DTCtr::GC().ArmyPage.ArmyManager.ArmyWallManager;
}

// Builds and level purchases change what the battle's wall and towers do and what the tab
// shows.
void ReloadWallAndTab() {
  ProgressionEvents::WallChanged();
  ProgressionEvents::Refresh(UiRefresh::WallTab);
}

// The upgrade quest of each entry, by ArmyWallType.
constexpr std::array<QuestType, WallManagers::kWallCount> kUpgradeQuest = {
    QuestType::UpgradeWall,        QuestType::UpgradeArrowTower,   QuestType::UpgradeCannonTower,
    QuestType::UpgradeLightTower,  QuestType::UpgradeMedicalTower, QuestType::UpgradeFireTower,
    QuestType::UpgradeCrystalTower};

// Brings one saved level record back into range; returns what was wrong, empty when nothing.
std::string RepairLevels(WallManagers::Levels& levels) {
  // Each repair appends a fragment that starts with a space and ends with a semicolon, so several
  // join into one log line.
  std::string what;
  if (levels.Level < 0) {
    what += fmt::format(" level {} set to 0;", levels.Level);
    levels.Level = 0;
  }
  if (levels.Exp < 0) {
    what += fmt::format(" exp {} set to 0;", levels.Exp);
    levels.Exp = 0;
  } else if (levels.Exp >= levels._expMax) {
    // Completed purchases were paid for: keep them as levels.
    const int levelsGained = levels.Exp / levels._expMax;
    what += fmt::format(" exp {} carried into {} level(s);", levels.Exp, levelsGained);
    // With an _expMax of 5, a record at level 3 with exp 12 becomes level 5 with exp 2. A negative
    // level was already set to 0 above, so the gain counts from a valid level.
    levels.Level += levelsGained;
    levels.Exp %= levels._expMax;
  }
  // The negated comparison is true for NaN as well as for negative totals; the second test adds
  // infinity.
  if (!(levels.TotalGoldUpgrade >= 0) || !std::isfinite(levels.TotalGoldUpgrade)) {
    what += fmt::format(" gold spent {} set to 0;", levels.TotalGoldUpgrade);
    levels.TotalGoldUpgrade = 0;
  }
  return what;
}

}  // namespace

// --- Levels ---

void WallManagers::Levels::Ini(const ConfigDatas::ArmyWalls::Values& goldBase) {
  _goldBase = goldBase;
}

// One purchase adds one point of Exp, and only the purchase that fills the bar raises Level, by
// lv. With an _expMax of 5, four purchases leave Exp at 4 and the fifth raises the level and sets
// Exp back to 0. The price depends on Level alone, so it stays the same for the whole bar.
bool WallManagers::Levels::SetUpgrade(int lv) {
  const double price = GetUpgradePrice();
  ClientDatas::GoldManagers& gold = DTCtr::GD().Gold;
  if (gold.GetValueGold() < price) return false;
  // Uses the price read before Level could change, so the total matches the gold taken.
  TotalGoldUpgrade += price;
  gold.SetGold(-price);
  ++Exp;
  if (Exp >= _expMax) {
    Level += lv;
    Exp = 0;
  }
  ReloadWallAndTab();
  return true;
}

void WallManagers::Levels::SetReset() {
  Level = 0;
  Exp = 0;
  TotalGoldUpgrade = 0;
}

float WallManagers::Levels::GetExpValue() const {
  if (_expMax <= 0) return 0;
  return static_cast<float>(Exp) / static_cast<float>(_expMax);
}

std::string WallManagers::Levels::GetExpText() const {
  // Shows the purchase being worked on, not those finished: Exp 0 of 5 reads 1/5 and Exp 4 reads
  // 5/5. The pattern comes from a table at run time, which is why fmt::runtime is needed.
  return fmt::format(fmt::runtime(GameStringTables::strCommons["{0}/{1}"]), Exp + 1, _expMax);
}

std::string WallManagers::Levels::GetLevelText() const {
  // Levels are stored from 0 and shown from 1.
  return fmt::format(fmt::runtime(GameStringTables::strCommons["lvl.{0}"]), Level + 1);
}

double WallManagers::Levels::GetUpgradePrice() const {
  return _goldBase.GetValue(Level);
}

bool WallManagers::Levels::GetIsEnoughGold() const {
  return DTCtr::GD().Gold.GetValueGold() >= GetUpgradePrice();
}

// --- ArmyWalls ---

void WallManagers::ArmyWalls::Ini(ArmyWallType type) {
  // Touches only the kind, the tuning and the price curve. The built flag, level and exp stay as
  // they are, so a saved entry can be bound after its repair.
  _type = type;
  const auto& configs = WallConfig().TotalArmyWall;
  const auto it = configs.find(std::string(lanehold::NameOf(type)));
  if (it == configs.end()) {
    lanehold::log::Error(fmt::format("wall entry {} has no configuration; it keeps zero tuning",
                                     static_cast<int>(type)));
    _armyWall = ConfigDatas::ArmyWalls{};
  } else {
    _armyWall = it->second;
  }
  // Must follow the branches above, because the price curve comes from whichever tuning they
  // stored.
  Level.Ini(_armyWall.GoldUpgradeBase);
}

bool WallManagers::ArmyWalls::SetUnlock(bool forceUnlock) {
  if (IsUnlock) return false;
  const double price = GetUnlockPrice();
  ClientDatas::GemManagers& gem = DTCtr::GD().Gem;
  // Forcing waives only the balance test; a price above 0 is still deducted below.
  if (gem.GetValueGem() < price && !forceUnlock) return false;
  IsUnlock = true;
  if (price > 0) gem.SetGem(-price);
  ReloadWallAndTab();
  return true;
}

bool WallManagers::ArmyWalls::SetUnlockFromSlot() {
  // Needed before the order test: once everything is built, GetWallUnlockNext answers the wall,
  // which would then pass as the next entry on sale.
  if (IsUnlock) return false;
  // Only the next entry in the building order is on sale.
  if (DTCtr::GD().ArmyPage.ArmyWallManager.GetWallUnlockNext() != this) return false;
  // SetUnlock makes the same test but refuses silently; here the player gets a notice.
  if (!GetIsEnoughGem()) {
    ProgressionEvents::QuickNotice(2);
    return false;
  }
  return SetUnlock(false);
}

bool WallManagers::ArmyWalls::SetUpgradeWithQuestProgress() {
  // Tested ahead of the quest call, so that a press without enough gold gives no quest progress.
  if (!Level.GetIsEnoughGold()) return false;
  const int index = static_cast<int>(_type);
  if (index >= 0 && index < kWallCount) {
    ProgressionEvents::QuestProgress(kUpgradeQuest[static_cast<size_t>(index)]);
  }
  return Level.SetUpgrade(1);
}

bool WallManagers::ArmyWalls::GetIsEnoughGem() const {
  return DTCtr::GD().Gem.GetValueGem() >= GetUnlockPrice();
}

double WallManagers::ArmyWalls::GetValue(int bonus) const {
  // A bonus of 0 gives the value at the current level, and 1 previews the next.
  return _armyWall.ValueBase.GetValue(Level.Level + bonus);
}

float WallManagers::ArmyWalls::GetGlobalAttackBuff() const {
  // An entry not yet built answers the neutral factor 1, so it can be multiplied in without a
  // separate test.
  return IsUnlock ? _armyWall.GlobalAttackBuff : 1.0f;
}

float WallManagers::ArmyWalls::GetGlobalHpBuff() const {
  // Unlike the attack buff, this one comes from a lab card, so both the entry and the lab must be
  // unlocked. A card value of 0.2 gives a factor of 1.2.
  if (!IsUnlock) return 1.0f;
  LabPages& lab = DTCtr::GD().LabPage;
  if (!lab.IsUnlock) return 1.0f;
  return 1.0f + lab.CardManager.GetCard(CardLabType::LightTowerHpBuff).GetValue();
}

float WallManagers::ArmyWalls::GetGlobalRegenRate() const {
  return IsUnlock ? _armyWall.GlobalRegenRate : 0.0f;
}

// --- ArmyWallManagers ---

void WallManagers::CheckSetUnlock(bool forceUlock) {
  // Keeps later calls from raising the red mark again after the player has cleared it.
  if (IsUnlock) return;
  if (!WallConfig().PassStageToUnlock.CheckToPassStage() && !forceUlock) return;
  IsShowRedNoti = true;
  ArmyPages& page = DTCtr::GD().ArmyPage;
  page._isShowRedNoti = true;
  page.CheckShowRedNoti(false);
  IsUnlock = true;
  ReloadWallAndTab();
}

const UnlockConditions_0* WallManagers::GetUnlockConditions() const {
  return &WallConfig().PassStageToUnlock;
}

void WallManagers::CheckShowRedNoti(bool isBtClick) {
  // A click clears the mark only once the feature is unlocked; the tab is refreshed either way.
  if (isBtClick && IsUnlock) IsShowRedNoti = false;
  ProgressionEvents::Refresh(UiRefresh::WallTab);
}

void WallManagers::SetLoadWallAndTower() {
  bool anySaved = false;
  // A list holding nothing but null entries counts as a new game, just like an empty one.
  for (const auto& entry : TotalArmyWall) anySaved = anySaved || entry != nullptr;

  if (!anySaved) {
    // A new game: the wall is built, no tower yet.
    TotalArmyWall.clear();
    TotalArmyWall.resize(kWallCount);
    for (int i = 0; i < kWallCount; ++i) {
      TotalArmyWall[static_cast<size_t>(i)] = std::make_unique<ArmyWalls>();
      TotalArmyWall[static_cast<size_t>(i)]->Ini(static_cast<ArmyWallType>(i));
    }
    // Done after the list is full, because SetUnlock announces the wall change and refreshes the
    // tab, and whatever reacts should find each entry in place.
    TotalArmyWall[0]->SetUnlock(true);
    return;
  }

  // A saved game. Entries beyond the known types mean nothing to the game; missing or null
  // ones are rebuilt unbuilt at level 0; the wall itself is always built.
  if (TotalArmyWall.size() != static_cast<size_t>(kWallCount)) {
    lanehold::log::Warning(fmt::format("saved wall list has {} entries instead of {}; resized",
                                       TotalArmyWall.size(), kWallCount));
    // Cuts off surplus entries or pads with null ones, which the loop below rebuilds.
    TotalArmyWall.resize(kWallCount);
  }
  for (int i = 0; i < kWallCount; ++i) {
    auto& entry = TotalArmyWall[static_cast<size_t>(i)];
    if (!entry) {
      lanehold::log::Warning(fmt::format("saved wall entry {} was missing; rebuilt at level 0", i));
      entry = std::make_unique<ArmyWalls>();
    }
    const std::string repaired = RepairLevels(entry->Level);
    if (!repaired.empty()) {
      lanehold::log::Warning(fmt::format("saved wall entry {} repaired:{}", i, repaired));
    }
    // The kind comes from the position in the list, not from the save.
    entry->Ini(static_cast<ArmyWallType>(i));
  }
  if (!TotalArmyWall[0]->IsUnlock) {
    lanehold::log::Warning("saved wall was not built; built again");
    // Sets the flag directly: SetUnlock could take gems and would announce a change during the
    // load.
    TotalArmyWall[0]->IsUnlock = true;
  }
}

void WallManagers::SetResetAllWallAndTower() {
  for (auto& entry : TotalArmyWall) {
    if (entry) entry->Level.SetReset();
  }
}

// List order is building order. With everything built the answer is the wall, so a caller has to
// look at IsUnlock to tell an entry on sale from this fallback.
WallManagers::ArmyWalls* WallManagers::GetWallUnlockNext() {
  for (auto& entry : TotalArmyWall) {
    if (entry && !entry->IsUnlock) return entry.get();
  }
  return TotalArmyWall.empty() ? nullptr : TotalArmyWall[0].get();
}

WallManagers::ArmyWalls* WallManagers::GetArmyWall(ArmyWallType type) {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= static_cast<int>(TotalArmyWall.size())) return nullptr;
  return TotalArmyWall[static_cast<size_t>(index)].get();
}

const WallManagers::ArmyWalls* WallManagers::GetArmyWall(ArmyWallType type) const {
  // Shares the lookup of the other overload, which changes nothing; the const return type keeps
  // the entry read-only for the caller.
  return const_cast<WallManagers*>(this)->GetArmyWall(type);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
