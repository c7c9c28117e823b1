#include <gtest/gtest.h>

#include <string>

#include "lab_test_fixture.hpp"
#include "state/json_fields.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace test {
namespace {

class LabSlotsTest : public LabTest {
 protected:
  static int64_t Remaining(int slot) { return Slot(slot).Time.GetTimeOut(); }
};

TEST_F(LabSlotsTest, NewGameHasFourSlotsWithTheFirstBought) {
  NewOpenLab(120);
  auto& slots = Lab().SlotManager;
  ASSERT_EQ(slots.TotalSlot.size(), 4u);
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(Slot(i).CheckIsUnlock()) << i;
  EXPECT_EQ(Lab().CardManager.TotalCard.size(), 15u);
  EXPECT_EQ(slots.GetIdSlotUnlockNext(), 1);

  // Shipped prices: 100, 250, 500. Too few gems buys nothing.
  Slot(2).SetUnlock(false);
  EXPECT_FALSE(Slot(2).CheckIsUnlock());
  Slot(1).SetUnlock(false);
  EXPECT_TRUE(Slot(1).CheckIsUnlock());
  EXPECT_EQ(GD().Gem.GemValue, 20);
  EXPECT_EQ(slots.GetIdSlotUnlockNext(), 2);
  Slot(1).SetUnlock(false);  // bought already: nothing more is spent
  EXPECT_EQ(GD().Gem.GemValue, 20);
  EXPECT_GE(CountRefresh(UiRefresh::LabPage), 1);
}

TEST_F(LabSlotsTest, ResearchesGoIntoTheLowestEmptyBoughtSlots) {
  NewOpenLab(1000);
  Slot(1).SetUnlock(false);  // 900 left
  auto& slots = Lab().SlotManager;
  Cards& speed = Card(CardLabType::GameSpeed);
  Cards& crit = Card(CardLabType::SwordsmanCritChance);
  slots.SetEqipACard(speed);
  slots.SetEqipACard(crit);
  EXPECT_EQ(Slot(0).IdCard, 0);
  EXPECT_EQ(Slot(1).IdCard, 2);
  EXPECT_EQ(Slot(1).GetCardInSlot(), &crit);
  EXPECT_TRUE(speed.CheckIsActiveResearch());
  EXPECT_EQ(GD().Gem.GemValue, 900 - 200 - 6);
  EXPECT_EQ(Remaining(0), 70 * kTicksPerSecond);

  // No bought empty slot, a card already researching, too few gems: nothing but a redraw.
  const int before = CountRefresh(UiRefresh::LabPage);
  slots.SetEqipACard(Card(CardLabType::HorsemanAvoid));
  EXPECT_FALSE(Card(CardLabType::HorsemanAvoid).CheckIsActiveResearch());
  EXPECT_EQ(GD().Gem.GemValue, 694);
  EXPECT_EQ(CountRefresh(UiRefresh::LabPage), before + 1);
  EXPECT_EQ(slots.GetIdSlotIsEmpty(), -1);
}

TEST_F(LabSlotsTest, ResearchCompletesAtTheTickAfterItsEnd) {
  NewOpenLab(100);
  MCtr::StartSystemTime();
  Cards& card = Card(CardLabType::ArcherDoubleShotChance);
  Lab().SlotManager.SetEqipACard(card);
  rt.driver.RunRealSeconds(60);
  EXPECT_EQ(card.Level.GetLevel(), 0);
  EXPECT_EQ(Slot(0).IdCard, 3);
  rt.driver.RunRealSeconds(12);
  EXPECT_EQ(card.Level.GetLevel(), 1);
  EXPECT_FALSE(card.CheckIsActiveResearch());
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  EXPECT_EQ(GD().Statistical.ResearchCount, 1);
  EXPECT_EQ(questProgress, std::vector<QuestType>{QuestType::ResearchTechnologies});
  EXPECT_TRUE(Lab().GetisShowRedNoti());
  EXPECT_GE(CountRefresh(UiRefresh::TabNotice, 4), 1);
  EXPECT_GE(CountRefresh(UiRefresh::LabSlot, 0), 60);
}

TEST_F(LabSlotsTest, ResearchFinishedWhileTheAppWasClosedCompletesAtStart) {
  NewOpenLab(100);
  MCtr::StartSystemTime();
  Lab().SlotManager.SetEqipACard(Card(CardLabType::HorsemanAvoid));
  ASSERT_EQ(Slot(0).IdCard, 4);
  rt.driver.RunRealSeconds(5);
  const std::string saved = json::ToText(GD());

  // The app closes; two hours pass; the saved game loads into a fresh record, which replaces
  // the one whose slot is still a registered timer owner.
  AdvanceDevice(2 * kTicksPerHour);
  DTCtr::SetGD(
      std::make_unique<ClientDatas::GameDatas>(json::FromText<ClientDatas::GameDatas>(saved)));
  Lab().Ini();
  EXPECT_EQ(Lab().CardManager.GetCard(CardLabType::HorsemanAvoid).Level.GetLevel(), 0);
  MCtr::StartSystemTime();

  const Cards& card = Card(CardLabType::HorsemanAvoid);
  EXPECT_EQ(card.Level.GetLevel(), 1);
  EXPECT_FALSE(card.CheckIsActiveResearch());
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  EXPECT_TRUE(Lab().GetisShowRedNoti());
  EXPECT_EQ(GD().Statistical.ResearchCount, 1);
  rt.driver.RunRealSeconds(3);  // the old record's slot is gone from the tick
  EXPECT_EQ(GD().Statistical.ResearchCount, 1);
}

TEST_F(LabSlotsTest, AFrozenClockDoesNotEndAResearch) {
  NewOpenLab(100);
  MCtr::StartSystemTime();
  Lab().SlotManager.SetEqipACard(Card(CardLabType::HorsemanAvoid));
  FScript::Clock().timeFake = FScript::GetCurrentTime();
  FScript::Clock().isFakeTime = true;
  MCtr::UpdateTasksToList();
  EXPECT_EQ(Slot(0).IdCard, 4);
  FScript::Clock().isFakeTime = false;
  AdvanceDevice(71 * kTicksPerSecond);
  rt.driver.RunRealSeconds(1);
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
}

// Level 30 takes 1885 s: over 31 minutes. The shipped caps end every card before that, so
// the tests raise the cap of the card they research.
constexpr int kLongLevel = 30;

void RaiseCap(CardLabType type) {
  DTCtr::GC().LabPage.GetCard(type)->ValueMax = 100;
}

TEST_F(LabSlotsTest, GemSpeedUpWhileHalfAnHourRemains) {
  NewOpenLab(10);
  RaiseCap(CardLabType::HorsemanAvoid);
  Cards& card = Card(CardLabType::HorsemanAvoid);
  card.Level.Level = kLongLevel;
  GD().Gem.GemValue = 1000;
  Lab().SlotManager.SetEqipACard(card);
  GD().Gem.GemValue = 19;  // the shipped speed-up costs 20
  ASSERT_TRUE(Slot(0).CheckIsCanReduceTimeByGem());
  const int64_t full = Remaining(0);

  Slot(0).SetReduceTime();
  EXPECT_EQ(notices, std::vector<int>{2});
  rt.driver.Step(2);
  EXPECT_LT(full - Remaining(0), kTicksPerSecond);
  EXPECT_EQ(GD().Gem.GemValue, 19);

  GD().Gem.GemValue = 25;
  const int64_t before = Remaining(0);
  Slot(0).SetReduceTime();
  EXPECT_EQ(GD().Gem.GemValue, 5);
  EXPECT_EQ(Remaining(0), before);  // moved by the delay, not at once
  rt.driver.Step(1);
  EXPECT_NEAR(before - Remaining(0), 30 * kTicksPerMinute, kTicksPerSecond);
  EXPECT_TRUE(adRequests.empty());
}

TEST_F(LabSlotsTest, AdvertSpeedUpWhenLessThanHalfAnHourRemains) {
  NewOpenLab(1000);
  MCtr::StartSystemTime();
  Slot(1).SetUnlock(false);
  RaiseCap(CardLabType::HorsemanAvoid);
  Cards& card = Card(CardLabType::HorsemanAvoid);
  card.Level.Level = kLongLevel;
  Lab().SlotManager.SetEqipACard(Card(CardLabType::GameSpeed));
  Lab().SlotManager.SetEqipACard(card);
  ASSERT_EQ(Slot(1).IdCard, 4);

  // With 31 minutes left gems pay; with 29 an advert is asked for.
  EXPECT_TRUE(Slot(1).CheckIsCanReduceTimeByGem());
  AdvanceDevice(Remaining(1) - 29 * kTicksPerMinute);
  EXPECT_FALSE(Slot(1).CheckIsCanReduceTimeByGem());

  const double gems = GD().Gem.GemValue;
  advertAvailable = false;
  Slot(1).SetReduceTime();
  EXPECT_EQ(adRequests, std::vector<int>{4});
  EXPECT_EQ(Lab().SlotManager._idTemp, 0);  // no advert: nothing waits

  advertAvailable = true;
  Slot(1).SetReduceTime();
  EXPECT_EQ(Lab().SlotManager._idTemp, 1);
  EXPECT_EQ(GD().Gem.GemValue, gems);
  Lab().SlotManager.AdHandle(false);
  rt.driver.Step(60);
  EXPECT_NEAR(Remaining(1), 29 * kTicksPerMinute - kTicksPerSecond, kTicksPerSecond / 10);

  // The reward: half a second later the end comes 30 minutes earlier, past now, which
  // completes the research.
  Lab().SlotManager.AdHandle(true);
  rt.driver.Step(15);
  EXPECT_EQ(Slot(1).IdCard, 4);
  EXPECT_GT(Remaining(1), 28 * kTicksPerMinute);
  rt.driver.Step(30);
  EXPECT_TRUE(Slot(1).CheckIsEmptySlot());
  EXPECT_EQ(card.Level.GetLevel(), kLongLevel + 1);
}

TEST_F(LabSlotsTest, SpeedUpOfAnEmptySlotDoesNothing) {
  NewOpenLab(1000);
  Slot(0).SetReduceTime();
  rt.driver.Step(2);
  EXPECT_TRUE(adRequests.empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(GD().Gem.GemValue, 1000);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
