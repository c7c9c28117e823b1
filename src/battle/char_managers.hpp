#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "battle/units/battle_unit.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

class EnemiesCtr;
class ArmyTroopsCtr;

// The registers of living units: every living enemy, and everything enemies may attack
// (living troops and standing wall segments), each keyed by the object's instance id and
// enumerated in the order of entry (a removal keeps the others' order). Also the kinds of
// troops fallen this battle, for the Mage's revival.
class CharManagers {
 public:
  class ArmyTroopsInfors {
   public:
    ArmyTroopsInfors(ArmyTroopsType type, ArmyTroopsRarity rarity) : _type(type), _rarity(rarity) {}
    ArmyTroopsType GetType() const { return _type; }
    ArmyTroopsRarity GetRarity() const { return _rarity; }

   private:
    ArmyTroopsType _type;
    ArmyTroopsRarity _rarity;
  };

  using EnemyEntry = std::pair<int, EnemiesCtr*>;
  using ArmyEntry = std::pair<int, BattleUnit*>;

  CharManagers();

  // Add under the object's instance id unless already present.
  void SetAddArmyTroopsToDic(BattleUnit* ob);
  void SetAddEenemiesToDic(EnemiesCtr* ob);
  void SetDestroyArmyTroopsOnDic(int id);
  // Removes if present and then, only then, lets the battle judge the end of the wave.
  void SetDestroyEnemiesOnDic(int id);
  void SetClearAllEnemies() { _enemiesLifes.clear(); }
  void SetClearAllArmyTroops() { _armyTroopsLifes.clear(); }

  // Living troops (wall segments are not counted).
  int GetCountArmyTroops() const;
  bool CheckIsClearArmyTroops() const { return GetCountArmyTroops() == 0; }
  bool CheckIsClearEnemies() const { return _enemiesLifes.empty(); }

  void SetAllArmyTroopsGoToStartPos();
  bool CheckIsDoneAllArmyTroopsGoToStartPos() const;
  void SetHealAllArmyTroops();

  void SetAddListIdTroops(const ArmyTroopsInfors& troop);
  // None for an empty list, the only entry of a list of one, else one drawn at random.
  std::optional<ArmyTroopsInfors> GetIdTroops() const;

  // In order of entry. Do not keep references across frames.
  const std::vector<EnemyEntry>& GetEnemiesLifes() const { return _enemiesLifes; }
  const std::vector<ArmyEntry>& GetArmyTroopsLifes() const { return _armyTroopsLifes; }
  const std::vector<ArmyTroopsInfors>& GetListIdTroops() const { return _idTroops; }

 private:
  std::vector<EnemyEntry> _enemiesLifes;
  std::vector<ArmyEntry> _armyTroopsLifes;
  std::vector<ArmyTroopsInfors> _idTroops;
};

}  // namespace lanehold
