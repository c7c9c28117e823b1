#pragma once

#include "state/json_fields.hpp"
#include "state/unlock_conditions_0.hpp"

namespace ConfigDatas {

// Prestige page tuning: its opening threshold, whose stage is also the base of the prestige
// thresholds.
class PrestigePageManagers {
 public:
  UnlockConditions_0 PassStageToUnlock;

  LH_JSON_FIELDS(PrestigePageManagers, PassStageToUnlock)
};

}  // namespace ConfigDatas
