/*
 * Registers the units in play by instance id, army side and enemies apart, and keeps a list of
 * troop kinds to draw from at random. The registers hold plain pointers and delete nothing here,
 * so a unit must be taken out by its id before it goes away. Taking out an enemy also has
 * MainGamesCtr check for the end of the wave. The army register may hold units without the allies
 * tag, which the methods for all troops pass over.
 */
#include "battle/char_managers.hpp"

#include <algorithm>

#include "battle/main_games_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

template <class Entry>
auto FindId(std::vector<Entry>& list, int id) {
  return std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.first == id; });
}

// The tag is the only guard for the unchecked static_cast: whatever carries kAllies in this
// register must really be an ArmyTroopsCtr.
ArmyTroopsCtr* AsTroop(const CharManagers::ArmyEntry& entry) {
  if (!entry.second->CompareTag(BattleTags::kAllies)) return nullptr;
  return static_cast<ArmyTroopsCtr*>(entry.second);
}

}  // namespace

CharManagers::CharManagers() {
  // Room for a crowded wave, so that registering enemies does not allocate mid-battle.
  _enemiesLifes.reserve(512);
  _armyTroopsLifes.reserve(32);
  _idTroops.reserve(35);
}

void CharManagers::SetAddArmyTroopsToDic(BattleUnit* ob) {
  if (ob == nullptr) return;
  const int id = ob->GetInstanceID();
  // Registering a unit twice keeps the first entry.
  if (FindId(_armyTroopsLifes, id) != _armyTroopsLifes.end()) return;
  _armyTroopsLifes.emplace_back(id, ob);
}

void CharManagers::SetAddEenemiesToDic(EnemiesCtr* ob) {
  if (ob == nullptr) return;
  const int id = static_cast<BattleUnit*>(ob)->GetInstanceID();
  if (FindId(_enemiesLifes, id) != _enemiesLifes.end()) return;
  _enemiesLifes.emplace_back(id, ob);
}

void CharManagers::SetDestroyArmyTroopsOnDic(int id) {
  const auto it = FindId(_armyTroopsLifes, id);
  if (it != _armyTroopsLifes.end()) _armyTroopsLifes.erase(it);
}

void CharManagers::SetDestroyEnemiesOnDic(int id) {
  const auto it = FindId(_enemiesLifes, id);
  // An unknown or already removed id stops here, so one death cannot trigger the wave check twice.
  if (it == _enemiesLifes.end()) return;
  // Erased before the check, which would otherwise still find the dead enemy registered.
  _enemiesLifes.erase(it);
  MainGamesCtr::CheckSetEndWave();
}

int CharManagers::GetCountArmyTroops() const {
  int count = 0;
  for (const ArmyEntry& entry : _armyTroopsLifes)
    if (entry.second->CompareTag(BattleTags::kAllies)) ++count;
  return count;
}

void CharManagers::SetAllArmyTroopsGoToStartPos() {
  // A troop walking home changes nothing in the register, so plain iteration is safe.
  for (const ArmyEntry& entry : _armyTroopsLifes)
    if (ArmyTroopsCtr* troop = AsTroop(entry)) troop->_movement._root->SetGoToStartPos();
}

// Also true when no troop is registered.
bool CharManagers::CheckIsDoneAllArmyTroopsGoToStartPos() const {
  for (const ArmyEntry& entry : _armyTroopsLifes)
    if (const ArmyTroopsCtr* troop = AsTroop(entry))
      if (troop->_movement._root->CheckIsGoToStartPos()) return false;
  return true;
}

void CharManagers::SetHealAllArmyTroops() {
  for (const ArmyEntry& entry : _armyTroopsLifes)
    if (ArmyTroopsCtr* troop = AsTroop(entry)) troop->_life._root->SetHealth();
}

void CharManagers::SetAddListIdTroops(const ArmyTroopsInfors& troop) {
  // Mages never enter the list through here, so they are not drawn from it.
  if (troop.GetType() == ArmyTroopsType::Mage) return;
  bool present = false;
  for (const ArmyTroopsInfors& known : _idTroops) {
    if (known.GetType() != troop.GetType()) continue;
    if (known.GetRarity() == troop.GetRarity()) {
      present = true;
      continue;
    }
    break;
  }
  if (!present) _idTroops.push_back(troop);
}

std::optional<CharManagers::ArmyTroopsInfors> CharManagers::GetIdTroops() const {
  if (_idTroops.empty()) return std::nullopt;
  if (_idTroops.size() == 1) return _idTroops.front();
  // The pick is used as an index unchecked, so Range must leave out its upper end: 0 to 2 for
  // three entries.
  const int pick = FScript::Rand().Range(0, static_cast<int>(_idTroops.size()));
  return _idTroops[static_cast<size_t>(pick)];
}

}  // namespace lanehold
