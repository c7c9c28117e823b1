// The army's popups: a summon opens the reveal with the troops it made. The troop info popup
// follows its own rules controller (PTroopsInfoCtr), which the army page opens.
#include <vector>

#include "app/popups/p_show_summon_ctr.hpp"
#include "app/shell/game.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

void Game::WireArmy() {
  wiring_.push_back(progressionEvents_.troopsSummoned.Subscribe(
      [](const std::vector<ProgressionEvents::ArmyTroops*>& troops) {
        PShowSummonCtr::Show(true, troops);
      }));
}

}  // namespace lanehold
