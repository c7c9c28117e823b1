#include "app/popups/common_popups.hpp"

#include "online/playfab_ctr.hpp"

namespace lanehold {

CommonPopups::CommonPopups(lanehold::Engine& engine, lanehold::Widget& uiRoot,
                           lanehold::UiCanvas* canvas)
    : changeLog_(std::make_unique<PChangeLogCtr>(engine, uiRoot)),
      gameInfo_(std::make_unique<PGameInfoCtr>(engine, uiRoot)),
      rename_(std::make_unique<PRenameCtr>(engine, uiRoot, canvas)),
      plain_(std::make_unique<PCtr>(engine, uiRoot)),
      confirm_(std::make_unique<PConfirmCtr>(engine, uiRoot)),
      rewards_(std::make_unique<PRewardsMCtr>(engine, uiRoot)),
      consent_(std::make_unique<PConsentCtr>(engine, uiRoot)) {
  if (PlayfabCtr::ins != nullptr) {
    nameChanged_ = PlayfabCtr::ins->playerNameChanged.Subscribe([] { PGameInfoCtr::SetName(); });
  }
}

CommonPopups::~CommonPopups() = default;

}  // namespace lanehold
