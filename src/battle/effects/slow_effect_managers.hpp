#pragma once

#include "battle/countdowns.hpp"
#include "battle/effects/effect_target.hpp"
#include "progression/config/feature01_effect.hpp"

namespace lanehold {

// The slows of a unit: one of its movement and one of its attacks, independent of each other.
// While either runs the unit is tinted; each start and end recomputes its move speed. A
// running slow ignores new ones of its kind until it ends.
class SlowEffectManagers {
 public:
  // The worker a troop uses: it reads and stops slows but nothing can start one.
  class Origins {
   public:
    // One timed slow. Its clock runs on the unit's node.
    class Slows {
     public:
      Slows() = default;
      Slows(const Slows&) = delete;
      Slows& operator=(const Slows&) = delete;

      void SetStop();
      bool GetIsActive() const { return _isActive; }
      // The slow amount while active, else 0.
      float GetValue() const { return _value; }

     private:
      friend class Origins;
      // Ignored while active or when the unit is dead.
      void SetStartSlow(const Feature01_Effect& effect);

      Origins* _slm = nullptr;
      Countdowns _duration;
      bool _isActive = false;
      float _value = 0;
    };

    // The tint while slowed: entry 0 of the common colours.
    static constexpr int kSlowColor = 0;
    static constexpr int kNoColor = -1;

    explicit Origins(EffectTarget& ins);
    virtual ~Origins() = default;
    Origins(const Origins&) = delete;
    Origins& operator=(const Origins&) = delete;

    virtual void SetLoad() { SetStop(); }
    // Stops both slows.
    void SetStop();
    // Tints the unit while either slow runs (white otherwise), then recomputes its move speed.
    void CheckShowColorFx();
    float GetSlowMoveSpeed() const { return _moveSpeed.GetValue(); }
    float GetSlowAttackSpeed() const { return _attackSpeed.GetValue(); }

   protected:
    void StartSlow(Slows& slow, const Feature01_Effect& effect) { slow.SetStartSlow(effect); }

    EffectTarget* _ins;
    Slows _moveSpeed;
    Slows _attackSpeed;
  };

  // An enemy's worker: towers' projectiles start its slows.
  class EnemiesOrigins final : public Origins {
   public:
    using Origins::Origins;

    void SetStartSlowMoveSpeed(const Feature01_Effect& effect) { StartSlow(_moveSpeed, effect); }
    void SetStartSlowAttackSpeed(const Feature01_Effect& effect) {
      StartSlow(_attackSpeed, effect);
    }
  };
};

}  // namespace lanehold
