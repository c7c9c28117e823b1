#pragma once

#include <array>

namespace lanehold {

// The shared arithmetic of the economy: level formulas of troop stats, troop prices and enemy
// scaling, the attack-speed and slow formulas, and the splitting of a reward into pickups.
// float arithmetic is single precision on purpose: the game's numbers are defined that way.
// The game controller exposes these as its own static operations.
struct EconomyFormulas {
  // (yValue^level + level * xValue + baseValue) to 1 decimal. Unused by the rules.
  static float FormulaCalculate1(float baseValue, float xValue, float yValue, int level);
  // A troop stat at a level: (level * valueY + valueX + ceil(level / x) * valueZ) to 1 decimal.
  static float FormulaCalculate2(float valueX, float valueY, float valueZ, float x, int level);
  // An enemy stat scaled by progress: valueBase * valueXY^(stage * 50 + level * 5), with the
  // battle page's current stage and level.
  static float FormulaCalculate3(float valueBase, float valueXY);
  static float FormulaCalculate3(float valueBase, float valueXY, int stageCurrent,
                                 int levelCurrent);
  // The gold price of a troop upgrade: (level * valueB + valueA + ceil(level / x)) to 0 decimals.
  static double FormulaCalculate4(float valueA, float valueB, float x, int level);
  // A unit's attack cooldown: max(baseValue - (atkSpeed - 1) * value, value2).
  static float FormulaCalculate5(float baseValue, float value, float atkSpeed, float value2);
  // A unit's attack animation speed: max(baseValue + (atkSpeed - 1) * value, value2).
  static float FormulaCalculate6(float baseValue, float value, float atkSpeed, float value2);
  // A value under a slow given as a fraction (0.3) or a percentage (30); never below 0.01.
  static float GetSlow(float valueBase, float valueSlow);
  // value to 2 decimals, halves to even.
  static float GetRound(float value);
  // [count, each]: a reward split into at most 20 pickups.
  static std::array<double, 2> CalculateQuantity(double quantity);
};

}  // namespace lanehold
