/*
 * Counts battle progress as wave, level and stage, all from zero, with each counter carrying into
 * the next when it reaches its maximum. A wave step announces cleared levels and passed stages,
 * then asks for the unlocks to be checked. The totals flatten the counters into one number, and
 * loaded values are brought back into range without losing that number where possible.
 */
#include <string>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

void BattlePages::StageManagers::SetNextWave() {
  _waveCurrent += 1;
  if (_waveCurrent >= _waveMax) {
    // Copied before the counters move, so that LevelCleared names the level just finished. With 10
    // levels per stage, clearing level 9 of stage 0 sends StagePassed(1), moves to stage 1 level
    // 0, then sends LevelCleared(0, 9).
    const int clearedStage = StageCurrent;
    const int clearedLevel = LevelCurrent;
    LevelCurrent += 1;
    if (LevelCurrent >= _levelMax) {
      lanehold::ProgressionEvents::StagePassed(StageCurrent + 1);
      StageCurrent += 1;
      LevelCurrent = 0;
    }
    _waveCurrent = 0;
    lanehold::ProgressionEvents::LevelCleared(clearedStage, clearedLevel);
  }
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::StageBar);
  lanehold::ProgressionEvents::RequestUnlockSweep(false);
}

void BattlePages::StageManagers::SetResetWave() {
  _waveCurrent = 0;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::StageBar);
}

void BattlePages::StageManagers::SetReset() {
  StageCurrent = 0;
  LevelCurrent = 0;
  _waveCurrent = 0;
  lanehold::ProgressionEvents::RequestBattleEnd(true);
}

int64_t BattlePages::StageManagers::GetTotalLevel() const {
  return static_cast<int64_t>(LevelCurrent) + static_cast<int64_t>(_levelMax) * StageCurrent;
}

int64_t BattlePages::StageManagers::GetTotalWave() const {
  return static_cast<int64_t>(_waveCurrent) + static_cast<int64_t>(_waveMax) * GetTotalLevel();
}

void BattlePages::StageManagers::RepairLoaded() {
  const int stageLoaded = StageCurrent;
  const int levelLoaded = LevelCurrent;
  int64_t stage = StageCurrent < 0 ? 0 : StageCurrent;
  int64_t level = LevelCurrent < 0 ? 0 : LevelCurrent;
  // A level past the stage's last is carried into stages, so the overall level (which the
  // unlocks read) is kept.
  stage += level / _levelMax;
  // With 10 levels per stage, stage 1 level 23 becomes stage 3 level 3; both are overall level 33.
  level %= _levelMax;
  if (stage > kStageLimit) {
    stage = kStageLimit;
    level = _levelMax - 1;
  }
  StageCurrent = static_cast<int>(stage);
  LevelCurrent = static_cast<int>(level);
  if (StageCurrent != stageLoaded || LevelCurrent != levelLoaded) {
    lanehold::log::Warning("saved stage " + std::to_string(stageLoaded) + ", level " +
                           std::to_string(levelLoaded) + " out of range; set to stage " +
                           std::to_string(StageCurrent) + ", level " +
                           std::to_string(LevelCurrent));
  }
}

}  // namespace GroupPageDatas

}  // namespace lanehold
