// The army's popups: a summon opens the reveal with the troops it made. The troop info popup
// follows its own rules controller (PTroopsInfoCtr), which the army page opens.
#include "app/shell/game.hpp"

namespace lanehold {

void Game::WireArmy() {}

}  // namespace lanehold
