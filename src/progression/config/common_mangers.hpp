#pragma once

#include <vector>

#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Tuning shared by features that belong to no page.
class CommonMangers {
 public:
  class DailyGiftManagers {
   public:
    // Gems paid for each claimed day, counted from 0.
    std::vector<int> GemReward;

    // The gift of a day; the last entry repeats beyond the end of the table. A negative day
    // reads the first entry, and an empty table pays nothing.
    int GetGemReward(int day) const {
      if (GemReward.empty()) return 0;
      if (day < 0) return GemReward.front();
      if (static_cast<size_t>(day) < GemReward.size()) return GemReward[static_cast<size_t>(day)];
      return GemReward.back();
    }

    LH_JSON_FIELDS(DailyGiftManagers, GemReward)
  };

  DailyGiftManagers DailyGiftManager;

  LH_JSON_FIELDS(CommonMangers, DailyGiftManager)
};

}  // namespace ConfigDatas

}  // namespace lanehold
