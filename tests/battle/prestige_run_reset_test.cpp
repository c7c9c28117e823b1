#include <gtest/gtest.h>

#include "battle/battle_fixture.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "progression/prestige/prestige_pages.hpp"

namespace lanehold {

namespace test {
namespace {

struct PrestigeRunResetTest : BattleFixture {
  // Active copies of a template of a pool.
  static int Active(PoolType type, PoolObjName name) {
    const auto* pool = PoolManagersCtr::ins->GetPools(type)->Find(name);
    int n = 0;
    if (pool != nullptr)
      for (const auto& copy : pool->_ob) n += copy->node().activeSelf() ? 1 : 0;
    return n;
  }
  static int ActiveUnits() {
    int n = 0;
    for (int id = static_cast<int>(PoolObjName::A_Swordmam);
         id <= static_cast<int>(PoolObjName::A_Stoneman); ++id)
      n += Active(PoolType::ArmyTroops, static_cast<PoolObjName>(id));
    for (int id = static_cast<int>(PoolObjName::E_Swordman);
         id <= static_cast<int>(PoolObjName::E_Boss); ++id)
      n += Active(PoolType::Enemies, static_cast<PoolObjName>(id));
    return n;
  }
  static int ActiveShotsAndEffects() {
    return Active(PoolType::Common, PoolObjName::C_ArrowCommon) +
           Active(PoolType::Common, PoolObjName::C_OrbCommon) +
           Active(PoolType::Common, PoolObjName::C_FxDie);
  }
};

TEST_F(PrestigeRunResetTest, APrestigeMidWaveLeavesNothingOfTheOldRunAndTheSwordmanServesAgain) {
  auto& gd = DTCtr::GD();
  auto& army = gd.ArmyPage.ArmyTroopsManager;
  // A run at the threshold with an archer beside the swordman, the wall up and a research
  // running.
  gd.ArmyPage.IsUnlock = true;
  gd.ArmyPage.ArmyWallManager.IsUnlock = true;
  StartBattle();
  army.SetCreateAArmyTroops(ArmyTroopsType::Archer, ArmyTroopsRarity::Common);
  army.SlotManager.SetUnlockSlot(1, true);
  army.SlotManager.SetEquipArmyTroopsToSlot(1, 1);
  gd.LabPage.IsUnlock = true;
  gd.Gem.SetGem(1e6);
  auto& labSlot = *gd.LabPage.SlotManager.GetSlot(0);
  labSlot.SetUnlock(true);
  gd.LabPage.SlotManager.SetEqipACard(gd.LabPage.CardManager.GetCard(CardLabType::GameSpeed));
  ASSERT_EQ(labSlot.IdCard, static_cast<int>(CardLabType::GameSpeed));
  const int64_t researchEnds = labSlot.Time.timeTick;
  const auto& pass = DTCtr::GC().PrestigePage.PassStageToUnlock;
  gd.BattlePage.StageManager.StageCurrent = static_cast<int>(pass.Stage);

  // Fight until arrows fly and an enemy has fallen.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Step();
    if (Active(PoolType::Common, PoolObjName::C_ArrowCommon) > 0 &&
        Active(PoolType::Common, PoolObjName::C_FxDie) > 0)
      break;
  }
  ASSERT_GT(Active(PoolType::Common, PoolObjName::C_ArrowCommon), 0);
  ASSERT_GT(Active(PoolType::Common, PoolObjName::C_FxDie), 0);
  ASSERT_TRUE(gd.PrestigePage.CheckIsCanUpgrade());

  gd.PrestigePage.SetLevelUp();

  // The field is empty at once and stays so until the restart: nothing spawns, nothing
  // shoots.
  EXPECT_EQ(ActiveUnits(), 0);
  EXPECT_EQ(ActiveShotsAndEffects(), 0);
  EXPECT_FALSE(MainGamesCtr::GetStageManagers()._spawnEnemiesManager.IsSpawning());
  RunGameSeconds(0.9);
  EXPECT_EQ(ActiveUnits(), 0);
  EXPECT_EQ(ActiveShotsAndEffects(), 0);

  // The new run: 1-1, the swordman alone in slot 0 with a unit of its own, the first wave
  // coming, and the research still running to its old end.
  RunGameSeconds(0.2);
  EXPECT_EQ(gd.BattlePage.StageManager.StageCurrent, 0);
  EXPECT_EQ(gd.BattlePage.StageManager.GetWave(), 0);
  ASSERT_EQ(army.GetCountTroops(), 1);
  const auto* unit = army.SlotManager.GetSlot(0)->ArmyTroopsOnSlot._armyOb;
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->node().activeSelf());
  EXPECT_EQ(unit->_armyTroopsBase, army.GetArmyTroops(0));
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
  EXPECT_TRUE(MainGamesCtr::GetStageManagers()._spawnEnemiesManager.IsSpawning());
  EXPECT_EQ(labSlot.IdCard, static_cast<int>(CardLabType::GameSpeed));
  EXPECT_EQ(labSlot.Time.timeTick, researchEnds);
  EXPECT_TRUE(gd.LabPage.CardManager.GetCard(CardLabType::GameSpeed).CheckIsActiveResearch());
}

}  // namespace
}  // namespace test

}  // namespace lanehold
