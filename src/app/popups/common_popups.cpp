#include "app/popups/common_popups.hpp"

#include "online/p_check_connection_ctr.hpp"
#include "online/p_review_ctr.hpp"
#include "online/playfab_ctr.hpp"

namespace lanehold {

CommonPopups::CommonPopups(lanehold::Engine& engine, lanehold::Widget& uiRoot,
                           lanehold::Clipboard& clipboard, lanehold::AppQuit& appQuit,
                           lanehold::UiCanvas* canvas)
    : changeLog_(std::make_unique<PChangeLogCtr>(engine, uiRoot)),
      gameInfo_(std::make_unique<PGameInfoCtr>(engine, uiRoot)),
      rename_(std::make_unique<PRenameCtr>(engine, uiRoot, canvas)),
      plain_(std::make_unique<PCtr>(engine, uiRoot)),
      confirm_(std::make_unique<PConfirmCtr>(engine, uiRoot)),
      rewards_(std::make_unique<PRewardsMCtr>(engine, uiRoot)),
      setting_(std::make_unique<PSettingCtr>(engine, uiRoot, clipboard, appQuit)),
      consent_(std::make_unique<PConsentCtr>(engine, uiRoot)),
      // The summon odds card of the army page.
      summonLevel_(std::make_unique<PSummonLevelCtr>(engine, uiRoot)),
      // The question before a prestige.
      prestigeConfirm_(std::make_unique<PPrestigeConfirmCtr>(engine, uiRoot)),
      // The daily gift, the power boosters and the quests of the battle page.
      dailyGift_(std::make_unique<PDailyGiftCtr>(engine, uiRoot)),
      powerBooster_(std::make_unique<PPowerBoosterCtr>(engine, uiRoot)),
      quest_(std::make_unique<PQuestCtr>(engine, uiRoot)),
      // The store's question before a payment.
      purchaseConfirm_(std::make_unique<PPurchaseConfirmCtr>(engine, uiRoot)),
      // The flying bonus's offer.
      flyStickman_(std::make_unique<PFlyStickmanCtr>(engine, uiRoot)) {
  // The store's quick offer of one pack.
  quickPacks_ = std::make_unique<PQuichPacksCtr>(engine, uiRoot);
  // The online services' popups.
  leaderboard_ = std::make_unique<PLeaderboardCtr>(engine, uiRoot);
  if (PReviewCtr::ins != nullptr) {
    review_ = std::make_unique<PReviewPopup>(engine, uiRoot, *PReviewCtr::ins);
  }
  if (PCheckConnectionCtr::ins != nullptr) {
    connection_ =
        std::make_unique<PCheckConnectionPopup>(engine, uiRoot, *PCheckConnectionCtr::ins);
  }
  if (PlayfabCtr::ins != nullptr) {
    nameChanged_ = PlayfabCtr::ins->playerNameChanged.Subscribe([] { PGameInfoCtr::SetName(); });
  }
}

CommonPopups::~CommonPopups() = default;

}  // namespace lanehold
