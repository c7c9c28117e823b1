/*
 * Plays quests through a whole started game: progress from a real purchase, the gems of a claim,
 * and the replacement of the list by an advert or by the end of its period. The fixture loads the
 * pages and opens the quests before it starts the clock, and RunReal then lets adverts and timed
 * tasks finish. A new list is recognised by its points: every quest is first given one, so a sum
 * of zero afterwards means the quests were replaced.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using Quests = GroupPageDatas::BattlePages::QuestManagers;
using Quest = Quests::BoxQuestManagers::Items;

Quests& TheQuests() {
  return DTCtr::GD().BattlePage.QuestManager;
}

int SumOfPoints() {
  int sum = 0;
  for (const auto& quest : TheQuests().BoxQuest.TotalQuest) sum += quest ? quest->Point : 0;
  return sum;
}

void GiveEveryQuestAPoint() {
  for (const auto& quest : TheQuests().BoxQuest.TotalQuest) quest->Point = 1;
}

// A started game with its adverts up, its pages loaded, the quests open and the clock running.
class QuestGameTest : public test::PopupFixture {
 protected:
  QuestGameTest() {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    MCtr::SetPlayGame(true);
    DTCtr::GD().Ini();
    DTCtr::GD().ReIni();
    TheQuests().CheckSetUnlock(true);
    MCtr::StartSystemTime();
  }
};

TEST_F(QuestGameTest, TenAttackLevelsBoughtFinishTheQuestAndItsClaimPaysGems) {
  const auto& all = DTCtr::GC().BattlePage.Quest.TotalQuests;
  int attack10 = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].QuestName == "UpgradeAttack" && all[i].Times == 10) attack10 = static_cast<int>(i);
  }
  ASSERT_GE(attack10, 0);
  auto& slot = TheQuests().BoxQuest.TotalQuest.at(0);
  slot = std::make_unique<Quest>(attack10, 0);
  // Ten levels on top of 8 would make 18, yet the text must read 10/10: the progress shown stops
  // at the quest's target.
  slot->Point = 8;

  auto& upgrades = DTCtr::GD().BattlePage.UpgradeManager;
  upgrades.UpgradeX = 10;
  upgrades.SetXQuantity();
  DTCtr::GD().Gold.SetGold(1e12);
  upgrades.Attack.SetUpgrade();
  EXPECT_EQ(slot->GetStringProces(), "10/10");
  EXPECT_TRUE(TheQuests().IsShowRedNoti);

  const double gems = DTCtr::GD().Gem.GetValueGem();
  slot->SetClaim();
  RunReal(5);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GetValueGem(), gems + slot->GetGem());
}

TEST_F(QuestGameTest, TheAdvertAndThePeriodsEndReplaceTheListButAFrozenClockDoesNot) {
  GiveEveryQuestAPoint();
  // The advert may replace the list but must not move the end of the period, so the deadline is
  // kept for comparison.
  const int64_t deadline = TheQuests().BoxGem.Time.timeTick;
  ASSERT_TRUE(TheQuests().BoxGem.SetResetWithVideo());
  RunReal(10);
  EXPECT_EQ(SumOfPoints(), 0) << "the advert drew a new list";
  EXPECT_EQ(TheQuests().BoxGem.Time.timeTick, deadline);
  EXPECT_FALSE(TheQuests().BoxGem.IsCanResetWhithVideo);

  // While the clock is frozen, the tick and every task collection keep the list.
  GiveEveryQuestAPoint();
  // The fake time is set to the present before it is switched on, so the clock stops without a
  // jump.
  FScript::Clock().timeFake = FScript::GetCurrentTime();
  FScript::Clock().isFakeTime = true;
  MCtr::UpdateTasksToList();
  RunReal(2);
  // Five quests still hold their one point each.
  EXPECT_EQ(SumOfPoints(), 5);

  // Once the clock runs again, the period's task ends it.
  FScript::Clock().isFakeTime = false;
  TheQuests().BoxGem.Time.timeTick = FScript::GetCurrentTime();
  RunReal(2);
  EXPECT_EQ(SumOfPoints(), 0);
  EXPECT_TRUE(TheQuests().BoxGem.IsCanResetWhithVideo);
  // A new period of three hours has begun; 5 of its 10800 seconds are allowed for the time that
  // has run since.
  EXPECT_GT(TheQuests().BoxGem.GetSecondsLeft(), 3 * 3600 - 5);
}

}  // namespace

}  // namespace lanehold
