#pragma once

#include <cstdint>

#include "state/json_fields.hpp"

namespace lanehold {

// A stage-and-level threshold, both counted from 1: held once the player has cleared level
// `Level` of stage `Stage` and stands on any later level. Configuration records carry it as
// PassStageToUnlock.
class UnlockConditions_0 {
 public:
  int64_t Stage = 0;
  int64_t Level = 0;

  // Levels per stage of the battle's stage counters.
  static constexpr int64_t levelMax = 10;

  // The threshold's 0-based index over all stages: (Stage - 1) * levelMax + Level - 1.
  int64_t GetTotalLevel() const { return (Stage - 1) * levelMax + Level - 1; }
  // Whether the player's overall level (0-based counters) has passed the threshold.
  bool CheckToPassStage(int stageCurrent, int levelCurrent) const {
    return GetTotalLevel() < static_cast<int64_t>(levelCurrent) + levelMax * stageCurrent;
  }
  // The same against the current game data.
  bool CheckToPassStage() const;

  LH_JSON_FIELDS(UnlockConditions_0, Stage, Level)
};

}  // namespace lanehold
