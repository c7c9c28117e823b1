#include "battle/projectiles/orb_commons_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

struct OrbCommonsTest : BattleFixture {
  void SetUp() override {
    BattleFixture::SetUp();
    MainGamesCtr::SetGameActive(false);
  }
  static Orb_CommonsCtr* Launch(Vector2 from, BattleUnit* target, double dmg) {
    auto* orb = PoolManagersCtr::CallObjAs<Orb_CommonsCtr>(
        PoolType::Common, PoolObjName::C_OrbCommon, {from.x, from.y, 0}, {1, 1});
    EXPECT_NE(orb, nullptr);
    if (orb != nullptr) orb->SetLoad(dmg, nullptr, target);
    return orb;
  }
  // Game seconds until the orb has gone back to its pool.
  double FlightTime(Orb_CommonsCtr* orb) {
    const double start = rt.engine.Time();
    for (int i = 0; i < 120 && orb->node().activeSelf(); ++i) Step();
    return rt.engine.Time() - start;
  }
};

TEST_F(OrbCommonsTest, FlightTimeGrowsWithDistanceAndTheOrbHitsTroopsAndEnemiesAlike) {
  struct Case {
    float distance;
    bool atEnemy;
    double seconds;
  } cases[] = {
      {0, true, 0.2},
      {5, false, 0.35},
      {10, true, 0.5},
      {12, false, 0.5},
  };
  for (const Case& c : cases) {
    sounds.clear();
    const Vector2 at{-4 + c.distance, 1.5f};
    BattleUnit* target = nullptr;
    double* hp = nullptr;
    if (c.atEnemy) {
      EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, at);
      e->_life._root->_hp = e->_life._root->_hpMax = 100;
      target = e;
      hp = &e->_life._root->_hp;
    } else {
      ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Swordman, at);
      target = t;
      hp = &t->_life._root->_hp;
    }
    const double before = *hp;
    Orb_CommonsCtr* orb = Launch({-4, 1.5f}, target, 3);
    // The flight ends in the first frame that begins at or past the duration.
    EXPECT_NEAR(FlightTime(orb), c.seconds + 1 / 60.0, 1.01 / 60.0) << c.distance;
    EXPECT_DOUBLE_EQ(*hp, before - 3) << c.distance;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundId::hitTheSpell), 1) << c.distance;
    target->GetNode().SetActive(false);
  }
}

TEST_F(OrbCommonsTest, CurvesOffTheStraightLineAndLandsOnAMovingTarget) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {4, 0.5f});
  e->_life._root->_hp = e->_life._root->_hpMax = 100;
  Orb_CommonsCtr* orb = Launch({-2, 2.5f}, e, 10);
  Step(8);
  // Starting above and to the left: pushed up and to the right of the chord.
  const Vector3 p = orb->node().position();
  const float u = orb->GetElapsedTime() / orb->GetDuration();
  EXPECT_GT(p.y, 2.5f + (0.5f - 2.5f) * u);
  EXPECT_GT(p.x, -2 + 6 * u);
  e->node().SetPosition({5, 1, 0});
  for (int i = 0; i < 60 && orb->node().activeSelf(); ++i) Step();
  EXPECT_DOUBLE_EQ(e->_life._root->_hp, 90);
}

TEST_F(OrbCommonsTest, AnOrbAtAFallenTargetVanishesWithoutAHit) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {0, 1});
  // Keeps the wave going, so the fallen copy is not handed out again meanwhile.
  SpawnEnemy(EnemiesType::Swordman, {6, 1});
  Orb_CommonsCtr* orb = Launch({-3, 1}, e, 10);
  Step(3);
  e->_life._root->SetDead();
  FlightTime(orb);
  EXPECT_FALSE(orb->node().activeSelf());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundId::hitTheSpell), 0);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
