#include "battle/wall_towers/tower_mangers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_fixture.hpp"
#include "battle/projectiles/arrow_origins.hpp"

namespace lanehold {

namespace test {
namespace {

using Towers = TowerMangers;

struct TowerMangersTest : BattleFixture {
  // Small enough that single-precision health keeps every burn tick.
  static constexpr double kHp = 1e4;

  void SetUp() override {
    BattleFixture::SetUp();
    // Enemies hold still; towers and projectiles run regardless.
    MainGamesCtr::SetGameActive(false);
    // Towers take their fire rate once, at their first load.
    for (int k = 1; k <= 6; ++k) Record(static_cast<ArmyWallType>(k))._armyWall.FireRate = 1;
    // Out of every tower's reach, it keeps the wave from ending when a test's enemy dies.
    Available({6, 2.5f});
  }

  static Towers& towers() { return MainGamesCtr::GetTowers(); }
  static GroupPageDatas::ArmyPages::ArmyWallManagers::ArmyWalls& Record(ArmyWallType type) {
    return *DTCtr::GD().ArmyPage.ArmyWallManager.TotalArmyWall[static_cast<size_t>(type)];
  }
  // Builds one tower (fire rate 1 s) and loads every tower.
  static Towers::TowerOrigins& Arm(ArmyWallType type) {
    Record(type).IsUnlock = true;
    towers().SetLoad();
    return *towers().GetTower(type);
  }
  static void SetCard(CardLabType type, float value) {
    DTCtr::GD().LabPage.IsUnlock = true;
    auto* item = DTCtr::GC().LabPage.GetCard(type);
    ASSERT_NE(item, nullptr);
    item->ValueY = value;
    item->ValueMax = value;
    DTCtr::GD().LabPage.CardManager.GetCard(type).Level.Level = 1;
  }
  // An enemy standing at p that has already walked 1.5 units from where it was loaded.
  EnemiesCtr* Available(Vector2 p, double hp = kHp) {
    EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {p.x + 1.5f, p.y});
    EXPECT_NE(e, nullptr);
    e->node().SetPosition({p.x, p.y, 0});
    e->_life._root->_hp = e->_life._root->_hpMax = hp;
    return e;
  }
  static Vector2 Root(Towers::TowerOrigins& t) {
    const Vector3 p = t._box.position();
    return {p.x, p.y};
  }
  static std::string Anim(Towers::TowerOrigins& t) {
    const auto* e = t.Skeleton().GetCurrent(0);
    return e ? e->Name() : std::string();
  }
  // Game times at which the tower started an attack, over the next `seconds`.
  std::vector<double> AttackStarts(Towers::TowerOrigins& t, double seconds) {
    std::vector<double> starts;
    // A new attack may follow the last one directly: its clock starting again shows it.
    std::string last = Anim(t);
    float lastTime = 0;
    const double until = rt.engine.Time() + seconds;
    while (rt.engine.Time() < until) {
      Step();
      const std::string now = Anim(t);
      const auto* entry = t.Skeleton().GetCurrent(0);
      const float time = entry ? entry->trackTime : 0;
      if (now == "attack" && (last != "attack" || time < lastTime))
        starts.push_back(rt.engine.Time());
      last = now;
      lastTime = time;
    }
    return starts;
  }
  // The first arrow in flight from the pool, stepping up to `seconds` for one.
  ArrowOrigins* NextArrow(double seconds) {
    const double until = rt.engine.Time() + seconds;
    while (rt.engine.Time() < until) {
      Step();
      const auto* pool =
          PoolManagersCtr::ins->GetPools(PoolType::Common)->Find(PoolObjName::C_ArrowCommon);
      for (const auto& copy : pool->_ob) {
        auto* arrow = static_cast<ArrowOrigins*>(copy.get());
        if (arrow->node().activeSelf() && arrow->IsFlying()) return arrow;
      }
    }
    return nullptr;
  }
};

TEST_F(TowerMangersTest, TargetsTheNearestAvailableEnemyStrictlyWithinReach) {
  Towers::TowerOrigins& t = *towers().GetTower(ArmyWallType::ArrowTower);
  const Vector2 r = Root(t);
  // Within reach but fresh from its spawn point: never chosen.
  EnemiesCtr* fresh = SpawnEnemy(EnemiesType::Swordman, {r.x + 1, r.y});
  // Exactly at the reach: not within it.
  EnemiesCtr* atReach = Available({r.x + 3, r.y});
  t.SetFindTarget();
  EXPECT_EQ(t.GetTarget(), nullptr);
  // Two at the same distance: the earlier registered wins; a nearer one beats both.
  EnemiesCtr* first = Available({r.x + 2, r.y + 0.5f});
  Available({r.x + 2, r.y - 0.5f});
  t.SetFindTarget();
  EXPECT_EQ(t.GetTarget(), first);
  // Kept while it lives, wherever it walks.
  EnemiesCtr* nearer = Available({r.x + 1.2f, r.y});
  first->node().SetPosition({r.x + 6, r.y, 0});
  t.SetFindTarget();
  EXPECT_EQ(t.GetTarget(), first);
  first->_life._root->SetDead();
  t.SetFindTarget();
  EXPECT_EQ(t.GetTarget(), nearer);
  EXPECT_NE(t.GetTarget(), fresh);
  EXPECT_NE(t.GetTarget(), atReach);
}

TEST_F(TowerMangersTest, WithoutAnEnemyTheTowerIdlesAndLooksAgainOneFireRateLater) {
  Towers::TowerOrigins& t = Arm(ArmyWallType::ArrowTower);
  const Vector2 r = Root(t);
  EXPECT_EQ(Anim(t), "idle");
  // The look at 1 s finds nothing; the enemy arriving at 1.5 s is seen at the look at 2 s.
  RunGameSeconds(1.5);
  EXPECT_EQ(Anim(t), "idle");
  EnemiesCtr* e = Available({r.x + 2, r.y});
  const auto starts = AttackStarts(t, 2.5);
  ASSERT_GE(starts.size(), 1u);
  EXPECT_NEAR(starts[0], 2.0, 2.5 / 60);
  // Then attack (0.6 s) plus the wait.
  ASSERT_GE(starts.size(), 2u);
  EXPECT_NEAR(starts[1] - starts[0], 1.6, 2.5 / 60);
  EXPECT_EQ(t.GetTarget(), e);
  EXPECT_LT(e->_life._root->_hp, kHp);
}

TEST_F(TowerMangersTest, AWonDoubleShotFiresOnTheNextCycleWithoutTheWait) {
  struct Case {
    float chance;
    double secondGap;
  } cases[] = {{0, 1.6}, {1, 0.6}};
  for (const Case& c : cases) {
    SetCard(CardLabType::ArrowTowerDoubleShotChance, c.chance);
    Towers::TowerOrigins& t = Arm(ArmyWallType::ArrowTower);
    // The roll is made after the cycle decided to wait: the first attack still waits.
    EXPECT_EQ(t.GetCountAttack(), c.chance > 0 ? 1 : 0);
    const Vector2 r = Root(t);
    EnemiesCtr* e = Available({r.x + 2, r.y});
    const double t0 = rt.engine.Time();
    const auto starts = AttackStarts(t, 3);
    ASSERT_GE(starts.size(), 2u) << c.chance;
    EXPECT_NEAR(starts[0] - t0, 1.0, 2.5 / 60) << c.chance;
    EXPECT_NEAR(starts[1] - starts[0], c.secondGap, 2.5 / 60) << c.chance;
    e->_life._root->SetDead();
  }
}

TEST_F(TowerMangersTest, EachKindShootsItsOwnProjectileWithItsExtras) {
  SetCard(CardLabType::CannonTowerStunChance, 1);
  SetCard(CardLabType::CannonTowerStunTime, 1.5f);
  struct Case {
    ArmyWallType tower;
    ArrowType arrow;
    float dy, height;
  } cases[] = {
      {ArmyWallType::ArrowTower, ArrowType::ArrowTowerArrow, 0.4f, 0.5f},
      {ArmyWallType::CannonTower, ArrowType::BulletTowerCannon, 0.2f, 3},
      {ArmyWallType::LightTower, ArrowType::ArrowTowerLight, 0.9f, 0.5f},
      {ArmyWallType::MedicalTower, ArrowType::ArrowTowerMedical, 0.9f, 0.5f},
      {ArmyWallType::FireTower, ArrowType::ArrowTowerFire, 0.7f, 0.5f},
      {ArmyWallType::CrystalTower, ArrowType::ArrowTowerCrystal, 0.9f, 0.5f},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= 6; ++k) Record(static_cast<ArmyWallType>(k)).IsUnlock = false;
    Towers::TowerOrigins& t = Arm(c.tower);
    const Vector2 r = Root(t);
    EnemiesCtr* e = Available({r.x + 2.5f, r.y});
    ArrowOrigins* a = NextArrow(2);
    ASSERT_NE(a, nullptr) << static_cast<int>(c.tower);
    const auto& rec = Record(c.tower);
    EXPECT_EQ(a->GetType(), c.arrow);
    EXPECT_FLOAT_EQ(a->GetHeightBase(), c.height);
    EXPECT_DOUBLE_EQ(a->GetDamage(), rec.GetValue(0));
    EXPECT_EQ(a->GetTarget(), e);
    EXPECT_FLOAT_EQ(t.GetPosArrow().x, r.x);
    EXPECT_FLOAT_EQ(t.GetPosArrow().y, r.y + c.dy);
    const bool cannon = c.tower == ArmyWallType::CannonTower;
    EXPECT_EQ(a->GetCountTarget(), cannon ? 100 : 1);
    ASSERT_EQ(a->GetStun() != nullptr, cannon);
    if (cannon) {
      EXPECT_FLOAT_EQ(a->GetStun()->GetStunDurationValue(), 1.5f);
    }
    if (c.tower == ArmyWallType::FireTower) {
      const auto& fire = towers()._towerFire;
      ASSERT_EQ(a->GetBurning(), &fire.effTemp);
      EXPECT_FLOAT_EQ(fire.effTemp.ValueBase,
                      static_cast<float>(rec.GetValue(0) * rec.GetBurningEffect().ValueBase / 100));
      EXPECT_FLOAT_EQ(fire.effTemp.DurationBase, rec.GetBurningEffect().DurationBase);
    } else {
      EXPECT_EQ(a->GetBurning(), nullptr);
    }
    const bool crystal = c.tower == ArmyWallType::CrystalTower;
    EXPECT_EQ(a->GetSlowMoveSpeed(), crystal ? &rec.GetSlowMoveSpeedEffect() : nullptr);
    EXPECT_EQ(a->GetSlowAttackSpeed(), crystal ? &rec.GetSlowAttackSpeedEffect() : nullptr);
    towers().SetStopShot();
    e->_life._root->SetDead();
    RunGameSeconds(1.2);
  }
}

TEST_F(TowerMangersTest, AStoppedTowerFiresNoMoreAndALockedOneStaysHidden) {
  Towers::TowerOrigins& t = Arm(ArmyWallType::ArrowTower);
  EXPECT_FALSE(towers()._towerCannon._box.activeSelf());
  EXPECT_TRUE(t._box.activeSelf());
  const Vector2 r = Root(t);
  EnemiesCtr* e = Available({r.x + 2, r.y});
  RunGameSeconds(1.2);
  ASSERT_EQ(Anim(t), "attack");
  // A defeat in mid-attack: the "atk" still due fires nothing and no cycle follows.
  towers().SetStopShot();
  EXPECT_FALSE(t.IsActive());
  RunGameSeconds(3);
  EXPECT_DOUBLE_EQ(e->_life._root->_hp, kHp);
  EXPECT_FALSE(t.IsFiring());
  // A reload re-arms it without a second cycle running alongside.
  towers().SetLoad();
  const auto starts = AttackStarts(t, 4.4);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[1] - starts[0], 1.6, 2.5 / 60);
  EXPECT_NEAR(starts[2] - starts[1], 1.6, 2.5 / 60);
}

TEST_F(TowerMangersTest, CrystalTowerPaysWholeGoldAndDropsTheFraction) {
  SetCard(CardLabType::CrystalTowerGold, 0.7f);
  auto& crystal = towers()._towerCrystal;
  Arm(ArmyWallType::CrystalTower);
  const double start = DTCtr::GD().Gold.GetValueGold();
  const auto gold = [&] { return DTCtr::GD().Gold.GetValueGold() - start; };
  RunGameSeconds(1.01);
  EXPECT_DOUBLE_EQ(gold(), 0);
  EXPECT_FLOAT_EQ(crystal.GetGold(), 0.7f);
  RunGameSeconds(1);
  EXPECT_DOUBLE_EQ(gold(), 1);
  EXPECT_EQ(crystal.GetGoldText().text, "1");
  EXPECT_EQ(crystal.GetGoldShows(), 1);
  EXPECT_TRUE(crystal._boxGold.activeSelf());
  RunGameSeconds(2);
  EXPECT_DOUBLE_EQ(gold(), 2);
  // A reload empties the purse in progress and restarts the clock.
  RunGameSeconds(1);
  EXPECT_FLOAT_EQ(crystal.GetGold(), 0.7f);
  towers().SetLoad();
  EXPECT_FLOAT_EQ(crystal.GetGold(), 0);
  RunGameSeconds(1.01);
  EXPECT_DOUBLE_EQ(gold(), 2);
  // The clock needs the Lab page as well as the tower.
  EXPECT_TRUE(crystal.CheckIsCanRunGold());
  DTCtr::GD().LabPage.IsUnlock = false;
  EXPECT_FALSE(crystal.CheckIsCanRunGold());
}

TEST_F(TowerMangersTest, FireTowerBurnSpreadsOverFramesSoFasterGameSpeedBurnsLess) {
  Record(ArmyWallType::FireTower).IsUnlock = true;
  const auto& rec = Record(ArmyWallType::FireTower);
  const double dmg = rec.GetValue(0);
  const float burn = static_cast<float>(dmg * rec.GetBurningEffect().ValueBase / 100);
  const float duration = rec.GetBurningEffect().DurationBase;
  ASSERT_GT(burn, 0);
  ASSERT_GT(duration, 0);
  for (float speed : {1.0f, 2.0f}) {
    rt.engine.SetTimeScale(speed);
    towers().SetLoad();
    auto& t = towers()._towerFire;
    const Vector2 r = Root(t);
    EnemiesCtr* e = Available({r.x + 2, r.y});
    double& hp = e->_life._root->_hp;
    for (int i = 0; i < 600 && hp == kHp; ++i) Step();
    ASSERT_DOUBLE_EQ(hp, kHp - dmg) << speed;
    towers().SetStopShot();
    const double afterHit = hp;
    RunGameSeconds(duration + 0.5);
    EXPECT_FALSE(e->_life._root->_burningManager.GetIsActive());
    EXPECT_NEAR(afterHit - hp, burn / speed, burn * 0.03) << speed;
    e->_life._root->SetDead();
  }
}

}  // namespace
}  // namespace test

}  // namespace lanehold
