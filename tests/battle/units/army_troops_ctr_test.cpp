/*
 * Drives troops through set-ups small enough to predict: a test spawns units, shapes them through
 * cards and records, then either calls a step such as SetStartAttack, SetDamage or SetHit by hand
 * or lets frames run, and reads the units' inner state. Targets come from _movement, blows from
 * _combat, health from _life, while chars() counts the living and lists the fallen that a Mage may
 * raise. Cards sit in shared game data, so a loop that varies a card writes it again for each
 * case.
 */
#include "battle/units/army_troops_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/battle_fixture.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/lab_page_managers.hpp"

namespace lanehold {

namespace test {
namespace {

// Prepares units for exact measurement: standing still keeps distances as written, high health
// keeps blows from killing, and a hand-made swing lets SetDamage be called without waiting for an
// animation.
struct ArmyTroopsCtrTest : BattleFixture {
  // Opens the Lab and gives a card exactly `value` (level 1 of a card growing by `value`).
  static void SetCard(CardLabType type, float value) {
    DTCtr::GD().LabPage.IsUnlock = true;
    auto* item = DTCtr::GC().LabPage.GetCard(type);
    ASSERT_NE(item, nullptr);
    item->ValueY = value;
    // The maximum is kept at least 1000 above the value, so it cannot be what holds the card down;
    // a value of 1 gets a maximum of 1001 or more.
    item->ValueMax = std::max(item->ValueMax, value + 1000);
    DTCtr::GD().LabPage.CardManager.GetCard(type).Level.Level = 1;
  }
  static ArmyTroopsCtr* Still(ArmyTroopsCtr* t) {
    t->GetAgent().speed = 0;
    return t;
  }
  EnemiesCtr* StillEnemy(EnemiesType type, Vector2 pos) {
    EnemiesCtr* e = SpawnEnemy(type, pos);
    e->GetAgent().speed = 0;
    return e;
  }
  // Health large enough to count every blow, in exact steps.
  static void Sturdy(EnemiesCtr* e) { e->_life._root->_hp = e->_life._root->_hpMax = 1e6; }
  // The troop mid-swing at `e`, as when its "atk" event comes.
  static void Engage(ArmyTroopsCtr* t, EnemiesCtr* e) {
    t->_movement._root->_obTarget = e;
    t->_combat._root->_isAttack = true;
  }
};

TEST_F(ArmyTroopsCtrTest, LoadRegistersWithTheRecordsHealth) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Archer, {-2, 1.5f});
  ASSERT_NE(t, nullptr);
  const auto& life = *t->_life._root;
  EXPECT_TRUE(life.CheckIsActive());
  EXPECT_EQ(life._hp, t->GetMaxHealth());
  EXPECT_GT(life._hp, 0);
  EXPECT_EQ(t->node().tag, "Allies");
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
  ASSERT_EQ(t->node().childCount(), 4);
  EXPECT_EQ(t->node().GetChild(2)->childCount(), 2);
  EXPECT_EQ(t->node().GetChild(3)->childCount(), 8);
  EXPECT_FALSE(t->_boxFx._root->_fxMiss->activeSelf());
}

// Troops ignore an enemy until it has left its spawn point by one unit.
TEST_F(ArmyTroopsCtrTest, EnemiesNearTheirSpawnPointAreNotYetTargets) {
  ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Swordman, {0, 1.5f}));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {3, 1.5f});
  struct Case {
    float moved;
    bool targeted;
  };
  // The limit itself counts: 0.99 units from the spawn point is too little, exactly 1 is enough.
  // The cases go outwards, so both refusals are checked before the troop has a target to hold on
  // to.
  const Case cases[] = {{0, false}, {0.99f, false}, {1.0f, true}};
  for (const Case& c : cases) {
    e->node().SetPosition({3 + c.moved, 1.5f, 0});
    Step();
    EXPECT_EQ(t->_movement._root->GetObTarget() == e, c.targeted) << c.moved;
  }
}

TEST_F(ArmyTroopsCtrTest, NearestAvailableEnemyAndStrictSwitch) {
  ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Swordman, {0, 1.5f}));
  // Both enemies spawn elsewhere and are then moved, by 2 and 9 units, to pass the one-unit rule.
  // They end 3 units either side of the troop, a tie that goes to a; b wins later at 2.5.
  EnemiesCtr* a = StillEnemy(EnemiesType::Swordman, {5, 1.5f});
  a->node().SetPosition({3, 1.5f, 0});
  EnemiesCtr* b = StillEnemy(EnemiesType::Swordman, {6, 1.5f});
  b->node().SetPosition({-3, 1.5f, 0});
  Step();
  EXPECT_EQ(t->_movement._root->GetObTarget(), a);
  b->node().SetPosition({-2.5f, 1.5f, 0});
  Step();
  EXPECT_EQ(t->_movement._root->GetObTarget(), b);
}

TEST_F(ArmyTroopsCtrTest, SwordsmanCritDealsBasePlusTheCritCard) {
  struct Case {
    float critChance, critDamage;
    double factor;
  };
  // With both cards the factor is 1 + 0.5 = 1.5. A certain critical hit without extra damage, and
  // extra damage without a chance, both leave 1.0, so neither card does anything alone.
  const Case cases[] = {{1, 0.5f, 1.5}, {1, 0, 1.0}, {0, 0.5f, 1.0}};
  for (const Case& c : cases) {
    SetCard(CardLabType::SwordsmanCritChance, c.critChance);
    SetCard(CardLabType::SwordsmanCritDamage, c.critDamage);
    ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1.5f});
    EXPECT_NEAR(t->_combat._root->GetDamage(), t->GetBaseDamage() * c.factor, 1e-4)
        << c.critChance << " " << c.critDamage;
    t->_life._root->SetDestroy();
  }
}

TEST_F(ArmyTroopsCtrTest, HorsemanDodgeShowsMissAndCostsNothing) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Horseman, {-2, 1.5f});
  auto& life = *t->_life._root;
  const double hp = life._hp;
  // A chance of 1 makes the dodge certain. The card changes after the spawn, so the roll has to
  // read it at the moment of the hit.
  SetCard(CardLabType::HorsemanAvoid, 1);
  life.SetHit(5);
  EXPECT_EQ(life._hp, hp);
  EXPECT_TRUE(t->_boxFx._root->_fxMiss->activeSelf());
  EXPECT_FALSE(life._isAvoid);
  // The next hit rolls again.
  SetCard(CardLabType::HorsemanAvoid, 0);
  life.SetHit(5);
  EXPECT_FLOAT_EQ(static_cast<float>(life._hp), static_cast<float>(hp - 5));
}

TEST_F(ArmyTroopsCtrTest, StonemanTakesSeventyPercentAndChargesOnlyMarkTheHit) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Stoneman, {-2, 1.5f});
  t->GetArmyTroopsBase()->GetHealths().ValueX = 1000;
  t->_life._root->SetHealth();
  auto& life = *t->_life._root;
  const double hp = life._hp;
  life.SetHit(100);
  EXPECT_FLOAT_EQ(static_cast<float>(hp - life._hp), 70.0f);
  EXPECT_FALSE(t->_boxFx._root->_fxBlocked->activeSelf());

  SetCard(CardLabType::StonemanInvincible, 1);
  // The troop was spawned before this card was set, so it is loaded again to receive its charge.
  t->_life._root->SetLoad();
  EXPECT_EQ(t->_life._root->_invincible, 1);
  const double full = t->_life._root->_hp;
  t->_life._root->SetHit(100);
  EXPECT_TRUE(t->_boxFx._root->_fxBlocked->activeSelf());
  EXPECT_EQ(t->_life._root->_invincible, 0);
  // The charge is spent and the effect shown, yet the loss is the usual 100 × 0.7 = 70.
  EXPECT_FLOAT_EQ(static_cast<float>(full - t->_life._root->_hp), 70.0f);
}

// The sweep (a flat 15 %) hits every enemy in a 4 × 1 box around the spearman with 40 %,
// the main target included, which then takes the full blow as well.
TEST_F(ArmyTroopsCtrTest, SpearmanSweepHitsTheBoxWithFortyPercentThenTheFullBlow) {
  ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Spearman, {0, 1.5f}));
  // The box reaches 2 units to each side and 0.5 above and below: the enemies at x 0.3 and -1.6
  // are inside, while the one standing 1 unit higher is outside.
  EnemiesCtr* main = StillEnemy(EnemiesType::Swordman, {0.3f, 1.5f});
  EnemiesCtr* side = StillEnemy(EnemiesType::Swordman, {-1.6f, 1.5f});
  EnemiesCtr* outside = StillEnemy(EnemiesType::Swordman, {0, 2.5f});
  for (EnemiesCtr* e : {main, side, outside}) Sturdy(e);
  const double dmg = t->GetBaseDamage();
  ASSERT_GT(dmg, 0);
  const float sweep = static_cast<float>(dmg * 0.4);
  int sweeps = 0;
  // Sixty blows at 15 % give nine sweeps on average, so the bounds of more than 0 and fewer than
  // 30 leave chance plenty of room. No frame runs in the loop, so nothing but SetDamage changes
  // the health.
  for (int i = 0; i < 60; ++i) {
    const double m0 = main->_life._root->_hp, s0 = side->_life._root->_hp;
    Engage(t, main);
    t->_combat._root->SetDamage();
    const float mainLoss = static_cast<float>(m0 - main->_life._root->_hp);
    const float sideLoss = static_cast<float>(s0 - side->_life._root->_hp);
    // The side enemy tells the two kinds of blow apart, as only a sweep reaches it. With a base
    // damage of 10, a sweep costs it 4 and the main target 4 + 10 = 14; otherwise the main target
    // loses 10.
    if (sideLoss > 0) {
      ++sweeps;
      // Around 1e6, neighbouring single-precision numbers lie 0.0625 apart, so a tolerance of 0.1
      // absorbs the rounding.
      EXPECT_NEAR(sideLoss, sweep, 0.1f);
      EXPECT_NEAR(mainLoss, sweep + static_cast<float>(dmg), 0.1f);
    } else {
      EXPECT_NEAR(mainLoss, static_cast<float>(dmg), 0.1f);
    }
  }
  EXPECT_GT(sweeps, 0);
  EXPECT_LT(sweeps, 30);
  EXPECT_EQ(outside->_life._root->_hp, 1e6);
}

TEST_F(ArmyTroopsCtrTest, SpearmanStunCardStunsTheMainTarget) {
  SetCard(CardLabType::SpearmanStunChance, 1);
  SetCard(CardLabType::SpearmanStunTime, 2);
  ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Spearman, {0, 1.5f}));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {0.3f, 1.5f});
  Sturdy(e);
  Engage(t, e);
  t->_combat._root->SetDamage();
  EXPECT_TRUE(e->_stunEffect._root->CheckisStunned());
  // The stun waiting to be dealt is gone after the blow, so it cannot go out with the next one.
  EXPECT_FALSE(t->_combat._root->_dmgStun.has_value());
}

TEST_F(ArmyTroopsCtrTest, CrossbowmanRicochetAlwaysAndNoInstantKillOnABoss) {
  SetCard(CardLabType::CrossbowmanDeadhitChance, 1);
  struct Case {
    EnemiesType target;
    bool deadHit;
  };
  const Case cases[] = {{EnemiesType::Swordman, true}, {EnemiesType::Boss, false}};
  for (const Case& c : cases) {
    ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Crossbowman, {-2, 1.5f}));
    EnemiesCtr* e = StillEnemy(c.target, {2, 1.5f});
    t->_movement._root->_obTarget = e;
    // The instant kill and the ricochet damage are both settled when the attack starts, so no
    // arrow has to fly. The ricochet is 30 % of the base damage, with no card for it set here.
    t->_combat._root->SetStartAttack();
    EXPECT_EQ(t->_combat._root->_isDeaHit, c.deadHit) << static_cast<int>(c.target);
    EXPECT_DOUBLE_EQ(t->_combat._root->_dmgRicochetArrow, t->GetBaseDamage() * 0.3);
    t->_life._root->SetDestroy();
    e->node().SetActive(false);
    chars().SetClearAllEnemies();
  }
}

// The double shot: the second attack follows the first at once; one cooldown after both.
TEST_F(ArmyTroopsCtrTest, ArcherDoubleShotPlaysTwoAttacksThenOneCooldown) {
  struct Case {
    float chance;
    int attacks;
  };
  const Case cases[] = {{1, 2}, {0, 1}};
  for (const Case& c : cases) {
    SetCard(CardLabType::ArcherDoubleShotChance, c.chance);
    ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Archer, {-2, 1.5f}));
    auto& combat = *t->_combat._root;
    auto& skg = *t->_skg._root;
    const float cooldown = t->GetArmyTroopsBase()->GetAttackSpeeds()->GetAttackCooldown(0);
    combat.SetStartAttack();
    // Counts the SetStartAttack above; the loop adds each attack that follows. The bound of 5
    // turns attacks that keep renewing themselves into a failure, not a hang.
    int attacks = 1;
    combat._timeDelayToAtk = -1;  // marks whether a new cooldown is taken
    while (combat._isAttack && attacks < 5) {
      ASSERT_EQ(skg.GetCurrentAnim0(), "attack");
      skg.ActionWhenFinishAnim();
      if (combat._isAttack) {
        ++attacks;
        EXPECT_EQ(combat._timeDelayToAtk, -1);
      }
    }
    // Even with a chance of 1 there are exactly two attacks: the second shot does not win a third.
    EXPECT_EQ(attacks, c.attacks) << c.chance;
    EXPECT_FLOAT_EQ(combat._timeDelayToAtk, cooldown);
    EXPECT_EQ(skg.GetCurrentAnim0(), "idle");
    t->_life._root->SetDestroy();
  }
}

TEST_F(ArmyTroopsCtrTest, MageWithoutAFallenKindNeverRevives) {
  ArmyTroopsCtr* mage = Still(SpawnTroop(ArmyTroopsType::Mage, {-2, 1.5f}));
  auto& mages = static_cast<ArmyTroopsCtr::CombatManagers::Mages&>(*mage->_combat._root);
  // A fallen Mage does not count.
  chars().SetAddListIdTroops({ArmyTroopsType::Mage, ArmyTroopsRarity::Common});
  // A Mage with someone to raise is ready after 10.1 seconds in the next test, so a refusal here
  // is not for want of waiting.
  RunGameSeconds(10.5);
  EXPECT_FALSE(mages._isCanSpawn);
  mages.SetStartAttack();
  EXPECT_EQ(mages._armyTemp, nullptr);
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
}

TEST_F(ArmyTroopsCtrTest, MageRevivesAFallenKindForTheCardTimePlusSix) {
  SetCard(CardLabType::MageRevivalTime, 2);
  ArmyTroopsCtr* mage = Still(SpawnTroop(ArmyTroopsType::Mage, {-2, 1.5f}));
  auto& mages = static_cast<ArmyTroopsCtr::CombatManagers::Mages&>(*mage->_combat._root);
  ArmyTroopsCtr* fallen = SpawnTroop(ArmyTroopsType::Horseman, {-3, 0.5f}, ArmyTroopsRarity::Epic);
  // Far more than any health here, so the Horseman truly dies and enters the fallen list, from
  // which its kind and rarity must come back.
  fallen->_life._root->SetHit(1e30);
  ASSERT_EQ(chars().GetListIdTroops().size(), 1u);
  const size_t owned = DTCtr::GD().ArmyPage.ArmyTroopsManager.TotalArmyTroops.size();

  RunGameSeconds(10.1);
  ASSERT_TRUE(mages._isCanSpawn);
  mages.SetStartAttack();
  ArmyTroopsCtr* revived = mages._armyTemp;
  ASSERT_NE(revived, nullptr);
  EXPECT_TRUE(revived->GetIsLife());
  EXPECT_EQ(revived->GetArmyTroopsType(), ArmyTroopsType::Horseman);
  EXPECT_EQ(revived->GetArmyTroopsBase()->Rarity, ArmyTroopsRarity::Epic);
  EXPECT_EQ(chars().GetCountArmyTroops(), 2);
  EXPECT_EQ(DTCtr::GD().ArmyPage.ArmyTroopsManager.TotalArmyTroops.size(), owned);
  EXPECT_FALSE(mages._isCanSpawn);

  // The card's 2 seconds plus 6 make 8: at 7.9 the troop still lives, at 8.1 it is gone.
  RunGameSeconds(7.9);
  EXPECT_TRUE(revived->GetIsLife());
  RunGameSeconds(0.2);
  EXPECT_FALSE(revived->GetIsLife());
  EXPECT_FALSE(revived->node().activeSelf());
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
  // Removed, not fallen.
  EXPECT_EQ(chars().GetListIdTroops().size(), 1u);
}

TEST_F(ArmyTroopsCtrTest, TheRevivedTroopGoesWithItsMage) {
  ArmyTroopsCtr* mage = Still(SpawnTroop(ArmyTroopsType::Mage, {-2, 1.5f}));
  auto& mages = static_cast<ArmyTroopsCtr::CombatManagers::Mages&>(*mage->_combat._root);
  SpawnTroop(ArmyTroopsType::Swordman, {-3, 0.5f})->_life._root->SetHit(1e30);
  RunGameSeconds(10.1);
  mages.SetStartAttack();
  ArmyTroopsCtr* revived = mages._armyTemp;
  ASSERT_NE(revived, nullptr);
  // No frame passes between the Mage's death and the checks, so SetHit itself must remove the
  // raised troop and clear the Mage's pointer to it.
  mage->_life._root->SetHit(1e30);
  EXPECT_FALSE(revived->GetIsLife());
  EXPECT_EQ(mages._armyTemp, nullptr);
}

// Once per second of game time, whatever the game speed.
TEST_F(ArmyTroopsCtrTest, RegenerationHealsOncePerGameSecond) {
  const float heal = DTCtr::GD().BattlePage.UpgradeManager.Regeneration.GetValue(false);
  ASSERT_GT(heal, 0);
  struct Case {
    float speed;
    int realFrames;
  };
  // 6.2 s of game time either way: 372 frames at speed 1, 186 (3.1 real s) at speed 2.
  const Case cases[] = {{1, 372}, {2, 186}};
  // Keeps the battle going while the measured troops come and go.
  Still(SpawnTroop(ArmyTroopsType::Archer, {-4, 0.5f}));
  for (const Case& c : cases) {
    ArmyTroopsCtr* t = Still(SpawnTroop(ArmyTroopsType::Swordman, {-2, 1.5f}));
    t->GetArmyTroopsBase()->GetHealths().ValueX = 1e5f;
    t->_life._root->SetHealth();
    // The high maximum and the 1000 taken off leave room, so the cap cannot cut the healing short.
    t->_life._root->SetHealth(-1000);
    const double hp = t->_life._root->_hp;
    rt.engine.SetTimeScale(c.speed);
    Step(c.realFrames);
    rt.engine.SetTimeScale(1);
    // 6.2 seconds contain six whole ones; the 0.2 over keeps the sixth tick clear of the last
    // frame.
    EXPECT_NEAR(t->_life._root->_hp - hp, 6.0 * heal, 0.05) << c.speed;
    t->_life._root->SetDestroy();
  }
}

TEST_F(ArmyTroopsCtrTest, HealAllAddsTheRiseOfTheMaximumAndTheCapFollows) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1.5f});
  auto& life = *t->_life._root;
  life.SetHealth(-10);
  const double hp = life._hp;
  const double max0 = t->GetMaxHealth();
  t->GetArmyTroopsBase()->GetHealths().ValueX += 50;
  const double max1 = t->GetMaxHealth();
  ASSERT_GT(max1, max0);
  chars().SetHealAllArmyTroops();
  // The troop stays 10 short of full: with an old maximum of 100 and a rise of 50, 90 becomes 140
  // of 150.
  EXPECT_NEAR(life._hp, hp + (max1 - max0), 1e-3);
  EXPECT_EQ(life._hpMax, max1);
  life.SetHealth(1e6);
  EXPECT_EQ(life._hp, static_cast<double>(static_cast<float>(max1)));
}

TEST_F(ArmyTroopsCtrTest, DeathJoinsTheFallenAndRemovalDoesNot) {
  ArmyTroopsCtr* keep = Still(SpawnTroop(ArmyTroopsType::Swordman, {-4, 0.5f}));
  (void)keep;
  ArmyTroopsCtr* a = SpawnTroop(ArmyTroopsType::Archer, {-2, 1.5f});
  ArmyTroopsCtr* b = SpawnTroop(ArmyTroopsType::Horseman, {-2, 2.5f});
  b->_life._root->SetDestroy();
  EXPECT_TRUE(chars().GetListIdTroops().empty());
  // A hit of exactly the remaining health is enough to kill.
  a->_life._root->SetHit(a->_life._root->_hp);
  EXPECT_FALSE(a->GetIsLife());
  ASSERT_EQ(chars().GetListIdTroops().size(), 1u);
  EXPECT_EQ(chars().GetListIdTroops()[0].GetType(), ArmyTroopsType::Archer);
  EXPECT_EQ(chars().GetCountArmyTroops(), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundId::dropCoinGold), 1);
}

TEST_F(ArmyTroopsCtrTest, WalksHomeFasterAndIdlesThere) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1.5f});
  auto& movement = *t->_movement._root;
  const float normal = movement._moveSpeed;
  t->node().SetPosition({1, 1.5f, 0});
  // The jump puts the troop 3 units from its start, and the walk back gets at least 1.8 on top of
  // the normal speed.
  movement.SetGoToStartPos();
  EXPECT_TRUE(movement.CheckIsGoToStartPos());
  EXPECT_GE(movement._moveSpeed, normal + 1.8f);
  RunGameSeconds(3);
  EXPECT_FALSE(movement.CheckIsGoToStartPos());
  // Home is x = -2, so x + 2 is the distance left; arriving also ends the extra speed.
  EXPECT_LT(std::fabs(t->node().position().x + 2), 0.4f);
  EXPECT_EQ(t->_skg._root->GetCurrentAnim0(), "idle");
  EXPECT_LT(movement._moveSpeed, normal + 0.3f);
}

TEST_F(ArmyTroopsCtrTest, AttackPointsCycleThroughAllChildren) {
  ArmyTroopsCtr* t = SpawnTroop(ArmyTroopsType::Swordman, {-2, 1.5f});
  auto& group = *t->_groupPos._root;
  Node& box = t->GetAttackPointBox();
  // With eight children the ninth call, i = 8, is back at child 0.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(group.GetPos(), box.GetChild(i % 8));
}

}  // namespace
}  // namespace test

}  // namespace lanehold
