#pragma once

#include "progression/game_enums.hpp"

namespace lanehold {

// The pools of the pool controller; Trap has none.
enum class PoolType : int { Common = 0, ArmyTroops = 1, Enemies = 2, Trap = 3 };

// Template names of the pooled objects, grouped by the pool that holds them.
enum class PoolObjName : int {
  None = 0,
  // Common
  C_ObFlyGem = 100,
  C_ObFlyGold = 101,
  C_ObFlyCoin = 102,
  C_FxMouse = 103,
  C_FxDie = 104,
  C_ArrowCommon = 105,
  C_FxButton = 106,
  C_OrbCommon = 107,
  C_FxUnlock = 108,
  C_BulletCannonTower = 109,
  // ArmyTroops
  A_Swordmam = 1001,
  A_Archer = 1002,
  A_Horseman = 1003,
  A_Mage = 1004,
  A_Spearman = 1005,
  A_Crossbowman = 1006,
  A_Stoneman = 1007,
  // Enemies
  E_Swordman = 10001,
  E_Archer = 10002,
  E_Horseman = 10003,
  E_Spearman = 10004,
  E_BoarRider = 10005,
  E_Crossbowman = 10006,
  E_BigSwordman = 10007,
  E_Boss = 10008,
};

// The pool template of a troop kind and of an enemy kind.
constexpr PoolObjName TroopPoolName(ArmyTroopsType type) {
  return static_cast<PoolObjName>(static_cast<int>(PoolObjName::A_Swordmam) +
                                  static_cast<int>(type));
}
constexpr PoolObjName EnemyPoolName(EnemiesType type) {
  return static_cast<PoolObjName>(10000 + static_cast<int>(type));
}

}  // namespace lanehold
