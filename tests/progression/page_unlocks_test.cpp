/*
 * Checks when the store, prestige and battle pages open and when their notice dots show. Each test
 * writes a threshold or a countdown straight into the shared configuration or game data, calls
 * CheckSetUnlock or CheckShowRedNoti, then reads the page's flags and the events recorded by the
 * fixture. Thresholds count stages and levels from 1 while progress counts from 0, which the
 * numbers in the tests depend on.
 */
#include <gtest/gtest.h>

#include "progression/page_origin.hpp"
#include "progression/page_test_fixture.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using lanehold::PageTab;
using lanehold::UiRefresh;
using lanehold::test::PageTest;

class PageUnlocksTest : public PageTest {
 protected:
  // A countdown with time left, or one that has run out.
  static void SetRunning(TIMERUN_INFO& t, bool running) {
    // The deadline is an absolute tick count: one minute past the current time is still ahead
    // while the test runs, whereas 0 lies far behind it.
    t.timeTick = running ? FScript::GetCurrentTime() + lanehold::kTicksPerMinute : 0;
  }
};

TEST_F(PageUnlocksTest, ThresholdsHoldOnlyOnceTheNamedLevelIsCleared) {
  struct Case {
    int64_t stage, level;
    int stageCurrent, levelCurrent;
    bool passed;
  };
  // A threshold is met once play has moved beyond the named level. For {2, 10}, progress 1/9 means
  // stage 2 level 10 is still being played, and 2/0 is the first position after it.
  const Case cases[] = {
      {1, 1, 0, 0, false},  {1, 1, 0, 1, true},   // stage 1 level 1: met on level 2
      {2, 10, 1, 9, false}, {2, 10, 2, 0, true},  // stage 2 level 10: met on stage 3 level 1
      {2, 1, 1, 0, false},  {2, 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    GC().StorePage.PassStageToUnlock = {c.stage, c.level};
    GC().PrestigePage.PassStageToUnlock = {c.stage, c.level};
    SetProgress(c.stageCurrent, c.levelCurrent);
    SCOPED_TRACE(testing::Message()
                 << c.stage << "-" << c.level << " at " << c.stageCurrent << "/" << c.levelCurrent);
    EXPECT_EQ(GD().StorePage.UnlockConditions(), c.passed);
    EXPECT_EQ(GD().PrestigePage.UnlockConditions(), c.passed);
  }
}

TEST_F(PageUnlocksTest, PagesReportTheirOwnConfiguredThreshold) {
  // Addresses are compared, not values, so a page that returned another page's threshold would
  // fail even if both held the same numbers.
  EXPECT_EQ(GD().StorePage.GetUnlockConditions(), &GC().StorePage.PassStageToUnlock);
  EXPECT_EQ(GD().PrestigePage.GetUnlockConditions(), &GC().PrestigePage.PassStageToUnlock);
  EXPECT_EQ(GD().BattlePage.GetUnlockConditions(), &GC().BattlePage.PassStageToUnlock);
}

TEST_F(PageUnlocksTest, UnlockRunsOnceWithItsEffectAndNotice) {
  auto& prestige = GD().PrestigePage;
  // With the threshold at 1-2, progress 0/1 is still on that level and 0/2 is the first position
  // past it.
  GC().PrestigePage.PassStageToUnlock = {1, 2};
  SetProgress(0, 1);
  prestige.CheckSetUnlock(false);
  EXPECT_FALSE(prestige.IsUnlock);
  EXPECT_TRUE(rec.refreshes.empty());

  SetProgress(0, 2);
  prestige.CheckSetUnlock(false);
  ASSERT_TRUE(prestige.IsUnlock);
  EXPECT_TRUE(prestige.GetisShowRedNoti());
  EXPECT_EQ(rec.unlockEffects, std::vector<PageTab>{PageTab::Prestige});
  EXPECT_EQ(rec.CountRefresh(UiRefresh::BottomTabLocks), 1);
  // The argument of TabNotice tells the tabs apart: 3 for prestige here, 0 for the store further
  // down.
  EXPECT_EQ(rec.CountRefresh(UiRefresh::TabNotice, 3), 1);

  // A visit lowers the dot; repeated checks neither re-open nor re-raise anything.
  prestige.CheckShowRedNoti(true);
  EXPECT_FALSE(prestige.GetisShowRedNoti());
  prestige.CheckSetUnlock(false);
  prestige.CheckSetUnlock(true);
  // Unlike the store's dot, which follows countdowns, this one stays down on a plain check after
  // the visit.
  prestige.CheckShowRedNoti(false);
  EXPECT_FALSE(prestige.GetisShowRedNoti());
  EXPECT_EQ(rec.unlockEffects.size(), 1u);
  EXPECT_EQ(rec.CountRefresh(UiRefresh::BottomTabLocks), 1);
}

TEST_F(PageUnlocksTest, ForceOpensRegardlessOfProgress) {
  SetProgress(0, 0);
  GD().StorePage.CheckSetUnlock(true);
  GD().PrestigePage.CheckSetUnlock(true);
  EXPECT_TRUE(GD().StorePage.IsUnlock);
  EXPECT_TRUE(GD().PrestigePage.IsUnlock);
  EXPECT_EQ(rec.unlockEffects, (std::vector<PageTab>{PageTab::Store, PageTab::Prestige}));
}

TEST_F(PageUnlocksTest, LockedPagesIgnoreNoticeChecks) {
  GD().StorePage.CheckShowRedNoti(false);
  // Neither value of the argument gets past the lock: no dot is set and no refresh is sent.
  GD().PrestigePage.CheckShowRedNoti(true);
  EXPECT_FALSE(GD().StorePage.GetisShowRedNoti());
  EXPECT_TRUE(rec.refreshes.empty());
}

TEST_F(PageUnlocksTest, StoreUnlockWithNothingReadyShowsNoDot) {
  auto& store = GD().StorePage;
  // A running free gem countdown and a daily pack not owned leave nothing to collect at the moment
  // of unlocking.
  SetRunning(store.FreeGem.Time, true);
  store.CheckSetUnlock(true);
  EXPECT_TRUE(store.IsUnlock);
  EXPECT_FALSE(store.GetisShowRedNoti());
  // The tab is still told to redraw once, even though the dot stays off.
  EXPECT_EQ(rec.CountRefresh(UiRefresh::TabNotice, 0), 1);
}

TEST_F(PageUnlocksTest, StoreNoticeFollowsFreeGemsAndTheOwnedDailyPack) {
  auto& store = GD().StorePage;
  store.IsUnlock = true;
  struct Case {
    bool freeGemRunning, dailyOwned, dailyRunning, dot;
  };
  // The dot is on when the free gem countdown has run out, or when the daily pack is owned and its
  // countdown has run out.
  const Case cases[] = {
      {false, false, false, true},  // free gems ready
      {true, false, false, false},  // a daily pack not owned is never ready
      {true, true, false, true},    // owned daily pack ready
      {true, true, true, false},   {false, true, true, true},
  };
  for (const Case& c : cases) {
    SetRunning(store.FreeGem.Time, c.freeGemRunning);
    store.DailyGemPack.IsUnlock = c.dailyOwned;
    SetRunning(store.DailyGemPack.Time, c.dailyRunning);
    store.CheckShowRedNoti(false);
    EXPECT_EQ(store.GetisShowRedNoti(), c.dot)
        << c.freeGemRunning << c.dailyOwned << c.dailyRunning;
  }
  // A visit clears the dot although the cause is still there; the next check brings it back.
  SetRunning(store.FreeGem.Time, false);
  store.CheckShowRedNoti(true);
  EXPECT_FALSE(store.GetisShowRedNoti());
  store.CheckShowRedNoti(false);
  EXPECT_TRUE(store.GetisShowRedNoti());
}

TEST_F(PageUnlocksTest, PrestigeStyleResetKeepsOpenedPagesOpen) {
  GC().StorePage.PassStageToUnlock = {1, 3};
  GC().PrestigePage.PassStageToUnlock = {5, 1};
  // Stage 7 level 5 lies past both thresholds, 1-3 and 5-1, so unforced checks open both pages.
  SetProgress(6, 4);
  GD().StorePage.CheckSetUnlock(false);
  GD().PrestigePage.CheckSetUnlock(false);
  ASSERT_TRUE(GD().StorePage.IsUnlock && GD().PrestigePage.IsUnlock);

  GD().BattlePage.UpgradeManager.SetReset();
  GD().BattlePage.StageManager.SetReset();
  EXPECT_EQ(rec.battleEnds, std::vector<bool>{true});
  // The reset moves progress back below 1-3, so the condition fails again; IsUnlock must outlast
  // it, because the checks that follow may open a page but not close it.
  EXPECT_FALSE(GD().StorePage.UnlockConditions());
  GD().StorePage.CheckSetUnlock(false);
  GD().PrestigePage.CheckSetUnlock(false);
  EXPECT_TRUE(GD().StorePage.IsUnlock);
  EXPECT_TRUE(GD().PrestigePage.IsUnlock);
}

TEST_F(PageUnlocksTest, BattlePageIsAlwaysOpenAndHasNoNotice) {
  auto& battle = GD().BattlePage;
  battle.Ini();
  EXPECT_TRUE(battle.IsUnlock);
  // Even a forced check sends no unlock effect here, since Ini has already opened the page.
  battle.CheckSetUnlock(true);
  EXPECT_FALSE(battle.GetisShowRedNoti());
  EXPECT_TRUE(rec.unlockEffects.empty());
}

}  // namespace

}  // namespace lanehold
