/*
 * Holds the battle's game speed as an index into a six-entry table and adds the lab's bonus to the
 * entry it picks. A press steps the index and wraps it at a ceiling that depends on whether all
 * power boosters are active, while SetMaxSpeed jumps straight to that ceiling. Both paths announce
 * the resulting speed and redraw the top box.
 */
#include <string>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/progression_events.hpp"
#include "util/log.hpp"

namespace lanehold {

namespace GroupPageDatas {

namespace {

// The default entry (x1.0).
constexpr int kDefaultSpeedId = 1;

float SpeedAt(const std::array<float, 6>& table, int id) {
  if (id < 0 || id >= static_cast<int>(table.size())) id = kDefaultSpeedId;
  return table[static_cast<size_t>(id)];
}

// The lab's GameSpeed research adds to every table entry.
float LabSpeedBonus() {
  return DTCtr::GD().LabPage.CardManager.GetCard(CardLabType::GameSpeed).GetValue();
}

}  // namespace

void BattlePages::GameSpeedManagers::SetChangeGameSpeed(bool isFirstLoad) {
  if (!isFirstLoad) {
    IdSpeedCurrent += 1;
    // With a ceiling of 1 the presses alternate 0, 1, 0; with 2 they run 0, 1, 2, 0. An index
    // still at 2 after the ceiling fell to 1 also goes to 0.
    if (IdSpeedCurrent > GetIdMaxSpeed()) IdSpeedCurrent = 0;
  }
  lanehold::ProgressionEvents::GameSpeedChosen(GetSpeed());
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::BattleTopBox);
}

float BattlePages::GameSpeedManagers::GetSpeed() const {
  return SpeedAt(_speed, IdSpeedCurrent) + LabSpeedBonus();
}

int BattlePages::GameSpeedManagers::GetIdMaxSpeed() const {
  return DTCtr::GD().BattlePage.PowerBoosterManager.CheckIsAllActive() ? 2 : 1;
}

float BattlePages::GameSpeedManagers::GetMaxSpeedOrigin() const {
  return SpeedAt(_speed, GetIdMaxSpeed());
}

void BattlePages::GameSpeedManagers::SetMaxSpeed() {
  IdSpeedCurrent = GetIdMaxSpeed();
  // Passing true skips the step, which would wrap the index just set back to 0.
  SetChangeGameSpeed(true);
}

void BattlePages::GameSpeedManagers::RepairLoaded() {
  if (IdSpeedCurrent < 0 || IdSpeedCurrent >= static_cast<int>(_speed.size())) {
    lanehold::log::Warning("saved game speed index " + std::to_string(IdSpeedCurrent) +
                           " is not in the speed table; set to " + std::to_string(kDefaultSpeedId));
    IdSpeedCurrent = kDefaultSpeedId;
  }
}

}  // namespace GroupPageDatas

}  // namespace lanehold
