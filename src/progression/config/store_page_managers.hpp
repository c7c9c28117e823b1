#pragma once

#include "progression/config/unlock_conditions_0.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Store page tuning: only its opening threshold.
class StorePageManagers {
 public:
  UnlockConditions_0 PassStageToUnlock;

  LH_JSON_FIELDS(StorePageManagers, PassStageToUnlock)
};

}  // namespace ConfigDatas

}  // namespace lanehold
