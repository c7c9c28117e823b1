#pragma once

#include <cmath>

#include "engine/vector.hpp"

namespace lanehold {

// Points and distances on the battle plane: z is ignored everywhere in the battle.
namespace BattleGeometry {

inline lanehold::Vector3 At(lanehold::Vector2 p) {
  return {p.x, p.y, 0};
}

inline float SquaredDistance(lanehold::Vector3 a, lanehold::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The drawing order of whatever stands at height y on the lane (units and decorations alike):
// nearer the bottom is drawn later. nearbyint rounds halves to even in the default mode.
inline int SortingOrderAt(float y) {
  return static_cast<int>(std::nearbyint(500.0f - 100.0f * y));
}

inline float PlanarDistance(lanehold::Vector3 a, lanehold::Vector3 b) {
  return std::sqrt(SquaredDistance(a, b));
}

// Where a unit's arrow or orb leaves it: a little in front of it, towards the target, at the
// height of its hands.
inline lanehold::Vector3 ShotOrigin(lanehold::Vector3 shooter, lanehold::Vector3 target) {
  const float dx = target.x > shooter.x ? 0.2f : -0.2f;
  return {shooter.x + dx, shooter.y + 0.5f, shooter.z};
}

}  // namespace BattleGeometry

}  // namespace lanehold
