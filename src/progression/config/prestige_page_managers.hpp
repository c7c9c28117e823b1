#pragma once

#include "progression/config/unlock_conditions_0.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Prestige page tuning: its opening threshold, whose stage is also the base of the prestige
// thresholds.
class PrestigePageManagers {
 public:
  UnlockConditions_0 PassStageToUnlock;

  LH_JSON_FIELDS(PrestigePageManagers, PassStageToUnlock)
};

}  // namespace ConfigDatas

}  // namespace lanehold
