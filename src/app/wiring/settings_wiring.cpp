// The settings popup: the top bar's gear opens it, and a start asked to reset the game data
// hands over to its reset.
#include "app/popups/p_setting_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"

namespace lanehold {

void Game::WireSettings() {
  wiring_.push_back(gctr_->settingsRequested.Subscribe([] { PSettingCtr::Show(true); }));
  wiring_.push_back(gctr_->resetRequested.Subscribe([] {
    if (PSettingCtr::ins != nullptr) PSettingCtr::ins->BtReset();
  }));
}

}  // namespace lanehold
