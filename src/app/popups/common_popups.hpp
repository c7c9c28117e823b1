#pragma once

#include <memory>

#include "app/popups/p_change_log_ctr.hpp"
#include "app/popups/p_check_connection_popup.hpp"
#include "app/popups/p_confirm_ctr.hpp"
#include "app/popups/p_consent_ctr.hpp"
#include "app/popups/p_ctr.hpp"
#include "app/popups/p_daily_gift_ctr.hpp"
#include "app/popups/p_fly_stickman_ctr.hpp"
#include "app/popups/p_game_info_ctr.hpp"
#include "app/popups/p_leaderboard_ctr.hpp"
#include "app/popups/p_power_booster_ctr.hpp"
#include "app/popups/p_prestige_confirm_ctr.hpp"
#include "app/popups/p_purchase_confirm_ctr.hpp"
#include "app/popups/p_quest_ctr.hpp"
#include "app/popups/p_quich_packs_ctr.hpp"
#include "app/popups/p_rename_ctr.hpp"
#include "app/popups/p_review_popup.hpp"
#include "app/popups/p_rewards_m_ctr.hpp"
#include "app/popups/p_setting_ctr.hpp"
#include "app/popups/p_summon_level_ctr.hpp"
#include "engine/engine.hpp"
#include "engine/ui_canvas.hpp"
#include "engine/widget.hpp"
#include "platform/app_quit.hpp"
#include "platform/clipboard.hpp"

namespace lanehold {

// The shell's own popups, made once under the interface root and reused: the change log,
// the player card and its rename dialog, the consent question, the three small ones, the
// settings (which copy the player id to `clipboard` and end the app through `appQuit` after a
// data reset) and the online services' popups (the leaderboard, the review prompt, the
// no-connection popup). Each registers its `ins` while this lives. Made after the backend
// controller, so the player card redraws itself when a rename succeeds.
class CommonPopups {
 public:
  // `canvas` gives the rename field the keyboard focus.
  CommonPopups(lanehold::Engine& engine, lanehold::Widget& uiRoot, lanehold::Clipboard& clipboard,
               lanehold::AppQuit& appQuit, lanehold::UiCanvas* canvas = nullptr);
  ~CommonPopups();
  CommonPopups(const CommonPopups&) = delete;
  CommonPopups& operator=(const CommonPopups&) = delete;

  PChangeLogCtr& changeLog() { return *changeLog_; }
  PGameInfoCtr& gameInfo() { return *gameInfo_; }
  PRenameCtr& rename() { return *rename_; }
  PCtr& plain() { return *plain_; }
  PConfirmCtr& confirm() { return *confirm_; }
  PRewardsMCtr& rewards() { return *rewards_; }
  PSettingCtr& setting() { return *setting_; }
  // The online services' popups: the two views follow their controllers (PCheckConnectionCtr,
  // PReviewCtr), made only when those are registered.
  PCheckConnectionPopup* connection() { return connection_.get(); }
  PReviewPopup* review() { return review_.get(); }
  PLeaderboardCtr& leaderboard() { return *leaderboard_; }
  PConsentCtr& consent() { return *consent_; }
  // The summon odds card of the army page.
  PSummonLevelCtr& summonLevel() { return *summonLevel_; }
  // The question before a prestige.
  PPrestigeConfirmCtr& prestigeConfirm() { return *prestigeConfirm_; }
  // The daily gift and the power boosters.
  PDailyGiftCtr& dailyGift() { return *dailyGift_; }
  PPowerBoosterCtr& powerBooster() { return *powerBooster_; }
  // The quests of the battle page.
  PQuestCtr& quest() { return *quest_; }
  // The store's question before a payment.
  PPurchaseConfirmCtr& purchaseConfirm() { return *purchaseConfirm_; }
  // The flying bonus's offer.
  PFlyStickmanCtr& flyStickman() { return *flyStickman_; }
  // The store's quick offer of one pack.
  PQuichPacksCtr& quickPacks() { return *quickPacks_; }

 private:
  std::unique_ptr<PChangeLogCtr> changeLog_;
  std::unique_ptr<PGameInfoCtr> gameInfo_;
  std::unique_ptr<PRenameCtr> rename_;
  std::unique_ptr<PCtr> plain_;
  std::unique_ptr<PConfirmCtr> confirm_;
  std::unique_ptr<PRewardsMCtr> rewards_;
  std::unique_ptr<PSettingCtr> setting_;
  // The online services' popups.
  std::unique_ptr<PLeaderboardCtr> leaderboard_;
  std::unique_ptr<PReviewPopup> review_;
  std::unique_ptr<PCheckConnectionPopup> connection_;
  std::unique_ptr<PConsentCtr> consent_;
  // The summon odds card of the army page.
  std::unique_ptr<PSummonLevelCtr> summonLevel_;
  // The question before a prestige.
  std::unique_ptr<PPrestigeConfirmCtr> prestigeConfirm_;
  // The daily gift and the power boosters.
  std::unique_ptr<PDailyGiftCtr> dailyGift_;
  std::unique_ptr<PPowerBoosterCtr> powerBooster_;
  // The quests of the battle page.
  std::unique_ptr<PQuestCtr> quest_;
  // The store's question before a payment.
  std::unique_ptr<PPurchaseConfirmCtr> purchaseConfirm_;
  // The flying bonus's offer.
  std::unique_ptr<PFlyStickmanCtr> flyStickman_;
  // The store's quick offer of one pack.
  std::unique_ptr<PQuichPacksCtr> quickPacks_;
  lanehold::Subscription nameChanged_;
};

}  // namespace lanehold
