/*
 * Checks when the army page opens and when its red notice moves: a defeat opens the page, stage
 * progress does not, and the notice check stays silent on a locked page. Both tests drive the page
 * through DTCtr and watch the fixture's events.
 */
#include <vector>

#include <gtest/gtest.h>

#include "progression/army/army_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

class ArmyPagesTest : public ArmyFixture {};

TEST_F(ArmyPagesTest, OpensOnTheFirstDefeatWithTheEffectAtTabOne) {
  std::vector<PageTab> effects;
  const Subscription effect =
      events.tabUnlocked.Subscribe([&](PageTab tab) { effects.push_back(tab); });
  auto& page = DTCtr::GD().ArmyPage;
  ASSERT_NE(page.GetUnlockConditions(), nullptr);
  EXPECT_EQ(page.GetUnlockConditions()->Stage, DTCtr::GC().ArmyPage.PassStageToUnlock.Stage);
  // Progress alone never opens it.
  DTCtr::GD().BattlePage.StageManager.StageCurrent = 50;
  page.CheckSetUnlock(false);
  EXPECT_FALSE(page.IsUnlock);

  DTCtr::GD().Statistical.DeafeatCount = 1;
  page.CheckSetUnlock(false);
  EXPECT_TRUE(page.IsUnlock);
  EXPECT_TRUE(page.GetisShowRedNoti());
  // CheckSetUnlock ran twice, so a single element also proves that the refused call sent no
  // effect.
  EXPECT_EQ(effects, std::vector<PageTab>{PageTab::Army});
  page.CheckShowRedNoti(true);
  EXPECT_FALSE(page.GetisShowRedNoti());
}

TEST_F(ArmyPagesTest, NoticeCheckDoesNothingWhileLocked) {
  int redraws = 0;
  // The comparison adds 0 or 1, so refreshes other than TabNotice are not counted.
  const Subscription refresh = events.refresh.Subscribe(
      [&](UiRefresh what, int) { redraws += what == UiRefresh::TabNotice; });
  auto& page = DTCtr::GD().ArmyPage;
  page.CheckShowRedNoti(true);
  EXPECT_EQ(redraws, 0);
  page.CheckSetUnlock(true);
  EXPECT_GT(redraws, 0);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
