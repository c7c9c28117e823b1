#include <gtest/gtest.h>

#include "battle/battle_fixture.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace test {
namespace {

using BattleAloneTest = BattleFixture;

// This program links the battle layer and the layers below it only, with no app and no
// interface, so the linker is the proof that a battle needs nothing above. Here that battle
// plays for real: the player's records and their rules place the troops, the waves come,
// the enemies fall and pay out, and a level is cleared.
TEST_F(BattleAloneTest, ThePlayersTroopsClearALevelWithNothingAboveTheBattle) {
  auto& gd = DTCtr::GD();
  auto& slots = gd.ArmyPage.ArmyTroopsManager.SlotManager;
  const auto& stage = gd.BattlePage.StageManager;
  int placed = 0;
  const Subscription counting =
      events.troopPlaced.Subscribe([&placed](ProgressionEvents::SlotItem&) { ++placed; });
  const int64_t kills = gd.Statistical.EnemyKillCount;
  const double goldTemp = gd.Gold._goldTemp;
  const int startStage = stage.StageCurrent;
  const int startLevel = stage.LevelCurrent;

  StartBattle();
  // Every serving troop was placed through the rules and has a unit of its own.
  const int serving = slots.GetCountSlotIsNotEmpty();
  ASSERT_GT(serving, 0);
  EXPECT_EQ(placed, serving);
  EXPECT_EQ(chars().GetCountArmyTroops(), serving);
  for (const auto& slot : slots.TotalSlots) {
    const auto& item = slot.ArmyTroopsOnSlot;
    if (!item.CheckIsActive()) continue;
    ASSERT_NE(item._armyOb, nullptr) << slot._index;
    EXPECT_TRUE(item._armyOb->node().activeSelf()) << slot._index;
    EXPECT_EQ(item._armyOb->_armyTroopsBase, item.GetArmyTroops()) << slot._index;
  }

  // The first level takes about a minute; three are plenty.
  const auto cleared = [&] {
    return stage.StageCurrent > startStage || stage.LevelCurrent > startLevel;
  };
  for (int frame = 0; frame < 3 * 60 * 60 && !cleared(); ++frame) Step();
  EXPECT_TRUE(cleared());
  EXPECT_GT(gd.Statistical.EnemyKillCount, kills);
  // Every gold the records counted from the fallen was reported as a drop.
  EXPECT_GT(golds, 0);
  EXPECT_DOUBLE_EQ(golds, gd.Gold._goldTemp - goldTemp);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
