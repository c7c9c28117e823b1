/*
 * Checks the three power boosters: stacked uses and their return, the time bar, the factors on
 * troops and income, the fast speed, the owned pack, the notice and the unlock. Activating takes a
 * use from the stock, and the booster runs until the stock is full again, so `Time.times` drives
 * nearly every result. `Pass` moves the device clock and runs a booster's timer task by hand,
 * which lets one booster finish while the others stay as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "progression/army/army_pages.hpp"
#include "progression/page_test_fixture.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

using lanehold::kTicksPerMinute;
using lanehold::UiRefresh;
using lanehold::test::PageTest;
using Boosters = GroupPageDatas::BattlePages::PowerBoosterManagers;

// The boosters at their start with uses of 30 minutes, two of them stackable.
class PowerBoosterTest : public PageTest {
 protected:
  PowerBoosterTest() {
    auto& config = GC().BattlePage.PowerBooster;
    config.Time = 30;
    config.Times = 2;
    // The factors differ, so a mix-up between the boosters would show in the results.
    config.BoosterAttackBase = 2;
    config.BoosterHealthBase = 3;
    config.BoosterGoldBase = 4;
    boosters().IsUnlock = true;
    // The configuration is read at the start, so the values above must be set before these calls.
    GD().BattlePage.Ini();
    GD().BattlePage.ReIni();
    for (Boosters::Items* item : {&boosters().Attack, &boosters().Health, &boosters().Gold}) {
      item->SetupTime();
    }
    // Drops the speeds applied during the start, so that tests see just their own.
    rec.speeds.clear();
  }
  static Boosters& boosters() { return GD().BattlePage.PowerBoosterManager; }
  static int SpeedId() { return GD().BattlePage.GameSpeedManager.IdSpeedCurrent; }
  // Minutes pass; the booster's per-second task then runs once.
  void Pass(double minutes, Boosters::Items& item) {
    // The clock jumps without ticks between, so the single call below has to account for the whole
    // time passed.
    rt.device.AdvanceSeconds(minutes * 60);
    item.SetUiTime();
  }
};

TEST_F(PowerBoosterTest, UsesStackAndComeBackOneAfterTheOther) {
  auto& attack = boosters().Attack;
  ASSERT_EQ(attack.Time.times, 2);
  EXPECT_FALSE(attack.GetIsActive());
  EXPECT_FLOAT_EQ(attack.GetValue(), 1.0f);

  attack.SetAtive();
  attack.SetAtive();
  EXPECT_FALSE(attack.CheckIsCanSetActive());
  attack.SetAtive();  // no stored use: nothing happens
  EXPECT_EQ(attack.Time.times, 0);
  EXPECT_TRUE(attack.GetIsActive());
  EXPECT_FLOAT_EQ(attack.GetValue(), 2.0f);
  // Two missing uses of 30 minutes come back in turn, which makes 60 minutes.
  EXPECT_EQ(attack.GetSecondsToFull(), 60 * 60);

  // A little over 30 minutes, so that the first use is certainly due. The next pass ends at 60.1
  // minutes for the same reason.
  Pass(30.1, attack);
  EXPECT_EQ(attack.Time.times, 1);
  EXPECT_TRUE(attack.GetIsActive()) << "one use back, the second still runs";
  EXPECT_TRUE(boosters().IsShowRedNoti);

  Pass(30, attack);
  EXPECT_EQ(attack.Time.times, 2);
  EXPECT_FALSE(attack.GetIsActive());
  EXPECT_FALSE(attack.SetUiTime()) << "the task ends with a full stock";
}

TEST_F(PowerBoosterTest, TheTimeBarShowsTheTimeLeftOverTheMissingUses) {
  auto& gold = boosters().Gold;
  EXPECT_FLOAT_EQ(gold.GetTimeBarFill(), 1.0f) << "a full stock reads as a full bar";
  gold.SetAtive();
  gold.SetAtive();
  EXPECT_FLOAT_EQ(gold.GetTimeBarFill(), 1.0f);
  rt.device.AdvanceSeconds(15 * 60);
  // 45 of the 60 minutes for two missing uses are left: 0.75.
  EXPECT_NEAR(gold.GetTimeBarFill(), 0.75f, 1e-4);
  Pass(15.1, gold);
  ASSERT_EQ(gold.Time.times, 1);
  // 30.1 minutes have passed and one use is back, so 29.9 of the remaining 30 are left. The bar is
  // measured against the missing uses and jumps up when one returns.
  EXPECT_NEAR(gold.GetTimeBarFill(), 29.9f / 30, 1e-4);
  // The tick the last use returns: nothing is missing and the bar reads full, not 0 / 0.
  Pass(30, gold);
  ASSERT_EQ(gold.Time.times, 2);
  EXPECT_FLOAT_EQ(gold.GetTimeBarFill(), 1.0f);
}

TEST_F(PowerBoosterTest, TheThreeFactorsReachTroopsAndIncomeFromOneSource) {
  GD().ArmyPage.Ini();
  GD().ArmyPage.ReIni();
  const auto& troop = *GD().ArmyPage.ArmyTroopsManager.TotalArmyTroops.at(0);
  // Read before activation as the baseline, so the checks below hold for whatever the troop's own
  // values are.
  const float attack = troop.GetAttacks().GetValue(0);
  const float health = troop.GetHealths().GetValue(0);
  EXPECT_FLOAT_EQ(GD().BattlePage.GetIncome(), 1.0f);

  for (Boosters::Items* item : {&boosters().Attack, &boosters().Health, &boosters().Gold}) {
    item->SetAtive();
  }
  EXPECT_FLOAT_EQ(troop.GetAttacks().GetValue(0), attack * 2);
  EXPECT_FLOAT_EQ(troop.GetHealths().GetValue(0), health * 3);
  EXPECT_FLOAT_EQ(GD().BattlePage.GetIncome(), 4.0f);

  // The configuration is read once, at start: the running factors are the boosters' own.
  GC().BattlePage.PowerBooster.BoosterGoldBase = 9;
  EXPECT_FLOAT_EQ(GD().BattlePage.GetIncome(), 4.0f);
  // `Ini` replaces the factor of the running booster, and income follows without a new activation.
  boosters().Gold.Ini(5);
  EXPECT_FLOAT_EQ(GD().BattlePage.GetIncome(), 5.0f);
}

TEST_F(PowerBoosterTest, AllThreeRunningOpenTheFastSpeedUntilOneStops) {
  ASSERT_EQ(SpeedId(), 1);
  boosters().Attack.SetAtive();
  boosters().Health.SetAtive();
  EXPECT_EQ(SpeedId(), 1);
  boosters().Gold.SetAtive();
  EXPECT_TRUE(boosters().CheckIsAllActive());
  EXPECT_EQ(SpeedId(), 2);
  // Each activation applies the fastest allowed speed again, so two entries of 1.0 come before
  // 1.5.
  EXPECT_EQ(rec.speeds, (std::vector<float>{1.0f, 1.0f, 1.5f}));

  // Just the Health task runs, so Health alone gets its use back and stops, which is enough to
  // close the fast speed.
  Pass(30.1, boosters().Health);
  EXPECT_FALSE(boosters().CheckIsAllActive());
  EXPECT_EQ(SpeedId(), 1);
  EXPECT_FLOAT_EQ(rec.speeds.back(), 1.0f);
}

TEST_F(PowerBoosterTest, ThePackKeepsAllActiveWithoutTimersOrNotice) {
  // One use is spent first, to show that the purchase refills the stock.
  boosters().Attack.SetAtive();
  boosters().SetBuy();
  EXPECT_TRUE(boosters().IsOwned);
  for (Boosters::Items* item : {&boosters().Attack, &boosters().Health, &boosters().Gold}) {
    EXPECT_TRUE(item->Time.CheckIsFullTimes());
    // Ownership keeps a booster active although a full stock would otherwise mean it is idle.
    EXPECT_TRUE(item->GetIsActive());
    EXPECT_FALSE(item->SetUiTime()) << "no timer runs";
  }
  EXPECT_TRUE(boosters().CheckIsAllActive());
  EXPECT_EQ(GD().BattlePage.GameSpeedManager.GetIdMaxSpeed(), 2);
  EXPECT_FLOAT_EQ(boosters().Gold.GetValue(), 4.0f);
  EXPECT_GE(rec.CountRefresh(UiRefresh::StorePage), 1);

  boosters().CheckShowRedNoti(false);
  EXPECT_FALSE(boosters().IsShowRedNoti);
  EXPECT_FALSE(boosters().SetAtiveWithVideo(0)) << "nothing left to activate";
  // An unchanged refresh count shows that the second grant returned without acting.
  const int refreshes = static_cast<int>(rec.refreshes.size());
  boosters().SetBuy();  // a second grant changes nothing
  EXPECT_EQ(static_cast<int>(rec.refreshes.size()), refreshes);
}

TEST_F(PowerBoosterTest, TheNoticeFollowsTheInactiveBoosters) {
  boosters().CheckShowRedNoti(false);
  // Full stocks mean that boosters are waiting to be used, which raises the notice.
  EXPECT_TRUE(boosters().IsShowRedNoti);
  for (Boosters::Items* item : {&boosters().Attack, &boosters().Health, &boosters().Gold}) {
    item->SetAtive();
  }
  boosters().CheckShowRedNoti(false);
  EXPECT_FALSE(boosters().IsShowRedNoti);
  // Refilling Gold makes it inactive, so the notice would go up again if the call below passed
  // false.
  boosters().Gold.Time.SetReset();
  boosters().CheckShowRedNoti(true);
  EXPECT_FALSE(boosters().IsShowRedNoti) << "a press lowers it";
}

TEST_F(PowerBoosterTest, TheBoostersOpenAtTheirStageOrByForce) {
  const auto* at = boosters().GetUnlockConditions();
  struct Case {
    int stage;
    int level;
    bool force;
    bool open;
  };
  // One is taken off the configured stage and level. For a condition of stage 1, level 5, progress
  // 0-4 stays closed and 0-5 opens.
  const int stage = static_cast<int>(at->Stage) - 1;
  const int level = static_cast<int>(at->Level) - 1;
  for (const Case c : {Case{stage, level, false, false}, Case{stage, level + 1, false, true},
                       Case{0, 0, true, true}}) {
    // Set back for each case, since an unlock from the case before would hide a failure.
    boosters().IsUnlock = false;
    boosters().IsShowRedNoti = false;
    SetProgress(c.stage, c.level);
    boosters().CheckSetUnlock(c.force);
    EXPECT_EQ(boosters().IsUnlock, c.open) << c.stage << "-" << c.level;
    EXPECT_EQ(boosters().IsShowRedNoti, c.open);
  }
}

}  // namespace

}  // namespace lanehold
