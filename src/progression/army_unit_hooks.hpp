#pragma once

#include <functional>

#include "platform/vector.hpp"
#include "state/army_pages.hpp"

namespace lanehold {

// Where the troop and slot rules reach the battle units of serving troops: the battle plugs
// in here when it starts (tests install their own). An empty hook does nothing, so the rules
// also run without a battle; a slot then simply has no unit.
class ArmyUnitHooks {
 public:
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  static inline ArmyUnitHooks* ins = nullptr;

  // The battlefield position of a troop slot by its index.
  std::function<Vector3(int idSlot)> slotPosition;
  // A unit for a serving troop at its slot's position, taken from the troop pool.
  std::function<ArmyTroopsCtr*(const ArmyTroops& troop, Vector3 pos)> createArmyOb;
  // Takes a unit out of the battle (back to its pool).
  std::function<void(ArmyTroopsCtr* unit)> destroyArmyOb;
  // Every living troop back to its (new) maximum health.
  std::function<void()> healAllArmyTroops;

  static Vector3 SlotPosition(int idSlot) {
    if (ins && ins->slotPosition) return ins->slotPosition(idSlot);
    return {};
  }
  static ArmyTroopsCtr* CreateArmyOb(const ArmyTroops& troop, Vector3 pos) {
    if (ins && ins->createArmyOb) return ins->createArmyOb(troop, pos);
    return nullptr;
  }
  static void DestroyArmyOb(ArmyTroopsCtr* unit) {
    if (unit && ins && ins->destroyArmyOb) ins->destroyArmyOb(unit);
  }
  static void HealAllArmyTroops() {
    if (ins && ins->healAllArmyTroops) ins->healAllArmyTroops();
  }
};

}  // namespace lanehold
