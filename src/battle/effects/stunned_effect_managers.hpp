#pragma once

#include "battle/countdowns.hpp"
#include "battle/effects/effect_target.hpp"
#include "battle/effects/stun_effects.hpp"

namespace lanehold {

// The stun of a unit: while stunned it cannot start an attack. A stun arriving during a
// running one is ignored.
class StunnedEffectManagers {
 public:
  // The worker a troop uses: it reads and clears the stun but nothing can start one.
  class Origins {
   public:
    explicit Origins(EffectTarget& ins) : _ins(&ins) {}
    virtual ~Origins() = default;
    Origins(const Origins&) = delete;
    Origins& operator=(const Origins&) = delete;

    virtual void SetLoad() { SetStopStun(); }
    // Hides the marker and ends the stun.
    void SetStopStun();
    bool CheckisStunned() const { return _isStunned; }

   protected:
    EffectTarget* _ins;
    Countdowns _duration;
    bool _isStunned = false;
  };

  // An enemy's worker: hits start its stuns.
  class EnemiesOrigins final : public Origins {
   public:
    using Origins::Origins;

    // Ignored when already stunned, without a stun, or when the enemy is dead. Otherwise the
    // marker shows, the running attack is called off, and the stun lasts its duration.
    void SetStartStun(const StunEffects* stun);
  };
};

}  // namespace lanehold
