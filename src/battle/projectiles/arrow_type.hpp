#pragma once

namespace lanehold {

// The kinds of ballistic shot: archers' and crossbowmen's arrows of both sides, then one per
// tower. Decides the look, whether a missed shot sticks in the ground, and nothing else.
enum class ArrowType : int {
  ArrowCommons = 0,
  ArrowTowerArrow = 1,
  BulletTowerCannon = 2,
  ArrowTowerLight = 3,
  ArrowTowerMedical = 4,
  ArrowTowerFire = 5,
  ArrowTowerCrystal = 6,
};

}  // namespace lanehold
