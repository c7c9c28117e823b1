/*
 * Keeps the slots in which army troops serve: which slots are open, which troop stands in each,
 * and the battle unit that goes with it. Slots::Ini has to run first, since it sizes the list,
 * links each slot to its manager and checks a saved assignment. Equipping then passes from the
 * manager to a slot, which checks its lock and frees the troop elsewhere, and on to the slot's
 * entry, which activates the troop and reports it through ProgressionEvents. A loaded game is
 * rebuilt from the troop ids; the troop and unit pointers follow from them.
 */
#include <string>
#include <vector>

#include "progression/army/army_pages.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Troops = ArmyPages::ArmyTroopsManagers;
using Slots = Troops::SlotManagers;
using ItemSlots = Slots::ItemSlots;
using ItemArmys = ItemSlots::ItemArmys;

namespace {

// Follows the links set by Slots::Ini; when one is missing it falls back to the troops in the
// global game data, so callers get a reference in either case.
Troops& TroopsOf(const ItemSlots* slot) {
  if (slot != nullptr && slot->_slotManager != nullptr &&
      slot->_slotManager->_troopsManager != nullptr)
    return *slot->_slotManager->_troopsManager;
  return DTCtr::GD().ArmyPage.ArmyTroopsManager;
}

const ConfigDatas::SlotForArmyTroopsManagers& SlotConfig() {
  return DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.SlotForArmyTroops;
}

}  // namespace

// --- ItemArmys ---

bool ItemArmys::SetLoadArmyTroopsOrigin() {
  // A failed lookup leaves IdArmyTroops as it was, so Slots::Ini clears the id itself when this
  // returns false.
  _armyTroopsOrigin = TroopsOf(_ins).GetArmyTroops(IdArmyTroops);
  if (_armyTroopsOrigin == nullptr) return false;
  _armyTroopsOrigin->SetActive(true);
  return true;
}

bool ItemArmys::SetAdd(int id) {
  if (id != IdArmyTroops) SetReset();
  if (TroopsOf(_ins).GetArmyTroops(id) == nullptr) return false;
  if (_armyTroopsOrigin != nullptr) return true;  // already placed here
  IdArmyTroops = id;
  SetLoadArmyTroopsOrigin();
  SetCreateArmyOb();
  return true;
}

void ItemArmys::SetCreateArmyOb() {
  if (!CheckIsActive() || _armyTroopsOrigin == nullptr) return;
  // The old unit is handed over for removal before the new placement is announced, so ReloadArmy
  // can come through here with the same troop, and _armyOb is null when TroopPlaced starts.
  lanehold::ProgressionEvents::TroopRemoved(_armyOb, _armyTroopsOrigin);
  _armyOb = nullptr;
  lanehold::ProgressionEvents::TroopPlaced(*this);
}

void ItemArmys::SetUnequip(int id) {
  // -1 empties the slot whoever stands in it; another id counts only on a match, so a request for
  // troop 3 leaves troop 5 in place.
  if (id == -1 || id == IdArmyTroops) SetReset();
}

void ItemArmys::SetReset() {
  if (!CheckIsActive()) return;
  // The id is cleared before the event, so GetSlotOfTroop no longer matches this slot, while the
  // troop pointer is kept until the event and SetActive(false) have used it.
  IdArmyTroops = -1;
  lanehold::ProgressionEvents::TroopRemoved(_armyOb, _armyTroopsOrigin);
  _armyOb = nullptr;
  if (_armyTroopsOrigin != nullptr) _armyTroopsOrigin->SetActive(false);
  _armyTroopsOrigin = nullptr;
}

// --- ItemSlots ---

void ItemSlots::Ini(const ConfigDatas::SlotForArmyTroopsManagers::Slots* slotOrigin) {
  _slotOrigin = slotOrigin;
  ArmyTroopsOnSlot.Ini(this);
}

bool ItemSlots::SetEquipArmyTroops(int id) {
  // A locked slot refuses before any other slot is touched, so the failed attempt does not pull
  // the troop from where it serves.
  if (!IsUnlock) return false;
  // A troop serves in one slot at most: placing it here takes it out of another.
  if (_slotManager != nullptr) {
    ItemSlots* other = _slotManager->GetSlotOfTroop(id);
    if (other != nullptr && other != this) other->SetUnequipArmyTroop(id);
  }
  return ArmyTroopsOnSlot.SetAdd(id);
}

void ItemSlots::ReloadArmyOb() {
  ArmyTroopsOnSlot.SetCreateArmyOb();
}

double ItemSlots::GetUnlockPrice() const {
  // A slot beyond the configured list has no entry and costs 0, which Slots::Ini treats as free.
  return _slotOrigin != nullptr ? static_cast<double>(_slotOrigin->UnlockPrice) : 0.0;
}

bool ItemSlots::GetIsEnoughGem() const {
  // An exact balance is enough: 50 gems cover a price of 50.
  return DTCtr::GD().Gem.GetValueGem() >= GetUnlockPrice();
}

bool ItemSlots::SetUnlock(bool forceUnlock) {
  if (IsUnlock) return false;
  if (!forceUnlock && !GetIsEnoughGem()) return false;
  IsUnlock = true;
  const double price = GetUnlockPrice();
  if (price > 0) DTCtr::GD().Gem.SetGem(-price);
  // Has to follow the change of IsUnlock, because it marks the first slot that is still locked.
  if (_slotManager != nullptr) _slotManager->SetTickUnlockNext();
  return true;
}

// --- SlotManagers ---

ItemSlots* Slots::GetSlot(int idSlot) {
  if (idSlot < 0 || idSlot >= static_cast<int>(TotalSlots.size())) return nullptr;
  return &TotalSlots[static_cast<size_t>(idSlot)];
}

ItemSlots* Slots::GetSlotOfTroop(int idArmyTroops) {
  // Empty slots hold -1, so without this check a search for -1 would return the first empty slot.
  if (idArmyTroops < 0) return nullptr;
  for (auto& slot : TotalSlots)
    if (slot.ArmyTroopsOnSlot.IdArmyTroops == idArmyTroops) return &slot;
  return nullptr;
}

void Slots::Ini() {
  if (_troopsManager == nullptr) _troopsManager = &DTCtr::GD().ArmyPage.ArmyTroopsManager;
  Troops& troops = *_troopsManager;
  const auto& config = SlotConfig().TotalSlots;
  // Read before the resize, after which a new game could no longer be told from a loaded one.
  const bool newGame = TotalSlots.empty();
  const auto maxSlot = static_cast<size_t>(_maxSlot);

  if (!newGame && TotalSlots.size() != maxSlot) {
    lanehold::log::Warning("saved game has " + std::to_string(TotalSlots.size()) +
                           " troop slots; using " + std::to_string(_maxSlot));
  }
  TotalSlots.resize(maxSlot);

  for (size_t i = 0; i < TotalSlots.size(); ++i) {
    ItemSlots& slot = TotalSlots[i];
    // Links are set only after the resize: growing the vector can move the slots, and each entry
    // is given its slot's address.
    slot._slotManager = this;
    slot._index = static_cast<int>(i);
    slot._isCanChange = false;
    slot.Ini(i < config.size() ? &config[i] : nullptr);
    // Links are rebuilt here; whatever a copy carried over is stale.
    slot.ArmyTroopsOnSlot._armyTroopsOrigin = nullptr;
    slot.ArmyTroopsOnSlot._armyOb = nullptr;
  }
  for (auto& troop : troops.TotalArmyTroops)
    if (troop) troop->SetActive(false);
  _isChange = false;
  _idTemp = -1;

  // The leading free slots are open in every game; a save that lost them gets them back.
  bool repaired = false;
  for (auto& slot : TotalSlots) {
    // Stops at the first priced slot: with prices 0, 0, 100, 0 this opens slots 0 and 1 and does
    // not reach slot 3.
    if (slot.GetUnlockPrice() != 0) break;
    if (!slot.IsUnlock) {
      slot.SetUnlock(true);
      // Opening free slots is normal setup in a new game, so it counts as a repair only for a
      // save.
      repaired = repaired || !newGame;
    }
  }

  if (newGame) {
    TotalSlots[0].SetEquipArmyTroops(troops.GetAFirstTroops());
    SetTickUnlockNext();
    return;
  }

  // A saved assignment must name an owned troop, in an open slot, once.
  bool broken = false;
  // One flag per troop index, so the first slot naming a troop keeps it: with owned troops 2, 4, 2
  // in open slots, the third slot is emptied.
  std::vector<bool> seen(troops.TotalArmyTroops.size(), false);
  for (auto& slot : TotalSlots) {
    const int id = slot.ArmyTroopsOnSlot.IdArmyTroops;
    if (id < 0) {
      slot.ArmyTroopsOnSlot.IdArmyTroops = -1;
      continue;
    }
    if (troops.GetArmyTroops(id) == nullptr) {
      lanehold::log::Warning("troop slot " + std::to_string(slot._index) + " names troop " +
                             std::to_string(id) + ", which is not owned");
      broken = true;
      // The remaining slots need no check, since the whole assignment is replaced below.
      break;
    }
    if (!slot.IsUnlock || seen[static_cast<size_t>(id)]) {
      lanehold::log::Warning("troop slot " + std::to_string(slot._index) + " holds troop " +
                             std::to_string(id) + (slot.IsUnlock ? " twice" : " although locked") +
                             "; emptied");
      slot.ArmyTroopsOnSlot.IdArmyTroops = -1;
      repaired = true;
      continue;
    }
    seen[static_cast<size_t>(id)] = true;
  }
  if (broken) {
    // The whole assignment is replaced: the first owned troop serves alone in slot 0.
    for (auto& slot : TotalSlots) slot.ArmyTroopsOnSlot.IdArmyTroops = -1;
    TotalSlots[0].ArmyTroopsOnSlot.IdArmyTroops = troops.GetAFirstTroops();
  }
  for (auto& slot : TotalSlots) {
    ItemArmys& entry = slot.ArmyTroopsOnSlot;
    if (!entry.CheckIsActive()) continue;
    if (!entry.SetLoadArmyTroopsOrigin()) {
      entry.IdArmyTroops = -1;
      continue;
    }
    entry.SetCreateArmyOb();
  }
  // Covers a save that had no troop placed as well as one whose slots were all emptied by the
  // checks above.
  if (GetCountSlotIsNotEmpty() == 0) {
    lanehold::log::Warning("saved game has no troop in a slot; the first troop serves in slot 0");
    TotalSlots[0].SetEquipArmyTroops(troops.GetAFirstTroops());
    repaired = true;
  }
  if (repaired || broken) lanehold::log::Info("troop slots repaired");
  SetTickUnlockNext();
}

void Slots::SetEquipArmyTroopsToSlot(int idSlot, int idArmyTroops) {
  if (ItemSlots* slot = GetSlot(idSlot)) slot->SetEquipArmyTroops(idArmyTroops);
}

void Slots::CheckSetUnEquipAllArmyTroop() {
  for (auto& slot : TotalSlots) slot.SetUnequipArmyTroop(-1);
}

void Slots::CheckSetUnEquipArmyTroop(int idArmyTroops) {
  if (ItemSlots* slot = GetSlotOfTroop(idArmyTroops)) slot->SetUnequipArmyTroop(idArmyTroops);
}

void Slots::ReloadArmy() {
  for (auto& slot : TotalSlots) slot.ReloadArmyOb();
}

double Slots::GetAllAttacks() const {
  double sum = 0;
  for (const auto& slot : TotalSlots) {
    if (const auto* troop = slot.ArmyTroopsOnSlot.GetArmyTroops())
      sum += troop->GetAttacks().GetValue(0);
  }
  return sum;
}

double Slots::GetAllHealths() const {
  double sum = 0;
  for (const auto& slot : TotalSlots) {
    if (const auto* troop = slot.ArmyTroopsOnSlot.GetArmyTroops())
      sum += troop->GetHealths().GetValue(0);
  }
  return sum;
}

int Slots::GetCountSlotIsUnlock() const {
  int n = 0;
  for (const auto& slot : TotalSlots) n += slot.IsUnlock ? 1 : 0;
  return n;
}

int Slots::GetCountSlotIsNotEmpty() const {
  int n = 0;
  for (const auto& slot : TotalSlots) n += slot.ArmyTroopsOnSlot.CheckIsActive() ? 1 : 0;
  return n;
}

void Slots::SetUnlockSlot(int idSlot, bool forceUnlock) {
  if (ItemSlots* slot = GetSlot(idSlot)) slot->SetUnlock(forceUnlock);
}

void Slots::SetTickUnlockNext() {
  // Clearing every mark first leaves at most one slot on offer: with only slots 0 and 1 open, slot
  // 2 is marked, and with all open none is.
  for (auto& slot : TotalSlots) slot.IsBuyNext = false;
  for (auto& slot : TotalSlots) {
    if (!slot.IsUnlock) {
      slot.IsBuyNext = true;
      break;
    }
  }
}

void Slots::SetIsCanChange(int idArmyTroops, bool forceCancel) {
  // Works as a toggle per troop: choosing 3 turns change mode on, choosing 5 keeps it on for 5,
  // and choosing 5 again ends it.
  if (forceCancel || (_isChange && idArmyTroops == _idTemp)) {
    _idTemp = -1;
    _isChange = false;
  } else {
    _idTemp = idArmyTroops;
    _isChange = true;
  }
  for (auto& slot : TotalSlots)
    if (slot.IsUnlock) slot.SetIsCanChange(_isChange);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
