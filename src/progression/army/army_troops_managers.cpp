/*
 * Keeps the player's troops in a list where a troop's id is its index. A sale empties the entry
 * instead of erasing it, so the other ids hold, and the next troop created takes the first empty
 * entry. Loading has two steps: SetLoadTroops repairs the saved entries and binds them to the
 * configuration, then ReSetLoadTroops links them to the rest of the game data. The sale rules keep
 * at least one troop owned and one serving, and a reset starts again from a single Swordman.
 */
#include <cmath>
#include <memory>
#include <string>

#include "progression/army/army_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Troops = ArmyPages::ArmyTroopsManagers;

namespace {

// Quick notices of a refused sale.
constexpr int kNoticeLastTroop = 9;
constexpr int kNoticeLastServing = 10;

bool IsKnownType(ArmyTroopsType type) {
  return !lanehold::NameOf(type).empty();
}

bool IsKnownRarity(ArmyTroopsRarity rarity) {
  return !lanehold::NameOf(rarity).empty();
}

bool IsBadAmount(double value) {
  // NaN compares false with any number, so the sign test alone would let it through.
  return !std::isfinite(value) || value < 0;
}

}  // namespace

// Null means either an id outside the list or an entry emptied by a sale; callers need not tell
// the two apart.
Troops::ArmyTroops* Troops::GetArmyTroops(int id) const {
  if (id < 0 || id >= static_cast<int>(TotalArmyTroops.size())) return nullptr;
  return TotalArmyTroops[static_cast<size_t>(id)].get();
}

int Troops::GetCountTroops() const {
  int n = 0;
  // Emptied entries stay in the list, so its size can exceed the number of troops owned.
  for (const auto& troop : TotalArmyTroops) n += troop ? 1 : 0;
  return n;
}

void Troops::SetLoadTroops() {
  SlotManager._troopsManager = this;
  for (size_t i = 0; i < TotalArmyTroops.size(); ++i) {
    auto& troop = TotalArmyTroops[i];
    if (!troop) continue;
    const std::string where = "saved troop " + std::to_string(i);
    if (!IsKnownType(troop->Type) || !IsKnownRarity(troop->Rarity)) {
      lanehold::log::Warning(where + " has kind " + std::to_string(static_cast<int>(troop->Type)) +
                             " and rarity " + std::to_string(static_cast<int>(troop->Rarity)) +
                             ", which do not exist; dropped");
      // Emptied rather than erased, so that the troops after it keep their index and the slots
      // their ids.
      troop.reset();
      continue;
    }
    // Lookups and sales use the id as an index, so the position wins: a troop at index 3 that
    // carries id 7 becomes 3.
    if (troop->Id != static_cast<int>(i)) {
      lanehold::log::Warning(where + " carried id " + std::to_string(troop->Id) + "; set to " +
                             std::to_string(i));
      troop->Id = static_cast<int>(i);
    }
    if (troop->Level.Level < 0) {
      lanehold::log::Warning(where + " had level " + std::to_string(troop->Level.Level) +
                             "; set to 0");
      troop->Level.Level = 0;
    }
    if (IsBadAmount(troop->Level.TotalGoldUpgrade)) {
      lanehold::log::Warning(where + " had an impossible levelling total; set to 0");
      troop->Level.TotalGoldUpgrade = 0;
    }
    if (IsBadAmount(troop->CostAtSummon)) {
      lanehold::log::Warning(where + " had an impossible summon value; set to 0");
      troop->CostAtSummon = 0;
    }
  }
  if (GetCountTroops() == 0) {
    if (!TotalArmyTroops.empty())
      lanehold::log::Warning("saved game owns no usable troop; a Swordman is given");
    // A new game (or an emptied save) starts with one common Swordman.
    SetCreateAArmyTroops(ArmyTroopsType::Swordman, ArmyTroopsRarity::Common);
    // The new troop has id 0, whether the list was empty or held only dropped entries. SetCreate
    // has already bound and linked it, so the loop below is not needed.
    return;
  }
  for (auto& troop : TotalArmyTroops)
    if (troop) troop->Ini();
}

// Second step of a load. ReIni takes addresses inside the game data, while Ini needs only the
// configuration; running Ini again would drop these links.
void Troops::ReSetLoadTroops() {
  for (auto& troop : TotalArmyTroops)
    if (troop) troop->ReIni();
}

Troops::ArmyTroops* Troops::SetCreateAArmyTroops(ArmyTroopsType type, ArmyTroopsRarity rarity) {
  auto troop = std::make_unique<ArmyTroops>();
  size_t index = TotalArmyTroops.size();
  // The first gap is reused: a list of troop, gap, troop gives the new one id 1, while two troops
  // without a gap give id 2.
  for (size_t i = 0; i < TotalArmyTroops.size(); ++i) {
    if (!TotalArmyTroops[i]) {
      index = i;
      break;
    }
  }
  // The id is known before binding so that a binding message names the right troop.
  troop->SetId(static_cast<int>(index));
  troop->SetCreate(type, rarity);
  // Taken before the move below empties the pointer. The list owns the troop; the returned pointer
  // lasts until the troop is sold or the list is reset.
  ArmyTroops* created = troop.get();
  if (index == TotalArmyTroops.size()) {
    TotalArmyTroops.push_back(std::move(troop));
  } else {
    TotalArmyTroops[index] = std::move(troop);
  }
  return created;
}

bool Troops::CheckIsCanSellArmyTroops(int id, bool isShowNoti) const {
  const int owned = GetCountTroops();
  const int filled = SlotManager.GetCountSlotIsNotEmpty();
  const ArmyTroops* troop = GetArmyTroops(id);
  // With three troops and one filled slot, the two idle ones can be sold and the serving one
  // cannot. The null test comes first because the activity test reads the troop.
  const bool can = troop != nullptr && owned > 1 && (!troop->GetIsActive() || filled > 1);
  if (!can && isShowNoti)
    lanehold::ProgressionEvents::QuickNotice(owned < 2 ? kNoticeLastTroop : kNoticeLastServing);
  return can;
}

void Troops::SetSellArmyTroops(int id) {
  // Repeated for direct callers; it also proves that the id is a valid index for the reset at the
  // end.
  if (!CheckIsCanSellArmyTroops(id, false)) return;
  // The slot lets go while the troop still exists, so no slot is left holding the id of an emptied
  // entry.
  SlotManager.CheckSetUnEquipArmyTroop(id);
  // A selection must not outlive its troop.
  if (SlotManager.GetIdTemp() == id) SlotManager.SetIsCanChange(id, true);
  TotalArmyTroops[static_cast<size_t>(id)].reset();
}

bool Troops::CheckTroops(ArmyTroopsType type) const {
  for (const auto& troop : TotalArmyTroops)
    if (troop && troop->Type == type) return true;
  return false;
}

int Troops::GetAFirstTroops() const {
  for (size_t i = 0; i < TotalArmyTroops.size(); ++i)
    if (TotalArmyTroops[i]) return static_cast<int>(i);
  // An empty list also answers 0, so the result alone does not prove that a troop exists.
  return 0;
}

void Troops::SetResetAllTroops() {
  // Slots and selection are cleared before the list, while the ids they hold still lead to troops.
  // In the cleared list the new Swordman gets id 0, which the equip call below counts on.
  SlotManager.CheckSetUnEquipAllArmyTroop();
  SlotManager.SetIsCanChange(-1, true);
  TotalArmyTroops.clear();
  SetCreateAArmyTroops(ArmyTroopsType::Swordman, ArmyTroopsRarity::Common);
  SlotManager.SetEquipArmyTroopsToSlot(0, 0);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TroopList);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
