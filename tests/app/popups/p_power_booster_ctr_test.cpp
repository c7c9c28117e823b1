#include "app/popups/p_power_booster_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "common/pending_purchase_service.hpp"
#include "common/recording_rewarded_adverts.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

using Boosters = GroupPageDatas::BattlePages::PowerBoosterManagers;
using Row = PPowerBoosterCtr::Items;

// Open boosters of 30 minutes a use, two uses stackable, factors 2, 3 and 4.
class PPowerBoosterCtrTest : public test::PopupFixture {
 protected:
  PPowerBoosterCtrTest() {
    auto& config = DTCtr::GC().BattlePage.PowerBooster;
    config.Time = 30;
    config.Times = 2;
    config.BoosterAttackBase = 2;
    config.BoosterHealthBase = 3;
    config.BoosterGoldBase = 4;
    boosters().IsUnlock = true;
    boosters().ReIni();
    for (Boosters::Items* item : {&boosters().Attack, &boosters().Health, &boosters().Gold}) {
      item->SetupTime();
    }
  }
  static Boosters& boosters() { return DTCtr::GD().BattlePage.PowerBoosterManager; }
  void Open() {
    PPowerBoosterCtr::Show(true);
    Settle();
  }
  const Row& row(int i) const { return p.Row(i); }
  // The part of the time bar that is filled.
  float BarShare(int i) const { return row(i).TimeBarFill().size.x / row(i).TimeBar().size.x; }

  PPowerBoosterCtr& p = popups->powerBooster();
  test::RecordingRewardedAdverts adverts;
};

TEST_F(PPowerBoosterCtrTest, RowsShowInactiveActiveAndMaxedBoostersAndTheOwnedPack) {
  boosters().Health.SetAtive();  // one use left
  boosters().Gold.SetAtive();
  boosters().Gold.SetAtive();  // no use left
  Open();

  EXPECT_EQ(row(0).ValueText().text, "Attack x2");
  EXPECT_EQ(row(1).ValueText().text, "Health x3");
  EXPECT_EQ(row(2).ValueText().text, "Gold x4");

  // Inactive: the activate button and the status, no time bar.
  EXPECT_TRUE(row(0).ActiveButton().activeInHierarchy());
  EXPECT_EQ(row(0).ActiveText().text, "Activate");
  EXPECT_EQ(row(0).ActiveMinutes().text, "30m");
  EXPECT_TRUE(row(0).StatusText().activeInHierarchy());
  EXPECT_EQ(row(0).StatusText().text, "Inactive");
  EXPECT_FALSE(row(0).TimeBar().activeInHierarchy());
  EXPECT_FALSE(row(0).TimeText().activeInHierarchy());
  EXPECT_FALSE(row(0).MaxedMarker().activeInHierarchy());

  // Active with a stored use: the extend button and the time bar; no status.
  EXPECT_TRUE(row(1).ActiveButton().activeInHierarchy());
  EXPECT_EQ(row(1).ActiveText().text, "Extend");
  EXPECT_EQ(row(1).ActiveMinutes().text, "+30m");
  EXPECT_FALSE(row(1).StatusText().activeInHierarchy());
  EXPECT_TRUE(row(1).TimeBar().activeInHierarchy());
  EXPECT_EQ(row(1).TimeText().text, "30:00s");
  EXPECT_FLOAT_EQ(BarShare(1), 1.0f);
  EXPECT_FALSE(row(1).MaxedMarker().activeInHierarchy());

  // Maxed: the marker instead of the button; both uses run one after the other.
  EXPECT_FALSE(row(2).ActiveButton().activeInHierarchy());
  EXPECT_TRUE(row(2).MaxedMarker().activeInHierarchy());
  EXPECT_EQ(row(2).TimeText().text, "60:00s");

  EXPECT_EQ(p.GameSpeedStatus().text, "Inactive");
  EXPECT_TRUE(p.PackButton().activeInHierarchy());
  EXPECT_TRUE(p.PackButton().interactable);
  EXPECT_FALSE(p.PackOwnedMarker().activeInHierarchy());

  // The times run while the popup is open: a quarter of an hour later.
  game.manualDeviceClock()->AdvanceSeconds(15 * 60);
  RunReal(1.1);
  EXPECT_EQ(row(1).TimeText().text, "14:59s");
  EXPECT_NEAR(BarShare(1), 0.5f, 0.01f);
  EXPECT_EQ(row(2).TimeText().text, "44:59s");
  EXPECT_NEAR(BarShare(2), 0.75f, 0.01f);

  // The pack, granted while the popup shows, redraws it: every booster active for good.
  boosters().SetBuy();
  for (int i = 0; i < PPowerBoosterCtr::kRowCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row(i).StatusText().text, "Active");
    EXPECT_TRUE(row(i).StatusText().activeInHierarchy());
    EXPECT_FALSE(row(i).ActiveButton().activeInHierarchy());
    EXPECT_FALSE(row(i).MaxedMarker().activeInHierarchy());
    EXPECT_FALSE(row(i).TimeBar().activeInHierarchy());
  }
  EXPECT_EQ(p.GameSpeedStatus().text, "Active");
  EXPECT_FALSE(p.PackButton().activeInHierarchy());
  EXPECT_TRUE(p.PackOwnedMarker().activeInHierarchy());
}

TEST_F(PPowerBoosterCtrTest, APressWithAnAdvertActivatesItsBoosterAfterTheDelay) {
  Open();
  Click(row(0).ActiveButton());
  EXPECT_EQ(adverts.kinds, std::vector<int>{0});
  EXPECT_TRUE(p.IsLockClick());
  // Every row waits for that advert.
  Click(row(1).ActiveButton());
  EXPECT_EQ(adverts.kinds.size(), 1u);

  // The advert pays, then closes.
  boosters().AdHandle(true);
  boosters().AdHandle(false);
  RunReal(0.5);
  EXPECT_FALSE(boosters().Attack.GetIsActive());
  EXPECT_TRUE(p.IsLockClick()) << "locked until the activation";
  RunReal(0.6);
  EXPECT_TRUE(boosters().Attack.GetIsActive());
  EXPECT_FALSE(boosters().Health.GetIsActive());
  EXPECT_FALSE(p.IsLockClick());
  EXPECT_EQ(row(0).ActiveText().text, "Extend");
  EXPECT_TRUE(row(0).TimeBar().activeInHierarchy());
}

TEST_F(PPowerBoosterCtrTest, WithoutAnAdvertOrWithoutItsRewardNothingIsActivated) {
  Open();
  adverts.available = false;
  Click(row(2).ActiveButton());
  EXPECT_FALSE(p.IsLockClick());

  // An advert closed without its reward releases the rows at once.
  adverts.available = true;
  Click(row(2).ActiveButton());
  ASSERT_TRUE(p.IsLockClick());
  boosters().AdHandle(false);
  EXPECT_FALSE(p.IsLockClick());
  RunReal(1.5);
  EXPECT_FALSE(boosters().Gold.GetIsActive());
  EXPECT_EQ(row(2).ActiveText().text, "Activate");
  EXPECT_EQ(adverts.kinds, (std::vector<int>{0, 0}));
}

}  // namespace

}  // namespace lanehold

namespace lanehold {

namespace {

// The pack's button shows the store's price and buys the pack through the store: it waits
// while the purchase runs, and a cancelled or failed purchase leaves it usable and the pack
// not owned.
TEST_F(PPowerBoosterCtrTest, ThePackButtonBuysThePackThroughTheStore) {
  test::PendingPurchaseService store;
  StorePurchasesCtr purchases(store, test::TestCatalogue());
  Open();
  EXPECT_EQ(p.PackButton().text, test::TestPrice(StoreProduct::PowerBoosterPack));

  for (const PurchaseOutcome outcome : {PurchaseOutcome::Cancelled, PurchaseOutcome::Failed}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    Click(p.PackButton());
    ASSERT_EQ(store.asked.size(), 1u);
    EXPECT_EQ(store.asked[0].product.id, "powerBoosterPack");
    EXPECT_FALSE(p.PackButton().interactable);
    store.Answer(outcome);
    EXPECT_TRUE(p.PackButton().interactable);
    EXPECT_FALSE(boosters().IsOwned);
  }

  Click(p.PackButton());
  store.Answer(PurchaseOutcome::Succeeded);
  EXPECT_TRUE(boosters().IsOwned);
  EXPECT_FALSE(p.PackButton().activeInHierarchy());
  EXPECT_TRUE(p.PackOwnedMarker().activeInHierarchy());
}

}  // namespace

}  // namespace lanehold
