// Adverts: while one plays the processing overlay shows (pausing the game) and the sound is
// muted; the overlay's look follows MCtr; each feature that pays through a rewarded advert
// registers its handler for its reward kind.
#include "app/audio/audio_ctr.hpp"
#include "app/popups/p_fly_stickman_ctr.hpp"
#include "app/popups/p_rewards_m_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {

void Game::WireAdverts() {
  wiring_.push_back(plugins_->processing.Subscribe([](bool isShow) {
    MCtr::ShowProcessedPanel(isShow);
    AudioCtr::SetMute(isShow);
  }));
  wiring_.push_back(mctr_->processedPanelShown.Subscribe(
      [o = processingOverlay_.get()](bool isShow) { o->SetShow(isShow); }));

  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kPowerBoosters, [](bool check) {
    if (DTCtr::ins) DTCtr::GD().BattlePage.PowerBoosterManager.AdHandle(check);
  }));
  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kQuestGemBox, [](bool check) {
    if (DTCtr::ins) DTCtr::GD().BattlePage.QuestManager.BoxGem.AdHandle(check);
  }));
  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kLabSpeedUp, [](bool check) {
    if (DTCtr::ins) DTCtr::GD().LabPage.SlotManager.AdHandle(check);
  }));
  // The store's free gems.
  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kFreeGems, [](bool check) {
    if (DTCtr::ins) DTCtr::GD().StorePage.FreeGem.AdHandle(check);
  }));
  // The free summon shares its kind with the rewards popup; it only answers the advert it
  // asked for itself.
  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kFreeSummon, [](bool check) {
    if (DTCtr::ins) DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.AdHandle(check);
  }));
  // The flying bonus's offer; it only answers the advert it asked for itself.
  wiring_.push_back(RewardedAdverts::Handle(RewardedAdverts::kFlyingStickman,
                                            [](bool check) { PFlyStickmanCtr::AdHandle(check); }));
  // The rewards popup doubles its reward through either of its kinds; its handler only
  // answers the advert it asked for itself.
  for (const int kind : {PRewardsMCtr::kAdKindBoxGiftPassWave, PRewardsMCtr::kAdKindBoxQuest}) {
    wiring_.push_back(
        RewardedAdverts::Handle(kind, [](bool check) { PRewardsMCtr::AdHandle(check); }));
  }
}

}  // namespace lanehold
