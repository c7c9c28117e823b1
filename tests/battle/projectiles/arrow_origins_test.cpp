/*
 * Shoots pooled projectiles at enemies, troops and a wall segment and checks the flight, the hit
 * or miss at its end, and the extras a shot can carry. A test places its targets, launches an
 * arrow that comes loaded from the common pool, then steps the game clock and reads health, node
 * state and recorded sounds. Extras are chained onto the returned reference before the clock
 * moves, so they are in place when the arrow lands. Stun, burn and slow records go in by address
 * and are locals that outlive the flight.
 */
#include "battle/projectiles/arrow_origins.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/battle_fixture.hpp"
#include "battle/wall_towers/wall_mangers.hpp"

namespace lanehold {

namespace test {
namespace {

struct ArrowOriginsTest : BattleFixture {
  void SetUp() override {
    BattleFixture::SetUp();
    // Units hold still (they advance only while the game is active); projectiles fly anyway.
    MainGamesCtr::SetGameActive(false);
  }

  static ArrowOrigins* Take(Vector2 from) {
    return PoolManagersCtr::CallObjAs<ArrowOrigins>(PoolType::Common, PoolObjName::C_ArrowCommon,
                                                    {from.x, from.y, 0}, {1, 1});
  }
  // A hight of -1 leaves the height of the arc to the arrow, which derives it from the two
  // positions; a value such as 0.5 is taken as it is.
  static ArrowOrigins& Launch(Vector2 from, BattleUnit* target, double dmg,
                              ArrowType type = ArrowType::ArrowCommons, float hight = -1) {
    ArrowOrigins* arrow = Take(from);
    EXPECT_NE(arrow, nullptr);
    return arrow->SetLoad(type, nullptr, dmg, target, hight);
  }
  // A sturdy enemy standing at p, with a known health.
  EnemiesCtr* Enemy(Vector2 p, double hp = 1000) {
    EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, p);
    EXPECT_NE(e, nullptr);
    // Current and maximum health are set together, so the enemy starts unhurt and a test can read
    // the damage as a plain difference from hp.
    e->_life._root->_hp = e->_life._root->_hpMax = hp;
    return e;
  }
  static double Hp(EnemiesCtr* e) { return e->_life._root->_hp; }
  int CountSound(SoundId id) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
  }
};

// Speed depends on the horizontal distance alone: 0.49 apart gives 1 although the target is also a
// whole unit higher, while 0.5 to either side gives 7. The default height is 3 when the shooter
// stands above the target, otherwise 2.
TEST_F(ArrowOriginsTest, LaunchChoosesSpeedAndDefaultHeightFromTheGeometry) {
  struct Case {
    Vector2 from, to;
    float hight;
    float speed, height;
  } cases[] = {
      {{0, 1}, {3, 1}, -1, 7, 2},       // level: 2
      {{0, 2}, {3, 1}, -1, 7, 3},       // from above: 3
      {{0, 1}, {0.49f, 2}, -1, 1, 2},   // nearly vertical: slow
      {{0, 1}, {-0.5f, 1}, -1, 7, 2},   // exactly 0.5 apart is fast
      {{0, 1}, {2, 1}, 0.5f, 7, 0.5f},  // a tower's own height
  };
  for (const Case& c : cases) {
    EnemiesCtr* e = Enemy(c.to);
    ArrowOrigins& a = Launch(c.from, e, 1, ArrowType::ArrowCommons, c.hight);
    EXPECT_FLOAT_EQ(a.GetSpeed(), c.speed) << c.to.x;
    EXPECT_FLOAT_EQ(a.GetHeightBase(), c.height) << c.to.x;
    EXPECT_EQ(a.Icon().sprite, "arrow");
    // Both are switched off before the next case, which gives the arrow back to its pool and
    // clears the old target from the field.
    a.node().SetActive(false);
    e->node().SetActive(false);
  }
}

TEST_F(ArrowOriginsTest, ArcsToAStandingTargetAndHitsItOnArrival) {
  EnemiesCtr* e = Enemy({3, 1});
  ArrowOrigins& a = Launch({-1.2f, 1}, e, 40);
  // Highest halfway: height / 1.4 above the straight line.
  float peak = 1;
  int frames = 0;
  // The cap of 120 frames, 2 s of play, ends the loop even if the arrow never lands; the check on
  // the flight time then fails instead of the test hanging.
  while (a.node().activeSelf() && frames < 120) {
    Step();
    ++frames;
    peak = std::max(peak, a.node().position().y);
  }
  // 1 + 2 / 1.4 is about 2.43. The tolerance is there because the height is sampled once per frame
  // and may miss the exact top.
  EXPECT_NEAR(peak, 1 + 2 / 1.4f, 0.05f);
  // 4.2 units at 7 per second: 0.6 s.
  EXPECT_NEAR(frames / 60.0, 0.6, 2.5 / 60);
  EXPECT_DOUBLE_EQ(Hp(e), 960);
  EXPECT_EQ(CountSound(SoundId::trungTen), 1);
}

// An arrow flies to the place where its target stood at launch. A target that has moved 0.6 away
// by the landing counts as missed: no damage and no hit sound.
TEST_F(ArrowOriginsTest, AMissedPlainArrowSticksAndFadesOverOneSecondWhileTowerShotsVanish) {
  EnemiesCtr* e = Enemy({2, 1});
  ArrowOrigins& plain = Launch({0, 1}, e, 40);
  EnemiesCtr* e2 = Enemy({2, 2});
  ArrowOrigins& bolt = Launch({0, 2}, e2, 40, ArrowType::ArrowTowerLight, 0.5f);
  // Both targets step 0.6 away from where they stood at launch.
  e->node().SetPosition({2.6f, 1, 0});
  e2->node().SetPosition({2.6f, 2, 0});
  // Two units at 7 per second take about 0.29 s, so at 0.4 s the plain arrow has been stuck for
  // roughly 0.11 s and has begun to fade.
  RunGameSeconds(0.4);
  EXPECT_FALSE(plain.IsFlying());
  EXPECT_TRUE(plain.node().activeSelf());
  EXPECT_EQ(plain.Icon().sprite, "arrow_stuck");
  EXPECT_EQ(plain.Icon().sortingOrder, ArrowOrigins::kLandedOrder);
  EXPECT_FLOAT_EQ(plain.node().localRotationZ, 90);
  EXPECT_LT(plain.GetAlpha(), 1);
  EXPECT_FALSE(bolt.node().activeSelf());
  // At 0.9 s the fade has run for about 0.61 s of its one second, so the arrow still shows; the
  // next wait brings it to about 1.2 s, past the end.
  RunGameSeconds(0.5);
  EXPECT_TRUE(plain.node().activeSelf());
  RunGameSeconds(0.6);
  EXPECT_FALSE(plain.node().activeSelf());
  EXPECT_DOUBLE_EQ(Hp(e), 1000);
  EXPECT_DOUBLE_EQ(Hp(e2), 1000);
  EXPECT_EQ(CountSound(SoundId::trungTen), 0);
}

TEST_F(ArrowOriginsTest, AnArrowAtATargetThatDiedInFlightFades) {
  EnemiesCtr* e = Enemy({2, 1});
  ArrowOrigins& a = Launch({0, 1}, e, 40);
  // Five frames in, the arrow is still under way: its flight lasts about 17 frames.
  Step(5);
  e->_life._root->SetHit(1e9, nullptr);
  ASSERT_FALSE(e->_life._root->CheckIsActive());
  // The dead enemy is left where it fell, so only the fade tells it apart from a hit.
  e->node().SetActive(true);
  e->node().SetPosition({2, 1, 0});
  RunGameSeconds(0.4);
  EXPECT_FALSE(a.IsFlying());
  EXPECT_TRUE(a.node().activeSelf());
  EXPECT_EQ(a.Icon().sprite, "arrow_stuck");
  EXPECT_EQ(CountSound(SoundId::trungTen), 0);
}

// The impact is at (2, 1). The neighbours stand about 0.85 and 0.64 away and are struck, the far
// enemy at 1.6 is not.
TEST_F(ArrowOriginsTest, AreaHitStrikesEveryActiveEnemyNearTheImpactWithOneStun) {
  EnemiesCtr* target = Enemy({2, 1});
  EnemiesCtr* near1 = Enemy({2.8f, 1.3f});
  EnemiesCtr* near2 = Enemy({1.5f, 0.6f});
  EnemiesCtr* far = Enemy({3.6f, 1});
  const StunEffects stun(2.0f);
  // A count of 100 is more than the enemies present, so distance alone decides who is struck.
  Launch({0, 1}, target, 30, ArrowType::BulletTowerCannon, 3)
      .SetCountTarget(100)
      .SetStunEffectData(&stun);
  RunGameSeconds(0.6);
  for (EnemiesCtr* e : {target, near1, near2}) {
    EXPECT_DOUBLE_EQ(Hp(e), 970);
    EXPECT_TRUE(e->_stunEffect._root->CheckisStunned());
  }
  EXPECT_DOUBLE_EQ(Hp(far), 1000);
  EXPECT_FALSE(far->_stunEffect._root->CheckisStunned());
  // One stun length for all: they recover together.
  RunGameSeconds(2.05);
  // The hit came about 0.29 s after launch and 2.65 s have now passed, so the 2 s stun is over
  // with some 0.3 s to spare.
  for (EnemiesCtr* e : {target, near1, near2}) EXPECT_FALSE(e->_stunEffect._root->CheckisStunned());
}

TEST_F(ArrowOriginsTest, AreaHitCountIsUsedUpByDeadEnemiesToo) {
  // In query order (order of collider creation): a dead one, then the target, then another.
  EnemiesCtr* dead = Enemy({2.3f, 1});
  EnemiesCtr* target = Enemy({2, 1});
  EnemiesCtr* last = Enemy({1.7f, 1});
  dead->_life._root->SetHit(1e9, nullptr);
  // Switched on again, the body can be found by the area query although its life is over, which is
  // what lets it use up a strike.
  dead->node().SetActive(true);
  dead->node().SetPosition({2.3f, 1, 0});
  // Of the two strikes the dead enemy takes the first and the target the second. The last enemy
  // goes unhurt though it is just 0.3 from the impact.
  Launch({0, 1}, target, 30, ArrowType::BulletTowerCannon, 3).SetCountTarget(2);
  RunGameSeconds(0.6);
  EXPECT_DOUBLE_EQ(Hp(target), 970);
  EXPECT_DOUBLE_EQ(Hp(last), 1000);
}

TEST_F(ArrowOriginsTest, DeadHitKillsWithoutDamageRicochetOrEffects) {
  EnemiesCtr* target = Enemy({2, 1});
  EnemiesCtr* neighbour = Enemy({2.5f, 1});
  const Feature01_Effect burn{50, 2};
  const Feature01_Effect slow{50, 2};
  Launch({0, 1}, target, 30)
      .SetDeadHit(true)
      .SetRicochetArrow(20)
      .SetBurnigEffectData(&burn)
      .SetSlowMoveSpeedEffectData(&slow);
  RunGameSeconds(0.6);
  // The shot's damage of 30 could not kill an enemy with 1000 health, so this death comes from the
  // dead-hit flag.
  EXPECT_FALSE(target->_life._root->CheckIsActive());
  // A hit would have started the burn (it is not refused for a dead enemy).
  EXPECT_FALSE(target->_life._root->_burningManager.GetIsActive());
  // At 0.5 from the target this enemy would have been the ricochet's choice and lost 20.
  EXPECT_DOUBLE_EQ(Hp(neighbour), 1000);
}

TEST_F(ArrowOriginsTest, RicochetGoesToTheNearestOtherEnemyOrFallsBackToTheOneHit) {
  // The nearest neighbour of the hit enemy takes it; the burn stays with the main hit.
  {
    EnemiesCtr* target = Enemy({2, 1});
    // Created before the nearer one, so a search that took the first enemy found instead of the
    // closest would fail here. The distances are 0.9 and about 0.54.
    EnemiesCtr* farther = Enemy({2.9f, 1});
    EnemiesCtr* nearest = Enemy({2.5f, 1.2f});
    const Feature01_Effect burn{1, 5};
    Launch({0, 1}, target, 30).SetRicochetArrow(20).SetBurnigEffectData(&burn);
    RunGameSeconds(0.6);
    EXPECT_DOUBLE_EQ(Hp(nearest), 980);
    EXPECT_DOUBLE_EQ(Hp(farther), 1000);
    EXPECT_TRUE(target->_life._root->_burningManager.GetIsActive());
    EXPECT_FALSE(nearest->_life._root->_burningManager.GetIsActive());
    // Removes these enemies so that the next block's ricochet cannot find them.
    for (EnemiesCtr* e : {target, farther, nearest}) e->_life._root->SetDead();
  }
  // Alone: the hit enemy takes both.
  {
    EnemiesCtr* target = Enemy({2, 2});
    EnemiesCtr* outOfReach = Enemy({4, 2});
    Launch({0, 2}, target, 30).SetRicochetArrow(20);
    RunGameSeconds(0.6);
    // The main hit of 30 and the ricochet of 20 both land here, as the other enemy is 2 units off:
    // 1000 - 50 = 950.
    EXPECT_DOUBLE_EQ(Hp(target), 950);
    EXPECT_DOUBLE_EQ(Hp(outOfReach), 1000);
    target->_life._root->SetDead();
    outOfReach->_life._root->SetDead();
  }
  // The main hit killed it: the ricochet is lost, not passed on.
  {
    // Health equals the main damage, so the first hit brings it to exactly zero before the
    // ricochet is dealt.
    EnemiesCtr* target = Enemy({2, 1}, 30);
    EnemiesCtr* outOfReach = Enemy({4, 1});
    Launch({0, 1}, target, 30).SetRicochetArrow(20);
    RunGameSeconds(0.6);
    EXPECT_FALSE(target->_life._root->CheckIsActive());
    EXPECT_DOUBLE_EQ(Hp(outOfReach), 1000);
  }
}

TEST_F(ArrowOriginsTest, TroopsAndTheWallTakeOnlyTheDamage) {
  ArmyTroopsCtr* troop = SpawnTroop(ArmyTroopsType::Swordman, {1, 1});
  ASSERT_NE(troop, nullptr);
  const double before = troop->_life._root->_hp;
  const StunEffects stun(3);
  // Both extras are set on purpose: the troop must lose 5 health and stay alive, where an enemy
  // would be killed outright by the dead hit.
  Launch({4, 1}, troop, 5).SetStunEffectData(&stun).SetDeadHit(true);
  RunGameSeconds(0.6);
  EXPECT_DOUBLE_EQ(troop->_life._root->_hp, before - 5);
  EXPECT_TRUE(troop->_life._root->CheckIsActive());

  auto& army = DTCtr::GD().ArmyPage;
  // Both the army page and its wall are unlocked before the wall loads, and its health is read
  // after loading.
  army.IsUnlock = true;
  army.ArmyWallManager.IsUnlock = true;
  WallMangers& wall = MainGamesCtr::GetWall();
  wall.SetLoad();
  const double hp = wall._hp;
  BattleUnit* segment = wall.GetSegments()[2].get();
  const Vector3 p = segment->GetPosition();
  Launch({p.x + 3, p.y}, segment, 7);
  RunGameSeconds(0.6);
  // Striking one segment lowers the health of the wall as a whole. The expected value is rounded
  // to float so that float precision on the wall's side does not fail a comparison of doubles.
  EXPECT_DOUBLE_EQ(wall._hp, static_cast<float>(hp - 7));
}

TEST_F(ArrowOriginsTest, AShotStraightAboveItsTargetLandsOnIt) {
  EnemiesCtr* e = Enemy({1, 1});
  ArrowOrigins& a = Launch({1, 2}, e, 10);
  // At the slow speed of 1 the one unit of drop would take a full second, so a landing within 0.3
  // s shows that the drop does not set the flight time.
  RunGameSeconds(0.3);
  EXPECT_FALSE(a.node().activeSelf());
  EXPECT_DOUBLE_EQ(Hp(e), 990);
}

TEST_F(ArrowOriginsTest, ReusedArrowsAlternateTrailsAndForgetTheirExtras) {
  EnemiesCtr* e = Enemy({2, 1});
  const StunEffects stun(1);
  ArrowOrigins& first = Launch({0, 1}, e, 10).SetStunEffectData(&stun).SetCountTarget(5);
  // Copied out now because the next launch returns the same object, and its trails change with it.
  const bool firstTrail0 = first.Trails()[0].enabled;
  EXPECT_NE(first.Trails()[0].enabled, first.Trails()[1].enabled);
  first.node().SetActive(false);
  ArrowOrigins& second = Launch({0, 1}, e, 10, ArrowType::ArrowTowerFire, 0.5f);
  // The comparisons below mean something only if the pool really gave back the same arrow.
  EXPECT_EQ(&second, &first);
  EXPECT_NE(second.Trails()[0].enabled, firstTrail0);
  EXPECT_EQ(second.GetStun(), nullptr);
  EXPECT_EQ(second.GetCountTarget(), 1);
  EXPECT_EQ(second.Icon().sprite, "fire_bolt");
}

}  // namespace
}  // namespace test

}  // namespace lanehold
