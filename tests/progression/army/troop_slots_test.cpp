/*
 * Checks which troop serves in which slot: binding at load, repair of damaged saves, slot
 * purchases, placing and the selection for a change. `LoadSaved` writes a troop list and an
 * assignment by hand and then runs the page's start, while the other tests begin with a new game.
 * The results are compared across views that must agree: the ids in the slots, the troops' active
 * flags, and the units counted by the fixture.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/army/army_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

class TroopSlotsTest : public ArmyFixture {
 protected:
  // A saved collection [Swordman, Archer, sold, Mage] with the given slot assignment; the
  // first `open` slots are unlocked.
  void LoadSaved(const std::vector<int>& assignment, int open = 4) {
    auto& list = troops().TotalArmyTroops;
    list.clear();
    const ArmyTroopsType types[] = {ArmyTroopsType::Swordman, ArmyTroopsType::Archer,
                                    ArmyTroopsType::None, ArmyTroopsType::Mage};
    for (int i = 0; i < 4; ++i) {
      // A sold troop leaves a null entry, so that the ids of later troops still equal their list
      // positions: the Mage stays at 3.
      if (i == 2) {
        list.push_back(nullptr);
        continue;
      }
      auto t = std::make_unique<Troops::ArmyTroops>();
      t->Id = i;
      t->Type = types[i];
      list.push_back(std::move(t));
    }
    slots().TotalSlots.clear();
    for (size_t i = 0; i < assignment.size(); ++i) {
      Troops::SlotManagers::ItemSlots slot;
      // With `open` at 0 even slot 0 is saved as locked, which the repair test relies on.
      slot.IsUnlock = static_cast<int>(i) < open;
      slot.ArmyTroopsOnSlot.IdArmyTroops = assignment[i];
      slots().TotalSlots.push_back(slot);
    }
    // Troops and slots are filled in before these calls, because binding and repair work on what
    // they find there.
    DTCtr::GD().ArmyPage.Ini();
    DTCtr::GD().ArmyPage.ReIni();
    slots().Ini();
  }
  std::vector<int> Assignment() {
    std::vector<int> ids;
    for (const auto& slot : slots().TotalSlots) ids.push_back(slot.ArmyTroopsOnSlot.IdArmyTroops);
    return ids;
  }
};

TEST_F(TroopSlotsTest, SavedSlotsBindTheirTroops) {
  LoadSaved({1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1});
  EXPECT_EQ(Assignment(), (std::vector<int>{1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(troops().TotalArmyTroops[1]->GetIsActive());
  EXPECT_TRUE(troops().TotalArmyTroops[3]->GetIsActive());
  EXPECT_FALSE(troops().TotalArmyTroops[0]->GetIsActive());
  // Units are created in slot order, and the empty slot between the two creates none.
  EXPECT_EQ(createdFor, (std::vector<int>{1, 3}));
  // Slots 0 to 3 are open, so slot 4 is the first locked one and is offered next.
  EXPECT_TRUE(slots().TotalSlots[4].IsBuyNext);
}

TEST_F(TroopSlotsTest, SavedSlotNamingASoldTroopResetsTheAssignment) {
  // Slot 1 names id 2, the sold entry. That drops the whole assignment, including the valid troops
  // 1 and 3.
  LoadSaved({1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1});
  // The first owned troop serves alone; nothing else is marked serving or has a unit.
  EXPECT_EQ(Assignment(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(troops().TotalArmyTroops[0]->GetIsActive());
  EXPECT_FALSE(troops().TotalArmyTroops[1]->GetIsActive());
  EXPECT_FALSE(troops().TotalArmyTroops[3]->GetIsActive());
  // No unit may remain for the troops that lost their slots in the reset.
  EXPECT_EQ(liveUnits, 1);
}

// Bad saves load into a playable army: 11 slots, every filled slot names an owned troop in an
// open slot, at least one troop serves, and the repair is logged.
TEST_F(TroopSlotsTest, DamagedSavesAreRepairedAndLogged) {
  struct Case {
    const char* what;
    std::vector<int> assignment;
    int open;
    std::vector<int> expected;
    const char* logged;
  };
  // The repairs differ in reach. An id that is not owned resets the whole assignment, while a
  // duplicate, a troop in a locked slot or a surplus slot loses just that entry: {1, 1} becomes
  // {1, -1}. If nobody serves after that, troop 0 goes into slot 0, which is opened if it was
  // locked.
  const std::vector<Case> cases = {
      {"id out of range",
       {0, 40, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       4,
       {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "not owned"},
      {"too few slots", {3, 1}, 4, {3, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, "2 troop slots"},
      {"too many slots",
       {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, 0},
       4,
       {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "13 troop slots"},
      {"troop in a locked slot",
       {1, -1, -1, -1, -1, -1, 3, -1, -1, -1, -1},
       4,
       {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "although locked"},
      {"troop in two slots",
       {1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       4,
       {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "twice"},
      {"no troop serving",
       {-5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       4,
       {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "no troop in a slot"},
      {"free slot saved locked",
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       0,
       {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "no troop in a slot"},
  };
  for (const Case& c : cases) {
    // The fixture lives through the whole loop, so the counter is set back for each case.
    liveUnits = 0;
    // Capture has to begin before the load, since the repairs write their messages during it.
    testing::internal::CaptureStderr();
    LoadSaved(c.assignment, c.open);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Assignment(), c.expected) << c.what;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    EXPECT_TRUE(slots().TotalSlots[0].IsUnlock) << c.what;
    int serving = 0;
    // The null test skips the sold entry before its flag is read.
    for (const auto& t : troops().TotalArmyTroops) serving += t && t->GetIsActive() ? 1 : 0;
    EXPECT_EQ(serving, slots().GetCountSlotIsNotEmpty()) << c.what;
    EXPECT_EQ(liveUnits, serving) << c.what;
  }
}

TEST_F(TroopSlotsTest, SlotPurchaseWithGems) {
  StartNewGame();
  auto& gem = DTCtr::GD().Gem;
  auto& slot1 = slots().TotalSlots[1];
  ASSERT_EQ(slot1.GetUnlockPrice(), 30);
  // One gem short of the price of 30: the purchase is refused and no gems are taken.
  gem.GemValue = 29;
  EXPECT_FALSE(slot1.SetUnlock(false));
  EXPECT_FALSE(slot1.IsUnlock);
  EXPECT_EQ(gem.GemValue, 29);

  gem.GemValue = 45;
  EXPECT_TRUE(slot1.SetUnlock(false));
  EXPECT_TRUE(slot1.IsUnlock);
  // 45 - 30 = 15.
  EXPECT_EQ(gem.GemValue, 15);
  EXPECT_FALSE(slot1.IsBuyNext);
  EXPECT_TRUE(slots().TotalSlots[2].IsBuyNext);
  // Buying again changes nothing.
  EXPECT_FALSE(slot1.SetUnlock(false));
  EXPECT_EQ(gem.GemValue, 15);

  // A pack slot (price 0) opens only with force, and for free.
  EXPECT_EQ(slots().TotalSlots[9].GetUnlockPrice(), 0);
  slots().SetUnlockSlot(9, true);
  EXPECT_TRUE(slots().TotalSlots[9].IsUnlock);
  EXPECT_EQ(gem.GemValue, 15);
  // Forcing slot 9 open does not move the offer, which stays at the first locked slot, 2.
  EXPECT_TRUE(slots().TotalSlots[2].IsBuyNext);
}

TEST_F(TroopSlotsTest, PlacingRespectsLocksAndMovesATroop) {
  StartNewGame();
  OwnTroops(2);
  // The arguments are the slot and then the troop id, here troop 1 into slot 5.
  slots().SetEquipArmyTroopsToSlot(5, 1);  // locked
  EXPECT_EQ(slots().TotalSlots[5].ArmyTroopsOnSlot.IdArmyTroops, -1);
  EXPECT_FALSE(troops().TotalArmyTroops[1]->GetIsActive());

  slots().SetUnlockSlot(1, true);
  slots().SetEquipArmyTroopsToSlot(1, 1);
  slots().SetEquipArmyTroopsToSlot(0, 1);  // moves troop 1 and frees troop 0
  EXPECT_EQ(Assignment()[0], 1);
  EXPECT_EQ(Assignment()[1], -1);
  EXPECT_FALSE(troops().TotalArmyTroops[0]->GetIsActive());
  // Troop 1 serves once after the move, so its unit from slot 1 and the one of troop 0 must both
  // be gone.
  EXPECT_EQ(liveUnits, 1);
}

TEST_F(TroopSlotsTest, SelectionTogglesAndSwitches) {
  StartNewGame();
  slots().SetUnlockSlot(1, true);
  // The first argument is the troop to place, and -1 from `GetIdTemp` means that no troop is
  // selected. While one is selected, the open slot 1 can take it.
  slots().SetIsCanChange(4, false);
  EXPECT_EQ(slots().GetIdTemp(), 4);
  EXPECT_TRUE(slots().TotalSlots[1].GetIsCanChange());
  slots().SetIsCanChange(5, false);
  EXPECT_EQ(slots().GetIdTemp(), 5);
  // Choosing the selected troop again clears the selection, whereas another id, as above, replaces
  // it.
  slots().SetIsCanChange(5, false);
  EXPECT_EQ(slots().GetIdTemp(), -1);
  EXPECT_FALSE(slots().TotalSlots[1].GetIsCanChange());
  slots().SetIsCanChange(5, false);
  // With true the selection is cleared whatever id is passed: 5 was selected and 7 is given.
  slots().SetIsCanChange(7, true);
  EXPECT_EQ(slots().GetIdTemp(), -1);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
