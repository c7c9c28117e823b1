#pragma once

namespace lanehold {

// One stun carried by a hit: how long, in seconds of game time, the target cannot attack.
class StunEffects {
 public:
  explicit StunEffects(float stun) : StunDurationBase(stun) {}

  float StunDurationBase = 0;

  float GetStunDurationValue() const { return StunDurationBase; }
};

}  // namespace lanehold
