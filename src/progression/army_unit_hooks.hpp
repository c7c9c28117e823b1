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
  std::function<ArmyTroopsCtr*(ArmyTroops& troop, Vector3 pos)> createArmyOb;
  // Takes the unit of a troop out of the battle (back to its pool). A unit that has since
  // gone back to its pool, or serves another troop now, is left alone.
  std::function<void(ArmyTroopsCtr* unit, const ArmyTroops* troop)> destroyArmyOb;
  // Every living troop back to its (new) maximum health.
  std::function<void()> healAllArmyTroops;

  static Vector3 SlotPosition(int idSlot) {
    if (ins && ins->slotPosition) return ins->slotPosition(idSlot);
    return {};
  }
  static ArmyTroopsCtr* CreateArmyOb(ArmyTroops& troop, Vector3 pos) {
    if (ins && ins->createArmyOb) return ins->createArmyOb(troop, pos);
    return nullptr;
  }
  static void DestroyArmyOb(ArmyTroopsCtr* unit, const ArmyTroops* troop) {
    if (unit && ins && ins->destroyArmyOb) ins->destroyArmyOb(unit, troop);
  }
  static void HealAllArmyTroops() {
    if (ins && ins->healAllArmyTroops) ins->healAllArmyTroops();
  }
};

}  // namespace lanehold
