#include "battle/main_games_ctr.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_fixture.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/wall_towers/wall_mangers.hpp"

namespace lanehold {

namespace test {
namespace {

using Lineups = ConfigDatas::BattlePageManagers::StageManagers::Lineups;

struct MainGamesCtrTest : BattleFixture {
  static GroupPageDatas::BattlePages::StageManagers& stage() {
    return DTCtr::GD().BattlePage.StageManager;
  }
  static MainGamesCtr::StageManagers::SpawnEnemiesManagers& spawner() {
    return MainGamesCtr::GetStageManagers()._spawnEnemiesManager;
  }
  // Replaces the configured waves by lineups of `count` Swordmen each.
  static void SetWaves(std::vector<int> counts) {
    auto& config = DTCtr::GC().BattlePage.Stage;
    config.Wave.clear();
    for (int n : counts) {
      Lineups l;
      if (n > 0) l.TotalEnemies.push_back({"Swordman", n});
      config.Wave.push_back(l);
    }
  }
  static void KillAllEnemies() {
    // Copy first: each death leaves the register.
    std::vector<EnemiesCtr*> living;
    for (const auto& [id, e] : MainGamesCtr::GetCharManagers().GetEnemiesLifes())
      living.push_back(e);
    for (EnemiesCtr* e : living) e->_life._root->SetHit(1e30, nullptr);
  }
  static void OpenWall() {
    auto& army = DTCtr::GD().ArmyPage;
    army.IsUnlock = true;
    army.ArmyWallManager.IsUnlock = true;
    MainGamesCtr::GetWall().SetLoad();
  }
};

TEST_F(MainGamesCtrTest, WavesSpawnTheirListInTurnAtTheSpawnPointsAndTheBossClosesTheLevel) {
  SetWaves({7, 2, 3, 1, 2});
  MainGamesCtr::RestartBattle();
  const int points = spawner()._boxSlots.childCount();
  ASSERT_EQ(points, 5);
  EXPECT_EQ(spawner().GetSpawnMaxCount(), 7);
  // One enemy 0.2 s after the load, then one every 0.2 s.
  RunGameSeconds(0.15);
  EXPECT_TRUE(chars().CheckIsClearEnemies());
  RunGameSeconds(0.04 + 7 * 0.2);
  EXPECT_EQ(chars().GetEnemiesLifes().size(), 7u);
  EXPECT_FALSE(spawner().IsSpawning());
  // After 7 spawns over 5 points the next wave starts at the third point.
  EXPECT_EQ(spawner().GetSpawnPosCount(), 1);
  KillAllEnemies();
  EXPECT_EQ(stage().GetWave(), 1);
  RunGameSeconds(0.21);
  const Vector3 first = chars().GetEnemiesLifes().front().second->node().position();
  const Vector3 third = spawner()._boxSlots.GetChild(2)->position();
  EXPECT_FLOAT_EQ(first.x, third.x);
  EXPECT_FLOAT_EQ(first.y, third.y);

  // Waves one to four have no boss; the fifth ends with one, after its lineup.
  for (int wave = 1; wave < 4; ++wave) {
    EXPECT_EQ(spawner().GetListEnemies().back(), EnemiesType::Swordman) << wave;
    RunGameSeconds(1);
    KillAllEnemies();
  }
  EXPECT_EQ(stage().GetWave(), 4);
  EXPECT_EQ(
      spawner().GetListEnemies(),
      (std::vector<EnemiesType>{EnemiesType::Swordman, EnemiesType::Swordman, EnemiesType::Boss}));
}

TEST_F(MainGamesCtrTest, TheEndOfAWaveIsJudgedByTheRegisterAlone) {
  SetWaves({3, 3});
  MainGamesCtr::RestartBattle();
  RunGameSeconds(0.21);
  ASSERT_EQ(chars().GetEnemiesLifes().size(), 1u);
  // The only enemy so far dies before the second one comes: the wave is over and the rest
  // of its list is dropped.
  KillAllEnemies();
  EXPECT_EQ(stage().GetWave(), 1);
  EXPECT_EQ(spawner().GetSpawnCount(), 0);
  RunGameSeconds(0.61);
  EXPECT_EQ(chars().GetEnemiesLifes().size(), 3u);
}

TEST_F(MainGamesCtrTest, TroopsWalkHomeBeforeTheNextWaveAndItLoadsAtOnceWithoutThem) {
  SetWaves({1, 1, 1});
  ArmyTroopsCtr* troop = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1});
  MainGamesCtr::RestartBattle();
  RunGameSeconds(0.21);
  troop->node().SetPosition({0, 1.5f, 0});  // it had walked off to fight
  KillAllEnemies();
  EXPECT_TRUE(MainGamesCtr::ins->_isEndWave);
  EXPECT_TRUE(troop->_movement._root->CheckIsGoToStartPos());
  EXPECT_EQ(stage().GetWave(), 0);
  for (int frame = 0; frame < 300 && stage().GetWave() == 0; ++frame) Step();
  EXPECT_FALSE(MainGamesCtr::ins->_isEndWave);
  EXPECT_EQ(stage().GetWave(), 1);
  EXPECT_FALSE(troop->_movement._root->CheckIsGoToStartPos());

  // With no troop alive the last death loads the next lineup inside the same call.
  RunGameSeconds(0.21);
  OpenWall();  // the wall stands, so losing the troop is no defeat
  troop->_life._root->SetHit(1e30);
  KillAllEnemies();
  EXPECT_FALSE(MainGamesCtr::ins->_isEndWave);
  EXPECT_EQ(stage().GetWave(), 2);
  EXPECT_TRUE(spawner().IsSpawning());
}

TEST_F(MainGamesCtrTest, ALineupWithoutEnemiesCountsAsClearedAtOnce) {
  SetWaves({0, 2});
  MainGamesCtr::RestartBattle();
  EXPECT_EQ(spawner().GetSpawnMaxCount(), 0);
  RunGameSeconds(0.25);
  EXPECT_EQ(stage().GetWave(), 1);
  EXPECT_EQ(spawner().GetSpawnMaxCount(), 2);
}

TEST_F(MainGamesCtrTest, DefeatNeedsTroopsAndWallBothGoneThenTheLevelRestartsAfterASecond) {
  SetWaves({3, 3});
  OpenWall();
  ArmyTroopsCtr* troop = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1});
  MainGamesCtr::RestartBattle();
  RunGameSeconds(0.5);
  stage()._waveCurrent = 1;
  const int64_t defeats = DTCtr::GD().Statistical.DeafeatCount;

  // The troop falls while the wall stands: no defeat.
  troop->_life._root->SetHit(1e30);
  EXPECT_EQ(DTCtr::GD().Statistical.DeafeatCount, defeats);
  // The wall falls with the troop gone: defeat.
  MainGamesCtr::GetWall().SetHit(1e30);
  EXPECT_EQ(DTCtr::GD().Statistical.DeafeatCount, defeats + 1);
  // A second call during the delay changes nothing.
  MainGamesCtr::CheckSetEndBattle(true);
  EXPECT_EQ(DTCtr::GD().Statistical.DeafeatCount, defeats + 1);

  // The remaining enemies carry on for the second of delay, then everything is cleared and
  // the level starts again from its first wave, the wall whole again.
  RunGameSeconds(0.9);
  EXPECT_FALSE(chars().CheckIsClearEnemies());
  RunGameSeconds(0.15);
  EXPECT_TRUE(chars().CheckIsClearEnemies());
  EXPECT_EQ(stage().GetWave(), 0);
  EXPECT_TRUE(MainGamesCtr::GetWall().GetIsActive());
  EXPECT_DOUBLE_EQ(MainGamesCtr::GetWall()._hp, MainGamesCtr::GetWall()._hpMax);
  EXPECT_TRUE(spawner().IsSpawning());
}

TEST_F(MainGamesCtrTest, TheWallFallingWithATroopStandingIsNoDefeat) {
  OpenWall();
  SpawnTroop(ArmyTroopsType::Swordman, {-2, 1});
  const int64_t defeats = DTCtr::GD().Statistical.DeafeatCount;
  MainGamesCtr::GetWall().SetHit(1e30);
  EXPECT_FALSE(MainGamesCtr::GetWall().GetIsActive());
  EXPECT_EQ(DTCtr::GD().Statistical.DeafeatCount, defeats);
}

TEST_F(MainGamesCtrTest, TheFirstBattlePlacesTheServingTroopsInTheirSlots) {
  StartBattle();
  ASSERT_EQ(chars().GetCountArmyTroops(), 1);
  const auto* troop = static_cast<ArmyTroopsCtr*>(chars().GetArmyTroopsLifes().front().second);
  const Node* slot0 = MainGamesCtr::GetStageManagers()._slotPosManager.GetSlotPosWithId(0);
  EXPECT_FLOAT_EQ(troop->node().position().x, slot0->position().x);
  EXPECT_FLOAT_EQ(troop->node().position().x, layout.slotsFront[0].x);
  EXPECT_TRUE(battle._box.activeSelf());
  EXPECT_TRUE(spawner().IsSpawning());
}

TEST_F(MainGamesCtrTest, AnEnemyStrikingFromItsSpawnPointIsFoughtNonetheless) {
  // A troop waiting right by the spawn points: the crossbowman is in reach the moment it
  // comes and never walks the unit that would make it a target by distance.
  ArmyTroopsCtr* troop = SpawnTroop(ArmyTroopsType::Swordman, {5.0f, 1.5f});
  EnemiesCtr* enemy = SpawnEnemy(EnemiesType::Crossbowman, {7.5f, 1.5f});
  Step();
  EXPECT_FALSE(enemy->_life._root->CheckIsAvailable());
  RunGameSeconds(1);
  EXPECT_TRUE(enemy->_life._root->CheckIsAvailable());
  EXPECT_EQ(troop->_movement._root->GetObTarget(), enemy);
  RunGameSeconds(20);
  EXPECT_FALSE(enemy->_life._root->CheckIsActive());
}

TEST_F(MainGamesCtrTest, ADefeatWhileTheTroopsWalkHomeReplaysTheSameLevel) {
  StartBattle();
  RunGameSeconds(0.5);
  // The last wave of the level is under way and the troop has walked off to fight.
  stage()._waveCurrent = 4;
  auto* troop = static_cast<ArmyTroopsCtr*>(chars().GetArmyTroopsLifes().front().second);
  troop->node().SetPosition({1, 1.5f, 0});
  KillAllEnemies();
  ASSERT_TRUE(MainGamesCtr::ins->_isEndWave);
  // Something still in flight kills it on the way home; without the wall that is a defeat.
  troop->_life._root->SetHit(1e30);
  RunGameSeconds(1.1);
  // The fresh troop placed in its slot does not count as the last one home of the old wave.
  EXPECT_EQ(stage().GetLevel(), 0);
  EXPECT_EQ(stage().GetWave(), 0);
  EXPECT_FALSE(MainGamesCtr::ins->_isEndWave);
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
}

TEST_F(MainGamesCtrTest, AfterADefeatEveryServingTroopGetsAUnitAgain) {
  StartBattle();
  OpenWall();
  auto& army = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  army.SetCreateAArmyTroops(ArmyTroopsType::Swordman, ArmyTroopsRarity::Common);
  army.SlotManager.SetUnlockSlot(1, true);
  // Slot 1 gets the older pooled copy and slot 0 the newer one, so after the defeat the pool
  // hands slot 0 the copy slot 1 had before: refilling slot 1 must not remove it.
  army.SlotManager.CheckSetUnEquipArmyTroop(0);
  army.SlotManager.SetEquipArmyTroopsToSlot(1, 1);
  army.SlotManager.SetEquipArmyTroopsToSlot(0, 0);
  ASSERT_EQ(chars().GetCountArmyTroops(), 2);
  std::vector<ArmyTroopsCtr*> troops;
  for (const auto& [id, unit] : chars().GetArmyTroopsLifes())
    if (unit->CompareTag(BattleTags::kAllies)) troops.push_back(static_cast<ArmyTroopsCtr*>(unit));
  for (ArmyTroopsCtr* t : troops) t->_life._root->SetHit(1e30);
  MainGamesCtr::GetWall().SetHit(1e30);
  RunGameSeconds(1.1);
  EXPECT_EQ(chars().GetCountArmyTroops(), 2);
  for (int slot = 0; slot < 2; ++slot) {
    const ArmyTroopsCtr* unit = army.SlotManager.GetSlot(slot)->ArmyTroopsOnSlot._armyOb;
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->node().activeSelf()) << slot;
    EXPECT_EQ(unit->_armyTroopsBase, army.GetArmyTroops(slot)) << slot;
  }
}

TEST(CharManagersTest, FallenKindsAreListedOncePerRarityRunAndNeverForMages) {
  CharManagers c;
  EXPECT_FALSE(c.GetIdTroops().has_value());
  c.SetAddListIdTroops({ArmyTroopsType::Mage, ArmyTroopsRarity::Common});
  EXPECT_TRUE(c.GetListIdTroops().empty());
  c.SetAddListIdTroops({ArmyTroopsType::Archer, ArmyTroopsRarity::Rare});
  c.SetAddListIdTroops({ArmyTroopsType::Archer, ArmyTroopsRarity::Rare});
  ASSERT_EQ(c.GetListIdTroops().size(), 1u);
  EXPECT_EQ(c.GetIdTroops()->GetRarity(), ArmyTroopsRarity::Rare);
  // Another rarity of a listed kind stops the scan at the first entry of that kind, so an
  // entry already listed after it is listed again.
  c.SetAddListIdTroops({ArmyTroopsType::Archer, ArmyTroopsRarity::Epic});
  c.SetAddListIdTroops({ArmyTroopsType::Archer, ArmyTroopsRarity::Epic});
  const auto& list = c.GetListIdTroops();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].GetRarity(), ArmyTroopsRarity::Epic);
  EXPECT_EQ(list[2].GetRarity(), ArmyTroopsRarity::Epic);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
