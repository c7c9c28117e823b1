#pragma once

#include "progression/config/feature01_effect.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Tuning of the wall or of one tower.
class ArmyWalls {
 public:
  // A curve over the level: ValueA + ValueB * level + ValueC * ceil(level / step).
  class Values {
   public:
    float ValueA = 0;
    float ValueB = 0;
    float ValueC = 0;

    // The curve at a level with the configured step of the wall manager.
    double GetValue(int level) const;
    // The curve at a level with a given step, computed in single precision; a step that is
    // not above 0 drops the stepped term.
    double GetValue(int level, float valueX) const;

    LH_JSON_FIELDS(Values, ValueA, ValueB, ValueC)
  };

  // Gem price of building it.
  int UnlockPrice = 0;
  // The wall's health, or the value a tower's shot carries.
  Values ValueBase;
  // Gold price of one level purchase.
  Values GoldUpgradeBase;
  // Seconds between two shots.
  float FireRate = 0;
  // The light tower's factor on every troop's attack.
  float GlobalAttackBuff = 0;
  // The medical tower's heal per regeneration tick, in percent of a troop's maximum health.
  float GlobalRegenRate = 0;
  Feature01_Effect BurningEffect;
  Feature01_Effect SlowMoveSpeedEffect;
  Feature01_Effect SlowAttackSpeedEffect;

  double GetUnlockPrice() const { return UnlockPrice; }
  float GetFireRate() const { return FireRate; }

  LH_JSON_FIELDS(ArmyWalls, UnlockPrice, ValueBase, GoldUpgradeBase, FireRate, GlobalAttackBuff,
                 GlobalRegenRate, BurningEffect, SlowMoveSpeedEffect, SlowAttackSpeedEffect)
};

}  // namespace ConfigDatas

}  // namespace lanehold
