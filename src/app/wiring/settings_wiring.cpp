// The settings popup: the top bar's gear opens it, and a start asked to reset the game data
// hands over to its reset; a yes to the import question takes the import in.
#include "app/popups/p_setting_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"

namespace lanehold {

void Game::WireSettings() {
  wiring_.push_back(gctr_->settingsRequested.Subscribe([] { PSettingCtr::Show(true); }));
  wiring_.push_back(gctr_->resetRequested.Subscribe([] {
    if (PSettingCtr::ins != nullptr) PSettingCtr::ins->BtReset();
  }));
  wiring_.push_back(popups_->confirm().confirmed.Subscribe([](int sw) {
    if (sw == PSettingCtr::kConfirmImportSave && PSettingCtr::ins != nullptr) {
      PSettingCtr::ins->ImportPendingSave();
    }
  }));
}

}  // namespace lanehold
