#pragma once

#include "battle/projectiles/projectile2_ctr.hpp"

namespace lanehold {

// The Mage's orb: on landing it hurts its target, a troop or an enemy alike (no stun), if the
// target still fights, and then returns to its pool either way.
class Orb_CommonsCtr : public Projectile2Ctr {
 public:
  explicit Orb_CommonsCtr(lanehold::Engine& engine);

  void Ini() override {}
  void SetLoad(double dmg, lanehold::Node* obShooter, BattleUnit* targetPos) override {
    Projectile2Ctr::SetLoad(dmg, obShooter, targetPos);
  }
  void FinishTarget() override;
};

}  // namespace lanehold
