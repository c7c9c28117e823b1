/*
 * Derives a unit's effective movement and attack figures from configured base values. The buff is
 * applied first, then the slow; attack speed also takes the item's factor, and both the cooldown
 * and the animation speed are computed from that final attack speed.
 */
#include "progression/config/attack_speeds.hpp"
#include "progression/config/buff_mores.hpp"
#include "progression/config/feature01_effect.hpp"
#include "progression/config/move_speeds.hpp"
#include "progression/economy_formulas.hpp"

namespace lanehold {

float BuffMores::GetValue(float valueBase) const {
  return _isBuff ? _buffPercentage * valueBase : valueBase;
}

float MoveSpeeds::GetValue(float valueSlow) const {
  return EconomyFormulas::GetSlow(_buff.GetValue(MoveSpeedBase), valueSlow);
}

float AttackSpeeds::GetAttackSpeed(float valueSlow) const {
  const float a = EconomyFormulas::GetSlow(_buff.GetValue(AttackSpeedBase), valueSlow);
  if (_item == nullptr) return a;
  // Equals a times the item's value: speed 2 with an item value of 1.5 gives 2 + 2 * 0.5 = 3.
  return a + a * (_item->GetValue(false) - 1.0f);
}

float AttackSpeeds::GetAttackCooldown(float valueSlow) const {
  return EconomyFormulas::FormulaCalculate5(AttackCooldownBase, kCooldownPerSpeed,
                                            GetAttackSpeed(valueSlow), kMinCooldown);
}

float AttackSpeeds::GetAnimAtkSpeed(float valueSlow) const {
  return EconomyFormulas::FormulaCalculate6(AnimAtkSpeedBase, kAnimSpeedPerSpeed,
                                            GetAttackSpeed(valueSlow), kMinAnimSpeed);
}

float Feature01_Effect::GetValue2() const {
  // Written as a negation so that NaN is caught along with 0 and negative durations.
  if (!(DurationBase > 0)) return 0;
  return ValueBase / (DurationBase * static_cast<float>(kTargetFrameRate));
}

}  // namespace lanehold
