#pragma once

#include "state/buff_mores.hpp"
#include "state/json_fields.hpp"

// A unit's attack cadence: the speed factor, the pause between attacks in seconds and the
// playback speed of its attack animation.
class AttackSpeeds {
 public:
  float AttackSpeedBase = 0;
  float AttackCooldownBase = 0;
  float AnimAtkSpeedBase = 0;

  BuffMores _buff;

  LH_JSON_FIELDS(AttackSpeeds, AttackSpeedBase, AttackCooldownBase, AnimAtkSpeedBase)
};
