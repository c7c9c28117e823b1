#pragma once

#include "progression/config/buff_mores.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

// A unit's walking speed in world units per second.
class MoveSpeeds {
 public:
  float MoveSpeedBase = 0;

  BuffMores _buff;

  // The speed under a slow (a fraction, or a percentage above 1; 0 when not slowed). Never
  // below 0.01, so a fully slowed unit still creeps.
  float GetValue(float valueSlow) const;

  LH_JSON_FIELDS(MoveSpeeds, MoveSpeedBase)
};

}  // namespace lanehold
