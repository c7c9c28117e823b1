#include "ui/pages/store_pages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/pending_purchase_service.hpp"
#include "frontend/widget_click.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/ui_test_fixture.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace test {
namespace {

using Store = GroupPageDatas::StorePages;
using Page = GroupPageUis::StorePages;

struct StorePagesTest : ShellFixture {
  Page& page() { return pages().StorePage_(); }
  static Store& data() { return DTCtr::GD().StorePage; }

  // A started game with the Store page open on it (unlocked without its unlock offer).
  void Open() {
    Start();
    data().IsUnlock = true;
    TapTab(0);
    game->driver()->RunRealSeconds(0.5);
    ASSERT_TRUE(page().GetIsShow());
  }
  void Redraw() { ProgressionEvents::Refresh(UiRefresh::StorePage); }
  Widget* Named(std::string_view name) { return FindActiveWidget(game->uiRoot(), name); }
  // The money offers, as the page keeps them.
  std::vector<Page::ConsumablePacks*> MoneyOffers() {
    Page& p = page();
    return {&p._starterPack,      &p._masterPack,   &p._legendaryPack, &p._troopSlotPack,
            &p._powerBoosterPack, &p._dailyGemPack, &p._gemPack1,      &p._gemPack2};
  }
  static void SetDeadline(TIMERUN_INFO& time, int64_t secondsFromNow) {
    time.timeTick = FScript::GetCurrentTime() + secondsFromNow * kTicksPerSecond;
  }
};

// The one-time packs and the power booster pack: the button while not owned, the owned mark
// once owned; each card says what it gives from the pack's constants.
TEST_F(StorePagesTest, OneTimePacksShowTheirButtonOrTheirOwnedMark) {
  Open();
  struct Case {
    const char* button;
    Page::ConsumablePacks* offer;
    Widget* mark;
    std::string gives;
    std::function<void()> own;
  };
  Page& p = page();
  const std::vector<Case> cases = {
      {"BtStoreStarter", &p._starterPack, p._starterPack._obTxClaimed, "Gold income x2",
       [] { data().StarterPack.IsUnlock = true; }},
      {"BtStoreMaster", &p._masterPack, p._masterPack._obTxClaimed, "Gold income x3",
       [] { data().MasterPack.IsUnlock = true; }},
      {"BtStoreLegendary", &p._legendaryPack, p._legendaryPack._obTxClaimed,
       "Income x4 + troop slot 10", [] { data().LegendaryPack.IsUnlock = true; }},
      {"BtStoreTroopSlot", &p._troopSlotPack, p._troopSlotPack._obTxClaimed, "Troop slot 11",
       [] { data().TroopSlotPack.IsUnlock = true; }},
      {"BtStorePowerBooster", &p._powerBoosterPack, p._powerBoosterPack._obTxClaimed,
       "All boosters forever", [] { DTCtr::GD().BattlePage.PowerBoosterManager.IsOwned = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Widget* bt = Named(c.button);
    ASSERT_NE(bt, nullptr);
    EXPECT_TRUE(bt->interactable);
    EXPECT_FALSE(c.mark->activeInHierarchy());
    bool says = false;
    for (const Widget* w : c.offer->_box->children()) says = says || w->text == c.gives;
    EXPECT_TRUE(says);
  }
  EXPECT_EQ(p._starterPack._txGem->text, "+200 gems");
  EXPECT_EQ(p._legendaryPack._txGem->text, "+1000 gems");

  // Owning one changes only its own card.
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].own();
    Redraw();
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(std::string(cases[i].button) + " owned, looking at " + cases[k].button);
      const bool owned = k <= i;
      EXPECT_EQ(cases[k].mark->activeInHierarchy(), owned);
      EXPECT_EQ(Named(cases[k].button) != nullptr, !owned);
      EXPECT_EQ(cases[k].offer->_bt->interactable, !owned);
    }
  }
}

// The add-on is offered only while the daily pack is owned, and the tiles make room for it:
// no tile overlaps another either way.
TEST_F(StorePagesTest, TheAddOnShowsOnlyWhileTheDailyPackIsOwned) {
  Open();
  Page& p = page();
  const auto noOverlap = [&] {
    std::vector<DrawRect> cards;
    for (Widget* w : p._starterPack._box->parent()->children()) {
      if (!w->activeSelf() || w->size.y < 150) continue;
      const DrawRect r = w->CanvasRect();
      for (const DrawRect& o : cards) {
        const bool apart =
            r.y >= o.y + o.h || o.y >= r.y + r.h || r.x >= o.x + o.w || o.x >= r.x + r.w;
        EXPECT_TRUE(apart) << w->name();
      }
      cards.push_back(r);
    }
  };

  EXPECT_EQ(Named("BtStoreAddMoreDailyGem"), nullptr);
  // Not owned: the price, no claim, no time, and the button buys.
  EXPECT_TRUE(p._dailyGemPack._txPrice->activeInHierarchy());
  EXPECT_FALSE(p._dailyGemPack._obTxClaim->activeInHierarchy());
  EXPECT_FALSE(p._dailyGemPack._txTime->activeInHierarchy());
  EXPECT_TRUE(p._dailyGemPack._bt->interactable);
  EXPECT_EQ(p._dailyGemPack._txGem->text, "+30 gems every day");
  noOverlap();

  data().DailyGemPack.IsUnlock = true;
  data().DailyGemPack.GemReward = 40;
  Redraw();
  ASSERT_NE(Named("BtStoreAddMoreDailyGem"), nullptr);
  EXPECT_EQ(p._addMoreDailyGem._txGem->text, "+5 gems per day");
  EXPECT_EQ(p._dailyGemPack._txGem->text, "+40 gems every day");
  EXPECT_FALSE(p._dailyGemPack._txPrice->activeInHierarchy());
  noOverlap();

  data().DailyGemPack.IsUnlock = false;
  Redraw();
  EXPECT_EQ(Named("BtStoreAddMoreDailyGem"), nullptr);
  noOverlap();
}

// A new language table reaches the fixed texts and the drawn ones alike.
TEST_F(StorePagesTest, TextsFollowTheLanguage) {
  Open();
  Page& p = page();
  const Widget& title = *p._starterPack._box->Child(1);
  EXPECT_EQ(title.text, "Starter pack");
  game->localization().LoadTextData(
      {"STORE_STARTER,Startpaket", "STORE_GEMS,+{0} Juwelen", "STORE_CLAIM,Abholen"});
  EXPECT_EQ(title.text, "Startpaket");
  EXPECT_EQ(p._starterPack._txGem->text, "+200 Juwelen");
  EXPECT_EQ(p._dailyGemPack._obTxClaim->text, "Abholen");
}

// The two countdowns: the time left while they run (hours for the daily pack, minutes for
// the free gems) with the button waiting, the claim or free caption once they end; the page
// keeps the time current by itself while shown.
TEST_F(StorePagesTest, CountdownsShowTheTimeLeftOrTheClaim) {
  Open();
  data().DailyGemPack.IsUnlock = true;
  data().DailyGemPack.Time.timeTick = 0;
  data().FreeGem.Time.timeTick = 0;
  ASSERT_TRUE(data().DailyGemPack.GetIsCanClaim());
  ASSERT_TRUE(data().FreeGem.GetIsCanClaim());
  Page& p = page();
  struct Case {
    int64_t daily;
    int64_t free;
    const char* dailyText;
    const char* freeText;
  };
  for (const Case c : {Case{3723, 307, "01:02:03s", "05:07s"}, Case{-5, -5, "", ""}}) {
    SCOPED_TRACE(c.daily);
    SetDeadline(data().DailyGemPack.Time, c.daily);
    SetDeadline(data().FreeGem.Time, c.free);
    Redraw();
    const bool running = c.daily > 0;
    EXPECT_EQ(p._dailyGemPack._txTime->activeInHierarchy(), running);
    EXPECT_EQ(p._dailyGemPack._obTxClaim->activeInHierarchy(), !running);
    EXPECT_EQ(p._dailyGemPack._bt->interactable, !running);
    EXPECT_EQ(p._freeGem._txTime->activeInHierarchy(), running);
    EXPECT_EQ(p._freeGem._obTxFree->activeInHierarchy(), !running);
    EXPECT_EQ(p._freeGem._bt->interactable, !running);
    EXPECT_TRUE(p._freeGem._iconAd->activeInHierarchy());
    if (running) {
      EXPECT_EQ(p._dailyGemPack._txTime->text, c.dailyText);
      EXPECT_EQ(p._freeGem._txTime->text, c.freeText);
    }
  }

  // Ending while the page shows: its own tick turns the time into the claim.
  SetDeadline(data().FreeGem.Time, 2);
  Redraw();
  EXPECT_TRUE(p._freeGem._txTime->activeInHierarchy());
  game->manualDeviceClock()->AdvanceSeconds(3);
  game->driver()->RunRealSeconds(1.1);
  EXPECT_TRUE(p._freeGem._obTxFree->activeInHierarchy());
  EXPECT_TRUE(p._freeGem._bt->interactable);
}

// Every money button shows the store's price; while a purchase runs they all wait, and a
// cancelled or failed one leaves them usable and grants nothing.
TEST_F(StorePagesTest, APendingPurchaseHoldsEveryMoneyButton) {
  Open();
  PendingPurchaseService store;
  StorePurchasesCtr purchases(store, TestCatalogue());
  Redraw();
  for (Page::ConsumablePacks* offer : MoneyOffers()) {
    SCOPED_TRACE(offer->_bt->name());
    EXPECT_EQ(offer->_txPrice->text, TestPrice(offer->_product));
    EXPECT_TRUE(offer->_bt->interactable);
  }

  const double gems = DTCtr::GD().Gem.GemValue;
  for (const PurchaseOutcome outcome : {PurchaseOutcome::Cancelled, PurchaseOutcome::Failed}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    Tap(*Named("BtStoreGemPack2"));
    ASSERT_EQ(store.asked.size(), 1u);
    EXPECT_EQ(store.asked[0].product.id, "gemPack2");
    for (Page::ConsumablePacks* offer : MoneyOffers()) {
      EXPECT_FALSE(offer->_bt->interactable) << offer->_bt->name();
    }
    store.Answer(outcome);
    for (Page::ConsumablePacks* offer : MoneyOffers()) {
      EXPECT_TRUE(offer->_bt->interactable) << offer->_bt->name();
    }
  }
  game->driver()->RunRealSeconds(3);
  EXPECT_EQ(DTCtr::GD().Gem.GemValue, gems);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
