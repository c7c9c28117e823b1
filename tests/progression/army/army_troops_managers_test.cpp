#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/army/army_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

class ArmyTroopsManagersTest : public ArmyFixture {};

TEST_F(ArmyTroopsManagersTest, NewGameServesOneCommonSwordmanInSlotZero) {
  StartNewGame();
  ASSERT_EQ(troops().TotalArmyTroops.size(), 1u);
  const auto& first = *troops().TotalArmyTroops[0];
  EXPECT_EQ(first.Type, ArmyTroopsType::Swordman);
  EXPECT_EQ(first.Rarity, ArmyTroopsRarity::Common);
  EXPECT_EQ(first.Level.Level, 0);
  EXPECT_TRUE(first.GetIsActive());
  ASSERT_EQ(slots().TotalSlots.size(), 11u);
  EXPECT_EQ(slots().TotalSlots[0].ArmyTroopsOnSlot.IdArmyTroops, 0);
  // The shipped configuration has one free leading slot; slot 1 is the next on sale.
  EXPECT_EQ(slots().GetCountSlotIsUnlock(), 1);
  EXPECT_TRUE(slots().TotalSlots[1].IsBuyNext);
  EXPECT_EQ(liveUnits, 1);
}

TEST_F(ArmyTroopsManagersTest, CostAtSummonFollowsTheSummonCount) {
  struct Case {
    int64_t count;
    double cost;
    double sellPrice;
  };
  for (const Case& c : {Case{0, 100, 33}, Case{7, 250, 83}, Case{5, 210, 70}}) {
    troops().SummonManager.Count = c.count;
    const auto* troop = troops().SetCreateAArmyTroops(ArmyTroopsType::Mage, ArmyTroopsRarity::Epic);
    EXPECT_EQ(troop->CostAtSummon, c.cost) << "count " << c.count;
    EXPECT_EQ(troop->GetSellPrice(), c.sellPrice) << "count " << c.count;
    EXPECT_TRUE(troop->IsNew);
  }
}

TEST_F(ArmyTroopsManagersTest, SoldTroopLeavesANullEntryWhoseIdIsReused) {
  StartNewGame();
  OwnTroops(4);
  troops().TotalArmyTroops[2]->SetSell();
  ASSERT_EQ(troops().TotalArmyTroops.size(), 4u);
  EXPECT_EQ(troops().TotalArmyTroops[2], nullptr);
  EXPECT_NE(troops().TotalArmyTroops[3], nullptr);
  EXPECT_EQ(troops().TotalArmyTroops[3]->Id, 3);
  EXPECT_EQ(goldsOnScreen, std::vector<double>{33});

  const auto* next =
      troops().SetCreateAArmyTroops(ArmyTroopsType::Horseman, ArmyTroopsRarity::Common);
  EXPECT_EQ(next->Id, 2);
  EXPECT_EQ(troops().TotalArmyTroops[2].get(), next);
}

TEST_F(ArmyTroopsManagersTest, SellingRules) {
  StartNewGame();
  // The only troop cannot go.
  EXPECT_FALSE(troops().CheckIsCanSellArmyTroops(0, true));
  troops().TotalArmyTroops[0]->SetSell();
  EXPECT_NE(troops().TotalArmyTroops[0], nullptr);
  EXPECT_TRUE(goldsOnScreen.empty());

  // Several troops but one filled slot: the serving one stays, the others may go.
  OwnTroops(3);
  EXPECT_FALSE(troops().CheckIsCanSellArmyTroops(0, true));
  EXPECT_TRUE(troops().CheckIsCanSellArmyTroops(1, true));
  EXPECT_EQ(notices, (std::vector<int>{9, 10}));

  // With two filled slots the serving troop may go too, and leaves its slot.
  slots().SetUnlockSlot(1, true);
  slots().SetEquipArmyTroopsToSlot(1, 1);
  ASSERT_TRUE(troops().CheckIsCanSellArmyTroops(0, false));
  troops().SetSellArmyTroops(0);
  EXPECT_EQ(troops().TotalArmyTroops[0], nullptr);
  EXPECT_EQ(slots().TotalSlots[0].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_EQ(liveUnits, 1);
  // An id that names nothing cannot be sold.
  EXPECT_FALSE(troops().CheckIsCanSellArmyTroops(0, false));
  EXPECT_FALSE(troops().CheckIsCanSellArmyTroops(99, false));
}

TEST_F(ArmyTroopsManagersTest, SelectButtonOfAServingTroop) {
  StartNewGame();
  OwnTroops(2);
  // One filled slot: the press only cancels the selection.
  slots().SetIsCanChange(1, false);
  troops().TotalArmyTroops[0]->SetUnChecked();
  EXPECT_EQ(slots().GetIdTemp(), -1);
  EXPECT_TRUE(troops().TotalArmyTroops[0]->GetIsActive());

  // Two filled slots: the troop leaves its slot and is still owned.
  slots().SetUnlockSlot(1, true);
  slots().SetEquipArmyTroopsToSlot(1, 1);
  troops().TotalArmyTroops[0]->SetUnChecked();
  EXPECT_FALSE(troops().TotalArmyTroops[0]->GetIsActive());
  EXPECT_EQ(slots().TotalSlots[0].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_NE(troops().TotalArmyTroops[0], nullptr);

  // A troop not serving is selected, and the open slots accept it.
  troops().TotalArmyTroops[0]->SetUnChecked();
  EXPECT_EQ(slots().GetIdTemp(), 0);
  EXPECT_TRUE(slots().TotalSlots[0].GetIsCanChange());
  EXPECT_FALSE(slots().TotalSlots[2].GetIsCanChange());
}

TEST_F(ArmyTroopsManagersTest, PrestigeResetLeavesOneFreshSwordman) {
  StartNewGame();
  OwnTroops(3);
  slots().SetUnlockSlot(1, true);
  slots().SetEquipArmyTroopsToSlot(1, 2);
  troops().TotalArmyTroops[0]->Level.Level = 12;
  troops().SummonManager.Count = 7;

  troops().SetResetAllTroops();
  ASSERT_EQ(troops().TotalArmyTroops.size(), 1u);
  const auto& fresh = *troops().TotalArmyTroops[0];
  EXPECT_EQ(fresh.Type, ArmyTroopsType::Swordman);
  EXPECT_EQ(fresh.Level.Level, 0);
  EXPECT_EQ(fresh.CostAtSummon, 250);
  EXPECT_EQ(slots().TotalSlots[0].ArmyTroopsOnSlot.IdArmyTroops, 0);
  EXPECT_EQ(slots().TotalSlots[1].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_TRUE(slots().TotalSlots[1].IsUnlock);
  EXPECT_EQ(troops().SummonManager.Count, 7);
  EXPECT_EQ(liveUnits, 1);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
