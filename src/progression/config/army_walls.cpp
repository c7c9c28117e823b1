#include "progression/config/army_walls.hpp"

#include <cmath>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace ConfigDatas {

double ArmyWalls::Values::GetValue(int level) const {
  return GetValue(level, DTCtr::GC().ArmyPage.ArmyManager.ArmyWallManager.ValueX);
}

double ArmyWalls::Values::GetValue(int level, float valueX) const {
  const float lv = static_cast<float>(level);
  float value = ValueA + ValueB * lv;
  // The loader refuses a step that is not above 0; a configuration built in code may still
  // carry one, and a division by it must not turn every price into infinity.
  if (valueX > 0) value += ValueC * std::ceil(lv / valueX);
  return static_cast<double>(value);
}

}  // namespace ConfigDatas

}  // namespace lanehold
