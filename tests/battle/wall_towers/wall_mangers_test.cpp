/*
 * Raises, hits and fells the battle's wall and checks what the rest of the battle sees of it. Each
 * test sets the unlock flags in the game data and then calls SetLoad, so the flags must be in
 * place before the load. Damage goes in through SetHit, and the results are read back from the
 * wall's health, its box, its segments and the registry they share with the troops.
 */
#include "battle/wall_towers/wall_mangers.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

struct WallMangersTest : BattleFixture {
  static WallMangers& wall() { return MainGamesCtr::GetWall(); }
  static void Open(bool wallFeature, bool armyPage) {
    auto& army = DTCtr::GD().ArmyPage;
    army.IsUnlock = armyPage;
    army.ArmyWallManager.IsUnlock = wallFeature;
  }
  // The segments sit in the same registry as the troops, so the tag is what tells them apart here.
  int RegisteredSegments() {
    int n = 0;
    for (const auto& [id, unit] : chars().GetArmyTroopsLifes())
      if (unit->CompareTag(BattleTags::kWall)) ++n;
    return n;
  }
};

TEST_F(WallMangersTest, LoadRaisesTheWallAtFullHealthWithItsSegmentsAsTargets) {
  Open(true, true);
  wall().SetLoad();
  const double expected = DTCtr::GD().ArmyPage.ArmyWallManager.TotalArmyWall[0]->GetValue(0);
  ASSERT_GT(expected, 0);
  EXPECT_DOUBLE_EQ(wall()._hp, expected);
  EXPECT_DOUBLE_EQ(wall()._hpMax, expected);
  EXPECT_EQ(wall().GetHpText().text, FScript::FormatNumber(expected, 3, -1));
  EXPECT_TRUE(wall()._box.activeInHierarchy());
  EXPECT_TRUE(wall().GetIsActive());
  const int segments = static_cast<int>(wall().GetSegments().size());
  ASSERT_GE(segments, 2);
  EXPECT_EQ(wall()._obWall.size(), wall().GetSegments().size());
  EXPECT_EQ(RegisteredSegments(), segments);
  // The troop count ignores the wall.
  EXPECT_EQ(chars().GetCountArmyTroops(), 0);
  // Enemies find the segments on the wall's query layer.
  std::vector<CircleCollider*> hits;
  // The small radius keeps the probe on one segment; a wider one could reach a neighbour and break
  // the single-hit check.
  const Vector3 p = wall().GetSegments()[0]->GetPosition();
  MainGamesCtr::GetPhysics().OverlapCircle({p.x, p.y}, 0.05f, hits, MainGamesCtr::kLayerWall);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(static_cast<BattleUnit*>(hits[0]->owner), wall().GetSegments()[0].get());
}

TEST_F(WallMangersTest, ALockedWallOrArmyPageNeverStands) {
  struct Case {
    bool wallFeature, armyPage;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    Open(c.wallFeature, c.armyPage);
    // The cases share one wall, so health left by an earlier load must not carry into the next.
    wall()._hp = 0;
    wall().SetLoad();
    wall().SetHit(5);
    EXPECT_FALSE(wall().GetIsActive()) << c.wallFeature << c.armyPage;
    for (const auto& s : wall().GetSegments()) {
      EXPECT_EQ(s->GetIdleTriggers(), 0);
      EXPECT_FALSE(s->IsActive());
    }
    if (!c.wallFeature) {
      EXPECT_FALSE(wall()._box.activeSelf());
      EXPECT_EQ(RegisteredSegments(), 0);
    }
  }
}

TEST_F(WallMangersTest, ABlowPastTheRemainingHealthFellsTheWallAndLaterBlowsAreIgnored) {
  Open(true, true);
  wall().SetLoad();
  // Small round numbers replace the loaded health: 10 - 4 leaves 6, and the blow of 25 then stops
  // at 0 instead of reaching -19.
  wall()._hp = wall()._hpMax = 10;
  wall().SetHit(4);
  EXPECT_DOUBLE_EQ(wall()._hp, 6);
  EXPECT_EQ(wall().GetHpText().text, FScript::FormatNumber(6, 3, -1));
  EXPECT_EQ(wall().GetSegments()[0]->GetIdleTriggers(), 1);
  const int defeats = battle.DefeatsSeen();
  wall().SetHit(25);
  EXPECT_DOUBLE_EQ(wall()._hp, 0);
  EXPECT_FALSE(wall().GetIsActive());
  EXPECT_FALSE(wall()._box.activeSelf());
  EXPECT_EQ(RegisteredSegments(), 0);
  // No troop and no wall: the battle is lost.
  EXPECT_EQ(battle.DefeatsSeen(), defeats + 1);
  wall().SetHit(25);
  EXPECT_DOUBLE_EQ(wall()._hp, 0);
  // The blows of 4 and 25 gave one trigger each; the third, on the fallen wall, adds none.
  EXPECT_EQ(wall().GetSegments()[0]->GetIdleTriggers(), 2);
  EXPECT_EQ(battle.DefeatsSeen(), defeats + 1);
  // A heal-like negative blow cannot push past the maximum either.
  wall().SetLoad();
  // Subtracting a negative blow raises health, so this one tests the upper clamp. The load before
  // it is needed because a fallen wall ignores blows.
  wall().SetHit(-1e9);
  EXPECT_DOUBLE_EQ(wall()._hp, wall()._hpMax);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
