#pragma once

#include "engine/node.hpp"

namespace lanehold {

// What the slow and stun workers need from the unit they act on (an enemy or a troop). The
// effect clocks run on the unit's node, so they die with it when it is deactivated.
class EffectTarget {
 public:
  // The unit's own node; its timed sequences run the effect clocks.
  virtual lanehold::Node& GetHost() = 0;
  // The unit is alive.
  virtual bool GetIsLife() const = 0;
  // Tints the skeleton with entry idColor of the common colours; -1 is white.
  virtual void SetColor(int idColor) = 0;
  // Recomputes the move speed from the current move slow.
  virtual void SetMoveSpeed() = 0;
  // Shows or hides the stun marker above the unit.
  virtual void SetShowStunFx(bool isShow) = 0;
  // Abandons any running attack and starts the cooldown again.
  virtual void SetOffAttack() = 0;

 protected:
  ~EffectTarget() = default;
};

}  // namespace lanehold
