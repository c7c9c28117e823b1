/*
 * Feeds the live stage and level counters to the two-argument check in the header.
 */
#include "progression/config/unlock_conditions_0.hpp"

#include "progression/dt_ctr.hpp"

namespace lanehold {

bool UnlockConditions_0::CheckToPassStage() const {
  const auto& stage = DTCtr::GD().BattlePage.StageManager;
  return CheckToPassStage(stage.StageCurrent, stage.LevelCurrent);
}

}  // namespace lanehold
