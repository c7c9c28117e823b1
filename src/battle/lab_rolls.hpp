#pragma once

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"

namespace lanehold {

// How the battle reads the lab: a card's value, and a card's chance coming up, which needs
// the Lab page open.
namespace LabRolls {

inline bool IsLabUnlock() {
  return DTCtr::GD().LabPage.IsUnlock;
}

inline float CardValue(CardLabType type) {
  return DTCtr::GD().LabPage.CardManager.GetCard(type).GetValue();
}

// The Lab page is open and FScript::ProbabilityOf(card value × 100) succeeds.
inline bool RollCard(CardLabType type) {
  return IsLabUnlock() && FScript::ProbabilityOf(CardValue(type) * 100.0f);
}

}  // namespace LabRolls

}  // namespace lanehold
