/*
 * Checks what the store pays, when it pays and when its notice dot shows. Purchases, claims and
 * adverts go in through the pack objects or GrantProduct and RestoreProduct; payouts come back as
 * gemPaidOut events collected in paid. Time moves in two ways: rt.device.AdvanceSeconds shifts the
 * clock that the countdowns are measured against, while rt.driver runs the delayed tasks, such as
 * the payout after an advert.
 */
#include "progression/store/store_pages.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/recording_rewarded_adverts.hpp"
#include "progression/page_test_fixture.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

using lanehold::kTicksPerSecond;
using lanehold::UiRefresh;
using lanehold::test::PageTest;
using Store = GroupPageDatas::StorePages;

constexpr double kDaySeconds = 24.0 * 3600;

// A new game with its pages loaded and the Store page open; the gems the store pays out are
// recorded in order.
class StorePagesTest : public PageTest {
 protected:
  // Both load steps run before the payout listener is added, so paid starts empty whatever loading
  // does.
  StorePagesTest() {
    GD().Ini();
    GD().ReIni();
    listen.push_back(events.gemPaidOut.Subscribe([this](double gems) { paid.push_back(gems); }));
  }
  static Store& store() { return GD().StorePage; }
  static Store::DailyGemPacks& daily() { return store().DailyGemPack; }
  // Claiming also starts the ten minute cool-down and pays its gems, so tests that look at paid
  // clear it afterwards.
  static Store::FreeGems& freeGem() { return store().FreeGem; }
  // Takes the free gems without an advert, so that only the daily pack can raise the dot.
  static void UseFreeGems() { freeGem().SetClaim(); }
  void Freeze() {
    // The fake time is filled in while the real clock still answers, so the clock stops at the
    // present moment.
    FScript::Clock().timeFake = FScript::GetCurrentTime();
    FScript::Clock().isFakeTime = true;
  }
  bool Dot() { return store().GetisShowRedNoti(); }

  std::vector<double> paid;
};

TEST_F(StorePagesTest, TheDailyPackPaysOnTakingAndAgainExactlyOneDayLater) {
  daily().BtClickAction();
  EXPECT_TRUE(paid.empty()) << "the press does not own the pack: the purchase does";

  daily().SetUnlock();
  EXPECT_EQ(paid, (std::vector<double>{30}));
  // Buying counts as the first claim: it pays 30 at once and starts the full countdown of 86400
  // seconds.
  EXPECT_EQ(daily().GetSecondsLeft(), 24 * 3600);
  daily().SetUnlock();
  EXPECT_EQ(paid.size(), 1u) << "owned already";

  // One second is left on the countdown, so the claim must be refused; the next step lands exactly
  // on the deadline, which already counts as reached.
  rt.device.AdvanceSeconds(kDaySeconds - 1);
  EXPECT_FALSE(daily().GetIsCanClaim());
  daily().BtClickAction();
  EXPECT_EQ(paid.size(), 1u) << "a second early";

  rt.device.AdvanceSeconds(1);
  EXPECT_TRUE(daily().GetIsCanClaim());
  daily().BtClickAction();
  EXPECT_EQ(paid, (std::vector<double>{30, 30}));
  daily().BtClickAction();
  EXPECT_EQ(paid.size(), 2u) << "once per day";
}

TEST_F(StorePagesTest, AddOnsPayTodaysShareOnlyOnceTodaysGemsWereTaken) {
  struct Case {
    const char* name;
    // The add-ons come while a claim waits (else right after today's claim).
    bool claimWaiting;
    int addOns;
    std::vector<double> paidAtOnce;
    double nextClaim;
  };
  // The daily pack pays 30 and an add-on raises that by 5. After today's claim, two add-ons pay 5
  // and 5 at once and the next claim gives 40. While a claim waits they pay nothing yet, because
  // the claim itself will include them: 35 with one, 40 with two.
  const Case cases[] = {
      {"two after the claim", false, 2, {5, 5}, 40},
      {"one while a claim waits", true, 1, {}, 35},
      {"two while a claim waits", true, 2, {}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pack object drops the add-ons and the countdown of the previous row.
    daily() = Store::DailyGemPacks();
    daily().SetUnlock();
    ASSERT_EQ(paid, (std::vector<double>{30}));
    paid.clear();
    // Letting a day pass before the add-ons leaves a claim waiting; in the other row the day
    // passes after them.
    if (c.claimWaiting) rt.device.AdvanceSeconds(kDaySeconds);
    for (int i = 0; i < c.addOns; ++i) daily().SetAddMoreGemReward();
    EXPECT_EQ(paid, c.paidAtOnce);
    paid.clear();
    if (!c.claimWaiting) rt.device.AdvanceSeconds(kDaySeconds);
    daily().BtClickAction();
    EXPECT_EQ(paid, (std::vector<double>{c.nextClaim}));
    paid.clear();
  }
}

TEST_F(StorePagesTest, AFrozenClockOpensNoClaimAndRaisesNoDot) {
  store().CheckSetUnlock(true);
  UseFreeGems();
  daily().SetUnlock();
  paid.clear();
  rt.device.AdvanceSeconds(60);
  Freeze();
  // A countdown that is not running normally means a claim is ready. Here it reads so with almost
  // a day left, so the claim checks below cannot rest on CheckRunTime alone.
  ASSERT_FALSE(daily().Time.CheckRunTime()) << "a frozen clock reads the countdown as stopped";

  EXPECT_FALSE(daily().GetIsCanClaim());
  EXPECT_FALSE(freeGem().GetIsCanClaim());
  daily().BtClickAction();
  freeGem().SetClaim();
  EXPECT_TRUE(paid.empty());
  store().CheckShowRedNoti(false);
  EXPECT_FALSE(Dot());
  EXPECT_TRUE(daily().SetUiTime()) << "the day's task keeps running";

  // The deadline was set by the real clock and survives the freeze, so a further day is more than
  // enough to pass it.
  FScript::Clock().isFakeTime = false;
  rt.device.AdvanceSeconds(kDaySeconds);
  daily().BtClickAction();
  EXPECT_EQ(paid, (std::vector<double>{30})) << "the real deadline passed";
}

TEST_F(StorePagesTest, TheDotFollowsTheCountdownsOnlyWhileThePageIsOpen) {
  ASSERT_FALSE(store().IsUnlock);
  // Loading may have sent notices already, so the count is compared with this starting value and
  // not with 0.
  const int tabNotices = rec.CountRefresh(UiRefresh::TabNotice, 0);
  store().CheckShowRedNoti(false);
  EXPECT_FALSE(Dot()) << "locked: free gems ready but no dot";
  EXPECT_EQ(rec.CountRefresh(UiRefresh::TabNotice, 0), tabNotices) << "and no redraw";

  // The claim before the unlock: the unlock finds nothing ready and shows no dot.
  UseFreeGems();
  store().CheckSetUnlock(true);
  EXPECT_FALSE(Dot());

  // The free-gem cool-down ends, without the daily pack: its last task step raises the dot
  // and vibrates once.
  rt.device.AdvanceSeconds(10 * 60 - 1);
  EXPECT_TRUE(freeGem().SetUiTime());
  EXPECT_FALSE(Dot());
  rt.device.AdvanceSeconds(1);
  EXPECT_FALSE(freeGem().SetUiTime()) << "the task ends with the cool-down";
  EXPECT_TRUE(Dot());
  // The vibration is not counted until the driver has taken a step.
  rt.driver.Step(1);
  EXPECT_EQ(rt.haptics.count, 1);

  // A visit lowers it; the owned daily pack's claim waiting raises it again.
  store().CheckShowRedNoti(true);
  EXPECT_FALSE(Dot());
  // The cool-down is started again so that the restored daily pack alone can raise the dot.
  UseFreeGems();
  daily().SetRestore();
  EXPECT_TRUE(Dot()) << "a restored daily pack has a claim waiting";
  daily().BtClickAction();
  EXPECT_FALSE(Dot());
}

TEST_F(StorePagesTest, TheFreeGemsComeHalfASecondAfterTheAdvertThenCoolDown) {
  test::RecordingRewardedAdverts adverts;
  store().CheckSetUnlock(true);

  adverts.available = false;
  freeGem().BtClickAction();
  // The request is recorded even when no advert is available, so this press counts towards the
  // sizes checked later.
  EXPECT_EQ(adverts.kinds, (std::vector<int>{RewardedAdverts::kFreeGems}));
  EXPECT_FALSE(freeGem().GetIsWaitingAd()) << "no advert ready: nothing waits";
  freeGem().AdHandle(true);
  rt.driver.RunRealSeconds(1);
  EXPECT_TRUE(paid.empty()) << "an outcome nobody waited for pays nothing";

  adverts.available = true;
  freeGem().BtClickAction();
  ASSERT_TRUE(freeGem().GetIsWaitingAd());
  freeGem().BtClickAction();
  // One request came from the failed press and one from the press that is now waiting; the press
  // during the wait adds none.
  EXPECT_EQ(adverts.kinds.size(), 2u) << "one advert at a time";
  freeGem().AdHandle(false);
  EXPECT_FALSE(freeGem().GetIsWaitingAd()) << "an advert without reward releases the wait";
  EXPECT_TRUE(paid.empty());

  freeGem().BtClickAction();
  freeGem().AdHandle(true);
  // A repeated outcome must not pay twice, which the single 15 below confirms.
  freeGem().AdHandle(true);
  rt.driver.RunRealSeconds(0.4);
  EXPECT_TRUE(paid.empty()) << "not before half a second";
  EXPECT_TRUE(freeGem().GetIsWaitingAd()) << "and no new advert meanwhile";
  // 0.4 and 0.2 seconds make 0.6, just past the half second delay.
  rt.driver.RunRealSeconds(0.2);
  EXPECT_EQ(paid, (std::vector<double>{15}));
  EXPECT_EQ(rec.questProgress, (std::vector<QuestType>{QuestType::ClaimFreeGem}));
  EXPECT_EQ(freeGem().GetSecondsLeft(), 10 * 60);
  EXPECT_FALSE(Dot());

  freeGem().BtClickAction();
  // The third request was the rewarded one; the press during the cool-down leaves the count as it
  // was.
  EXPECT_EQ(adverts.kinds.size(), 3u) << "no advert during the cool-down";
  rt.device.AdvanceSeconds(10 * 60);
  freeGem().BtClickAction();
  EXPECT_EQ(adverts.kinds.size(), 4u);
}

TEST_F(StorePagesTest, ProductsGrantTheirPartOnceAndRestoreWithoutGems) {
  struct Case {
    StoreProduct product;
    double gems;
    // The troop slot the product opens (-1: none).
    int slot;
  };
  const Case cases[] = {
      {StoreProduct::StarterPack, 200, -1},
      {StoreProduct::MasterPack, 400, -1},
      {StoreProduct::LegendaryPack, 1000, Store::kLegendarySlot},
      {StoreProduct::TroopSlotPack, 200, Store::kTroopSlotPackSlot},
      {StoreProduct::PowerBoosterPack, 0, -1},
      {StoreProduct::DailyGemPack, 30, -1},
      {StoreProduct::GemPack1, 500, -1},
      {StoreProduct::GemPack2, 5000, -1},
  };
  for (const bool restore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.product) << " restore " << restore);
      // New game data for each row, so that ownership and opened slots do not carry over from the
      // product before.
      DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>());
      GD().Ini();
      GD().ReIni();
      paid.clear();
      auto& slots = GD().ArmyPage.ArmyTroopsManager.SlotManager;
      // The first battle start creates the slots.
      slots.Ini();
      if (c.slot >= 0) {
        ASSERT_NE(slots.GetSlot(c.slot), nullptr);
        ASSERT_FALSE(slots.GetSlot(c.slot)->CheckIsUnlock());
      }
      // The product is delivered twice to show which ones can repeat: the starter pack pays 200
      // once, while the first gem pack pays 500 both times. A restore pays nothing either time but
      // still opens the slot.
      for (int i = 0; i < 2; ++i) {
        if (restore) {
          store().RestoreProduct(c.product);
        } else {
          store().GrantProduct(c.product);
        }
      }
      const bool oneTime = IsOneTimeProduct(c.product);
      std::vector<double> expected;
      // Left empty for a restore and for a product without gems, such as the power booster pack.
      if (!restore && c.gems > 0) expected.assign(oneTime ? 1 : 2, c.gems);
      EXPECT_EQ(paid, expected);
      EXPECT_EQ(store().IsOwned(c.product), oneTime);
      if (c.slot >= 0) {
        EXPECT_TRUE(slots.GetSlot(c.slot)->CheckIsUnlock());
      }
    }
  }
}

TEST_F(StorePagesTest, ThePacksConstantsAreWrittenAtEveryStartAndOnlyOwnedPacksCount) {
  // Stands for a loaded save holding outdated numbers: Ini must write the constants again while
  // leaving the ownership flag alone.
  store().StarterPack.IsUnlock = true;
  store().StarterPack.GoldIncome = 0;
  store().LegendaryPack.GemReward = 7;
  store().Ini();
  EXPECT_FLOAT_EQ(store().StarterPack.GetValueGoldIncome(), 2);
  EXPECT_EQ(store().LegendaryPack.GemReward, 1000);
  EXPECT_FLOAT_EQ(store().MasterPack.GetValueGoldIncome(), 1) << "not owned";

  // The owned starter pack already doubles the income, so halving it gives the income without
  // packs. With the other packs owned the factor is 24: 2 from the starter pack and 12 from the
  // master and legendary packs together.
  const float base = GD().BattlePage.GetIncome() / 2;
  store().MasterPack.SetUnlock(-1);
  store().LegendaryPack.SetUnlock(Store::kLegendarySlot);
  store().TroopSlotPack.SetUnlock(Store::kTroopSlotPackSlot);
  EXPECT_FLOAT_EQ(GD().BattlePage.GetIncome(), 24 * base) << "the troop slot pack adds none";
}

}  // namespace

}  // namespace lanehold
