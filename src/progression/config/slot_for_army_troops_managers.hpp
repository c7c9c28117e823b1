#pragma once

#include <vector>

#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// The battle slots' gem prices by slot index. A price of 0 beyond the leading free slots
// marks a slot that only a store pack opens.
class SlotForArmyTroopsManagers {
 public:
  class Slots {
   public:
    int UnlockPrice = 0;
    LH_JSON_FIELDS(Slots, UnlockPrice)
  };

  std::vector<Slots> TotalSlots;

  LH_JSON_FIELDS(SlotForArmyTroopsManagers, TotalSlots)
};

}  // namespace ConfigDatas

}  // namespace lanehold
