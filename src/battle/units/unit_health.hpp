#pragma once

#include <algorithm>

namespace lanehold {

// A unit's health after a change of `delta`, summed in single precision: never below zero nor
// above hpMax. True when the unit has no health left. Enemies and troops share this rule.
inline bool ApplyHealthChange(double& hp, double hpMax, double delta) {
  const float v = static_cast<float>(hp) + static_cast<float>(delta);
  hp = v < 0 ? 0.0 : std::min(v, static_cast<float>(hpMax));
  return v < 0 || hp <= 0;
}

}  // namespace lanehold
