#pragma once

#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// The gold price curve of a troop's levels for one rarity.
class GoldArmyTroopsManagers {
 public:
  float ValueA = 0;
  float ValueB = 0;

  LH_JSON_FIELDS(GoldArmyTroopsManagers, ValueA, ValueB)
};

}  // namespace ConfigDatas

}  // namespace lanehold
