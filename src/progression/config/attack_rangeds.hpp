#pragma once

#include "state/json_fields.hpp"

namespace lanehold {

// A unit's reach, held as a squared distance: it is compared with squared distances, so 4
// means two world units.
class AttackRangeds {
 public:
  float AttackRangedBase = 0;

  float GetValue() const { return AttackRangedBase; }

  LH_JSON_FIELDS(AttackRangeds, AttackRangedBase)
};

}  // namespace lanehold
