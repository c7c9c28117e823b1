// What the shell listens to: the game start builds and lays out the pages, the rules' changes
// redraw the widgets they concern, a currency change redraws its counter, an opened tab
// bursts; the Battle page's leaderboard, quest and boosters buttons and the gift button open
// their popups. The top bar's counters are where flying pickups land.
#include "app/popups/p_daily_gift_ctr.hpp"
#include "app/popups/p_leaderboard_ctr.hpp"
#include "app/popups/p_power_booster_ctr.hpp"
#include "app/popups/p_quest_ctr.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/shell/ui_ctr.hpp"

namespace lanehold {

using lanehold::Currency;
using lanehold::PageTab;
using lanehold::UiRefresh;

void UiCtr::Wire() {
  lanehold::ProgressionEvents& events = game_.progressionEvents();
  subscriptions_.push_back(
      events.refresh.Subscribe([this](UiRefresh what, int arg) { OnRefresh(what, arg); }));
  subscriptions_.push_back(events.tabUnlocked.Subscribe(
      [this](PageTab tab) { PlayUnlockBurst(static_cast<int>(tab)); }));
  subscriptions_.push_back(events.currencyChanged.Subscribe([this](Currency currency) {
    UiTops::ResourceBars& bars = _uiTop->_resourceBars;
    switch (currency) {
      case Currency::Gold:
        bars.SetUiTextGold();
        break;
      case Currency::Gem:
        bars.SetUiTextGem();
        break;
      case Currency::Coin:
        bars.SetUiTextCoin();
        break;
    }
  }));
  subscriptions_.push_back(
      _uiBottom->PageManager_().BattlePage_().leaderboardPopupRequested.Subscribe(
          [] { PLeaderboardCtr::Show(true); }));
  // The gift button opens the daily gift, the boosters button the boosters popup.
  subscriptions_.push_back(_uiCommon->_common._buttonDailyGift.popupRequested.Subscribe(
      [] { PDailyGiftCtr::Show(true); }));
  subscriptions_.push_back(
      _uiBottom->PageManager_().BattlePage_().powerBoosterPopupRequested.Subscribe(
          [] { PPowerBoosterCtr::Show(true); }));
  // The Battle page's quest button opens the quests.
  subscriptions_.push_back(_uiBottom->PageManager_().BattlePage_().questPopupRequested.Subscribe(
      [] { PQuestCtr::Show(true); }));
  if (GCtr::ins == nullptr) return;
  GCtr& g = *GCtr::ins;
  subscriptions_.push_back(g.uiStarting.Subscribe([] { UiCtr::Ini(); }));
  subscriptions_.push_back(g.layoutChosen.Subscribe([this](const GCtr::LoadUiLayout& l) {
    ApplyLayout(l.topBarPosY, l.storePageHeight, l.armyPageHeight, l.battlePageHeight,
                l.prestigePageHeight, l.labPageHeight);
  }));
  const UiTops::ResourceBars& bars = _uiTop->_resourceBars;
  g.SetCounterTarget(GCtr::PickupCounter::Gold, bars.GetPosBoxGold());
  g.SetCounterTarget(GCtr::PickupCounter::Gem, bars.GetPosBoxGem());
  g.SetCounterTarget(GCtr::PickupCounter::Coin, bars.GetPosBoxCoin());
}

}  // namespace lanehold
