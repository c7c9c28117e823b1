/*
 * Turns configured base values, levels and attack speeds into stats, prices, cooldowns and pickup
 * splits. The functions are pure arithmetic on their arguments, except the two-argument
 * FormulaCalculate3, which reads the current stage and level from the live game data and hands
 * them to its overload. The level formulas compute in float and widen to double only for rounding,
 * so regrouping their terms can change a result.
 */
#include "progression/economy_formulas.hpp"

#include <algorithm>
#include <cmath>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/rounding.hpp"

namespace lanehold {

namespace {
// max(a, b) as the game defines it: b unless a is greater.
float MaxOf(float a, float b) {
  // A NaN on either side makes the comparison false and yields b, so callers pass their lower
  // limit second.
  return a > b ? a : b;
}
float ToDecimals(float value, int decimals) {
  return static_cast<float>(lanehold::RoundHalfEven(static_cast<double>(value), decimals));
}
}  // namespace

float EconomyFormulas::FormulaCalculate1(float baseValue, float xValue, float yValue, int level) {
  const float l = static_cast<float>(level);
  return ToDecimals(std::pow(yValue, l) + (l * xValue + baseValue), 1);
}

float EconomyFormulas::FormulaCalculate2(float valueX, float valueY, float valueZ, float x,
                                         int level) {
  // The ceil term grows in steps: with x = 5, levels 1 to 5 add valueZ once and level 6 adds it
  // twice. x must not be 0.
  const float l = static_cast<float>(level);
  return ToDecimals(l * valueY + valueX + std::ceil(l / x) * valueZ, 1);
}

float EconomyFormulas::FormulaCalculate3(float valueBase, float valueXY) {
  const auto& stage = DTCtr::GD().BattlePage.StageManager;
  return FormulaCalculate3(valueBase, valueXY, stage.StageCurrent, stage.LevelCurrent);
}

float EconomyFormulas::FormulaCalculate3(float valueBase, float valueXY, int stageCurrent,
                                         int levelCurrent) {
  // One stage weighs as much as ten levels: stage 1, level 2 gives 50 + 10 = 60.
  const float exponent =
      static_cast<float>(stageCurrent) * 50.0f + static_cast<float>(levelCurrent) * 5.0f;
  return valueBase * std::pow(valueXY, exponent);
}

double EconomyFormulas::FormulaCalculate4(float valueA, float valueB, float x, int level) {
  const float l = static_cast<float>(level);
  return lanehold::RoundHalfEven(static_cast<double>(l * valueB + valueA + std::ceil(l / x)), 0);
}

float EconomyFormulas::FormulaCalculate5(float baseValue, float value, float atkSpeed,
                                         float value2) {
  return MaxOf(baseValue - (atkSpeed - 1.0f) * value, value2);
}

float EconomyFormulas::FormulaCalculate6(float baseValue, float value, float atkSpeed,
                                         float value2) {
  return MaxOf(baseValue + (atkSpeed - 1.0f) * value, value2);
}

float EconomyFormulas::GetSlow(float valueBase, float valueSlow) {
  // Exactly 1 counts as a fraction, a full slow, and ends at the 0.01 floor; 30 becomes 0.3, so a
  // base of 10 gives 7.
  const float s = valueSlow > 1.0f ? valueSlow / 100.0f : valueSlow;
  return MaxOf(valueBase - s * valueBase, 0.01f);
}

float EconomyFormulas::GetRound(float value) {
  return static_cast<float>(lanehold::RoundHalfEven(static_cast<double>(value * 100.0f), 0) /
                            100.0);
}

std::array<double, 2> EconomyFormulas::CalculateQuantity(double quantity) {
  // 50 gives 20 pickups of 2.5 and 7 gives 7 of 1; a fractional quantity such as 7.5 keeps a
  // fractional count.
  const double count = std::min(quantity, 20.0);
  const double each = quantity <= 20.0 ? 1.0 : quantity / 20.0;
  return {count, each};
}

}  // namespace lanehold
