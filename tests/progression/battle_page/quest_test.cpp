/*
 * Exercises the battle page's quest list and its gem chest bar, together with the timed period
 * that renews them. The unlock draws a list and starts the period. Progress then reaches quests by
 * kind, and a claim pays the quest and moves the bar, which pays a filled milestone in the same
 * call. When the period runs out the box draws a new list; an advert can do so earlier without
 * moving the deadline. The tests plant points and indexes straight into the shared page state, and
 * what is planted in the list or bar before the unlock does not outlast it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/recording_rewarded_adverts.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/page_test_fixture.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

using lanehold::kTicksPerHour;
using lanehold::UiRefresh;
using lanehold::test::PageTest;
using Quests = GroupPageDatas::BattlePages::QuestManagers;
using Quest = Quests::BoxQuestManagers::Items;

// A new game with its pages loaded; the quests' configuration pays 10, 20, 30 and 50 gems
// at its milestones of three claims each.
class QuestTest : public PageTest {
 protected:
  // The configuration is changed before Ini and ReIni run, so the pages start with these
  // milestones: four of three claims, a bar of 12 claims. Payouts land in paid in the order they
  // are announced, so a milestone's gems show up right behind those of the claim that filled it.
  QuestTest() {
    auto& config = GC().BattlePage.Quest;
    config.MaxPoint = 3;
    config.Gems = {10, 20, 30, 50};
    GD().Ini();
    GD().ReIni();
    listen.push_back(events.gemPaidOut.Subscribe([this](double gems) { paid.push_back(gems); }));
  }
  static Quests& quests() { return GD().BattlePage.QuestManager; }
  static Quests::BoxGemManagers& box() { return quests().BoxGem; }

  // Empty slots are skipped, so a result of five types also proves that all five slots hold a
  // quest.
  static std::vector<QuestType> ListTypes() {
    std::vector<QuestType> types;
    for (int i = 0; i < Quests::BoxQuestManagers::kQuestCount; ++i) {
      const Quest* quest = quests().BoxQuest.GetQuest(i);
      if (quest) types.push_back(quest->GetQuestType());
    }
    return types;
  }
  // The configuration quest of a kind and target.
  static int IndexOf(const std::string& name, int times) {
    const auto& all = GC().BattlePage.Quest.TotalQuests;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].QuestName == name && all[i].Times == times) return static_cast<int>(i);
    }
    // The helper returns a value, so it cannot use an ASSERT macro. It records the failure and
    // hands back index 0, which keeps the caller running.
    ADD_FAILURE() << name << " " << times << " is not configured";
    return 0;
  }
  // Quest 0 replaced by a configuration quest, with its progress.
  static Quest& SetQuest0(int idQuestOrigin, int point) {
    // Assigning the slot destroys the quest it held, so a reference returned by an earlier call
    // must not be used after the next one. The list needs a slot 0 already, or at() throws.
    auto& slot = quests().BoxQuest.TotalQuest.at(0);
    slot = std::make_unique<Quest>(idQuestOrigin, 0);
    slot->Point = point;
    return *slot;
  }
  // Claims quest 0 as a finished quest of 5 gems.
  void ClaimAFinishedQuest() {
    // A fresh quest at 3 of 3 points each time, so the claimed mark of the previous one cannot
    // block this claim.
    Quest& quest = SetQuest0(IndexOf("UpgradeWall", 3), 3);
    ASSERT_TRUE(quest.IsCanClaim());
    quest.SetClaim();
  }
  static int SumOfPoints() {
    int sum = 0;
    for (const auto& quest : quests().BoxQuest.TotalQuest) sum += quest ? quest->Point : 0;
    return sum;
  }
  // Marks the present list: five quests at one point sum to 5, and a newly drawn list sums to 0.
  // It reads the slots without a null check, so the list must have been drawn first.
  static void GiveEveryQuestAPoint() {
    for (const auto& quest : quests().BoxQuest.TotalQuest) quest->Point = 1;
  }

  std::vector<double> paid;
};

TEST_F(QuestTest, TheUnlockDrawsTheFirstListAndStartsThePeriod) {
  quests().CheckSetUnlock(false);
  EXPECT_FALSE(quests().IsUnlock) << "a new game is below the quests' stage";
  EXPECT_EQ(quests().BoxQuest.GetQuest(0), nullptr);

  // A nonzero index is planted so that the 0 expected below proves a reset and not just an
  // untouched default.
  box().PointIndex = 2;
  quests().CheckSetUnlock(true);
  EXPECT_TRUE(quests().IsUnlock);
  EXPECT_TRUE(quests().IsShowRedNoti);
  EXPECT_EQ(ListTypes().size(), 5u);
  EXPECT_EQ(box().PointIndex, 0) << "the bar starts empty";
  // A full period is 3 * 3600 = 10800 seconds; the later tests advance the device clock against
  // this length.
  EXPECT_EQ(box().GetSecondsLeft(), 3 * 3600);
  EXPECT_GE(rec.CountRefresh(UiRefresh::BattleLeftButtons), 1);
}

// Each draw takes five different kinds of the player's candidates; across many draws every
// candidate turns up and nothing else does.
TEST_F(QuestTest, AListHoldsFiveDifferentKindsTheCandidatesAllow) {
  struct Case {
    const char* what;
    bool withArcherLabAndArrowTower;
    std::set<QuestType> allowed;
  };
  const std::set<QuestType> base = {QuestType::DestroyEnemies,     QuestType::UpgradeAttack,
                                    QuestType::UpgradeHealth,      QuestType::UpgradeRegeneration,
                                    QuestType::UpgradeAttackSpeed, QuestType::UpgradeSwordsman};
  std::set<QuestType> more = base;
  more.insert(
      {QuestType::UpgradeArcher, QuestType::ResearchTechnologies, QuestType::UpgradeArrowTower});
  const std::vector<Case> cases = {
      {"only swordmen, no lab, no tower", false, base},
      {"an archer, the lab and the arrow tower", true, more},
  };
  // The cases share one game and run in order. The second adds the archer, the lab and the tower
  // to what the first left, so the smaller set has to come first.
  quests().CheckSetUnlock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.withArcherLabAndArrowTower) {
      ASSERT_NE(GD().ArmyPage.ArmyTroopsManager.SetCreateAArmyTroops(ArmyTroopsType::Archer,
                                                                     ArmyTroopsRarity::Rare),
                nullptr);
      GD().LabPage.IsUnlock = true;
      ASSERT_TRUE(
          GD().ArmyPage.ArmyWallManager.GetArmyWall(ArmyWallType::ArrowTower)->SetUnlock(true));
    }
    std::set<QuestType> seen;
    // If kinds are drawn evenly, five of nine leave a given kind out with a chance of 4/9, and 60
    // draws in a row do so practically never. Far fewer draws could make the comparison with the
    // allowed set fail by chance.
    for (int draw = 0; draw < 60; ++draw) {
      quests().BoxQuest.SetCreateNewListQuest();
      const std::vector<QuestType> types = ListTypes();
      ASSERT_EQ(types.size(), 5u);
      EXPECT_EQ(std::set<QuestType>(types.begin(), types.end()).size(), 5u) << "draw " << draw;
      seen.insert(types.begin(), types.end());
    }
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(QuestTest, ProgressStopsAtTheTargetAndCountsOnlyItsKindWhileOpen) {
  Quest& attack = SetQuest0(IndexOf("UpgradeAttack", 10), 8);
  quests().BoxQuest.SetDoTack(QuestType::UpgradeAttack, 1);
  EXPECT_EQ(attack.Point, 8) << "locked quests count nothing";

  quests().CheckSetUnlock(true);
  // The unlock drew a new list and destroyed the quest behind attack, so quest 0 has to be planted
  // again.
  Quest& quest = SetQuest0(IndexOf("UpgradeAttack", 10), 8);
  // Ten steps from 8 would reach 18; the count has to stop at the target of 10.
  for (int level = 0; level < 10; ++level) {
    quests().BoxQuest.SetDoTack(QuestType::UpgradeAttack, 1);
  }
  quests().BoxQuest.SetDoTack(QuestType::UpgradeWall, 1);
  EXPECT_EQ(quest.GetStringProces(), "10/10");
  EXPECT_TRUE(quest.IsCanClaim());
  EXPECT_TRUE(quests().BoxQuest.CheckTackComplete());

  // The unlock raised the notice already, so it is lowered by hand to show that the claimable
  // quest raises it again.
  quests().IsShowRedNoti = false;
  quests().CheckShowRedNoti(false);
  EXPECT_TRUE(quests().IsShowRedNoti) << "a claimable quest raises the notice";
  quests().CheckShowRedNoti(true);
  EXPECT_FALSE(quests().IsShowRedNoti) << "a press lowers it";
}

TEST_F(QuestTest, ClaimsPayOnceAndTheChestPaysEachMilestoneInTheClaimsCall) {
  quests().CheckSetUnlock(true);
  Quest& unfinished = SetQuest0(IndexOf("UpgradeWall", 3), 2);
  unfinished.SetClaim();
  EXPECT_TRUE(paid.empty()) << "an unfinished quest pays nothing";
  EXPECT_EQ(box().PointCurrent, 0);

  Quest& quest = SetQuest0(IndexOf("UpgradeWall", 3), 3);
  quest.SetClaim();
  quest.SetClaim();
  EXPECT_TRUE(quest.IsClaim);
  EXPECT_EQ(paid, std::vector<double>{10}) << "the second claim does nothing";
  EXPECT_EQ(box().PointCurrent, 1);

  // One claim is already on the bar. These two pay 10 each and the second brings it to 3 of 3, so
  // the milestone's 10 gems follow as a third entry, the index moves to 1 and the points return to
  // 0.
  paid.clear();
  ClaimAFinishedQuest();
  ClaimAFinishedQuest();
  EXPECT_EQ(paid, (std::vector<double>{10, 10, 10})) << "the third claim fills milestone 1";
  EXPECT_EQ(box().PointIndex, 1);
  EXPECT_EQ(box().PointCurrent, 0);
  // With the index at 1, a milestone already paid reads 1, the one being filled reads 0 and one
  // further ahead reads 2.
  EXPECT_EQ(box().GetPointStattus(0), 1);
  EXPECT_EQ(box().GetPointStattus(1), 0);
  EXPECT_EQ(box().GetPointStattus(2), 2);

  // Nine claims fill the other three milestones: three tens and then 20, 30 and 50 in turn. With
  // the three entries from before that makes 15 payouts.
  for (int claim = 0; claim < 9; ++claim) ClaimAFinishedQuest();
  EXPECT_EQ(paid,
            (std::vector<double>{10, 10, 10, 10, 10, 10, 20, 10, 10, 10, 30, 10, 10, 10, 50}));
  EXPECT_TRUE(box().CheckIsEnd());
  EXPECT_FLOAT_EQ(box().GetValue(), 1.0f) << "the bar stays full after the last milestone";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box().GetPointStattus(i), 1);

  paid.clear();
  ClaimAFinishedQuest();
  EXPECT_EQ(paid, std::vector<double>{10}) << "the quest pays, the full bar adds nothing";
  // At the end the points stay at 3 instead of returning to 0, which is what keeps the bar's value
  // at 3 / 3.
  EXPECT_EQ(box().PointCurrent, 3);
}

// What the next start finds once the period ended while the app was closed: a new list, and
// the chest bar kept unless it had reached its end.
TEST_F(QuestTest, APeriodEndedWhileClosedGivesANewListAtTheNextStart) {
  struct Case {
    const char* what;
    int pointIndex;
    int pointCurrent;
    int expectIndex;
    int expectCurrent;
  };
  const std::vector<Case> cases = {
      {"half full", 2, 1, 2, 1},
      {"at its end", 4, 3, 0, 0},
  };
  quests().CheckSetUnlock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveEveryQuestAPoint();
    box().PointIndex = c.pointIndex;
    box().PointCurrent = c.pointCurrent;
    // Cleared so that the true expected below shows the new period giving the advert back.
    box().IsCanResetWhithVideo = false;
    // Five hours pass in a period of three. The two extra hours are not taken off the next period,
    // which has its full three hours left.
    rt.device.AdvanceSeconds(5.0 * 3600);
    // What the clock's start asks of the box.
    box().SetupTime();
    box().SetUpdateTime();
    EXPECT_EQ(SumOfPoints(), 0) << "a new list";
    EXPECT_EQ(ListTypes().size(), 5u);
    EXPECT_EQ(box().PointIndex, c.expectIndex);
    EXPECT_EQ(box().PointCurrent, c.expectCurrent);
    EXPECT_TRUE(box().IsCanResetWhithVideo);
    EXPECT_EQ(box().GetSecondsLeft(), 3 * 3600) << "the next period runs from now";
  }
}

TEST_F(QuestTest, AFrozenClockKeepsTheListUntilTheRealDeadline) {
  quests().CheckSetUnlock(true);
  GiveEveryQuestAPoint();
  rt.device.AdvanceSeconds(3600);
  // The fake time is read while the clock still runs, so it freezes at the present moment, one
  // hour into the period.
  FScript::Clock().timeFake = FScript::GetCurrentTime();
  FScript::Clock().isFakeTime = true;
  ASSERT_FALSE(box().Time.CheckRunTime()) << "a frozen clock reads the countdown as stopped";
  box().SetUpdateTime();
  EXPECT_TRUE(box().SetUiTime());
  EXPECT_EQ(SumOfPoints(), 5) << "the list and its progress stay";

  FScript::Clock().isFakeTime = false;
  // One hour ran before the freeze, so two hours and a second more end one second past the
  // three-hour deadline.
  rt.device.AdvanceSeconds(2.0 * 3600 + 1);
  EXPECT_TRUE(box().SetUiTime()) << "the period really ended: the next one runs";
  EXPECT_EQ(SumOfPoints(), 0);
}

TEST_F(QuestTest, TheAdvertReplacesTheListOncePerPeriodWithoutRestartingIt) {
  test::RecordingRewardedAdverts adverts;
  EXPECT_FALSE(box().SetResetWithVideo()) << "locked quests offer no advert";
  quests().CheckSetUnlock(true);
  GiveEveryQuestAPoint();
  rt.device.AdvanceSeconds(3600);
  // Noted an hour into the period: a redraw that restarted the countdown would move the deadline
  // an hour on and fail the comparison below.
  const int64_t deadline = box().Time.timeTick;

  adverts.available = false;
  EXPECT_FALSE(box().SetResetWithVideo());
  // No request is open, so even a reported reward must not redraw the list. The second that
  // follows gives a delayed redraw time to show up.
  box().AdHandle(true);
  rt.driver.RunRealSeconds(1);
  EXPECT_EQ(SumOfPoints(), 5) << "an advert that could not show changes nothing";

  adverts.available = true;
  ASSERT_TRUE(box().SetResetWithVideo());
  EXPECT_FALSE(box().SetResetWithVideo()) << "one request at a time";
  EXPECT_EQ(adverts.kinds.back(), RewardedAdverts::kQuestGemBox);
  box().AdHandle(true);
  // The reward uses up the advert at once, while the list changes only after a delay; hence the
  // second of running time before the sum is read.
  EXPECT_FALSE(box().IsCanResetWhithVideo);
  rt.driver.RunRealSeconds(1);
  EXPECT_EQ(SumOfPoints(), 0) << "a new list after the delay";
  EXPECT_EQ(box().Time.timeTick, deadline) << "the period goes on";
  EXPECT_FALSE(box().SetResetWithVideo()) << "used up for this period";

  rt.device.AdvanceSeconds(2.0 * 3600);
  box().SetUiTime();
  EXPECT_TRUE(box().IsCanResetWhithVideo) << "the next period offers it again";
  ASSERT_TRUE(box().SetResetWithVideo());
  box().AdHandle(false);
  EXPECT_TRUE(box().IsCanResetWhithVideo) << "an advert without reward keeps it";
}

TEST_F(QuestTest, AStoredListThatNoLongerFitsIsRepaired) {
  struct Case {
    const char* what;
    int idQuestOrigin;
    int point;
    int expectId;
    int expectPoint;
  };
  const int wall = IndexOf("UpgradeWall", 3);
  // A bad index falls back to configuration quest 0, and progress is then held between 0 and the
  // target. The 5 points survive the fallback because they are within that quest's target.
  const std::vector<Case> cases = {
      {"index past the list", 999, 0, 0, 0},
      {"negative index", -3, 5, 0, 5},
      {"progress past the target", wall, 50, wall, 3},
      {"negative progress", wall, -2, wall, 0},
  };
  // Set directly instead of through CheckSetUnlock, which would draw a list itself; here ReIni has
  // to do the repair.
  quests().IsUnlock = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Quest quest(c.idQuestOrigin, 0);
    quest.Point = c.point;
    quest.ReIni();
    EXPECT_EQ(quest.IdQuestOrigin, c.expectId);
    EXPECT_EQ(quest.Point, c.expectPoint);
    EXPECT_NE(quest.GetItemBase(), nullptr);
  }

  // A list of the wrong length or with holes is drawn anew; a damaged chest bar comes back
  // into range.
  auto& list = quests().BoxQuest.TotalQuest;
  list.clear();
  list.push_back(std::make_unique<Quest>(wall, 0));
  list.push_back(nullptr);
  // Index 9 comes back as 4, one past the last of the four milestones, which is the end of the
  // bar.
  box().PointIndex = 9;
  box().PointCurrent = -4;
  quests().ReIni();
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(ListTypes().size(), 5u);
  EXPECT_EQ(box().PointIndex, 4);
  EXPECT_TRUE(box().CheckIsEnd());
}

}  // namespace

}  // namespace lanehold
