#pragma once

#include "state/buff_mores.hpp"
#include "state/json_fields.hpp"

// A unit's walking speed in world units per second.
class MoveSpeeds {
 public:
  float MoveSpeedBase = 0;

  BuffMores _buff;

  LH_JSON_FIELDS(MoveSpeeds, MoveSpeedBase)
};
