/*
 * Sets enemies against troops in small scenes and checks target choice, blows, death, stuns, slows
 * and looks. While frames run, an enemy picks a target, walks until it is in reach, waits out a
 * cooldown and strikes; the tests recognise a landed blow by its sword1 sound or by the health the
 * troop lost. Units stay registered in chars() between the cases of a loop, so a case has to leave
 * none of its own behind. The game-active flag is shared as well, and the test that turns it off
 * turns it on again.
 */
#include "battle/units/enemies_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/battle_fixture.hpp"
#include "battle/effects/stun_effects.hpp"
#include "battle/units/army_troops_ctr.hpp"

namespace lanehold {

namespace test {
namespace {

struct EnemiesCtrTest : BattleFixture {
  // An enemy that stays where it is put: it still looks for targets and fights.
  EnemiesCtr* StillEnemy(EnemiesType type, Vector2 pos) {
    EnemiesCtr* e = SpawnEnemy(type, pos);
    e->GetAgent().speed = 0;
    return e;
  }
  static ArmyTroopsCtr* StillTroop(ArmyTroopsCtr* t) {
    t->GetAgent().speed = 0;
    return t;
  }
  // A troop that outlives a long fight: its maximum raised and taken up.
  static ArmyTroopsCtr* Tough(ArmyTroopsCtr* t) {
    t->GetArmyTroopsBase()->GetHealths().ValueX = 1e6f;
    t->_life._root->SetHealth();
    return t;
  }
  // A troop that never strikes back (its kind's reach is nil), so every blow heard is the
  // enemy's. An enemy fighting it counts as available, so it would otherwise answer.
  static ArmyTroopsCtr* Passive(ArmyTroopsCtr* t) {
    t->GetArmyTroopsBase()->GetAttackRangeds()->AttackRangedBase = 0;
    return t;
  }
  static size_t Count(const std::vector<SoundId>& sounds, SoundId id) {
    return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), id));
  }
};

TEST_F(EnemiesCtrTest, LoadRegistersWithFullHealthAndShowsIt) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {5, 1.5f});
  ASSERT_NE(e, nullptr);
  const auto& life = *e->_life._root;
  EXPECT_TRUE(life.CheckIsActive());
  EXPECT_GT(life._hp, 0);
  EXPECT_EQ(life._hp, life._hpMax);
  EXPECT_EQ(e->GetHealthText().text, FScript::FormatNumber(life._hp, 3, -1));
  ASSERT_EQ(chars().GetEnemiesLifes().size(), 1u);
  EXPECT_EQ(chars().GetEnemiesLifes()[0].second, e);
  EXPECT_EQ(e->node().tag, "Enemie");
  // Child layout: skeleton, head box with the text, effects box with the stun marker, points.
  ASSERT_EQ(e->node().childCount(), 4);
  EXPECT_EQ(e->node().GetChild(0), &e->GetSkeletonNode());
  EXPECT_EQ(e->node().GetChild(3)->childCount(), 8);
  EXPECT_FALSE(e->GetStunFx().activeSelf());
}

// Equal distances: the entry registered first wins, wherever it stands.
TEST_F(EnemiesCtrTest, NearestTargetTieGoesToTheEarlierRegisterEntry) {
  const Vector2 at{4, 1.5f};
  struct Case {
    Vector2 first, second;
  };
  // Both spots lie 1 unit from the enemy, one above and one below, a true tie. Running the pair in
  // both orders shows that the spawn order decides, not the height.
  const Case cases[] = {{{4, 2.5f}, {4, 0.5f}}, {{4, 0.5f}, {4, 2.5f}}};
  for (const Case& c : cases) {
    ArmyTroopsCtr* a = StillTroop(SpawnTroop(ArmyTroopsType::Swordman, c.first));
    ArmyTroopsCtr* b = StillTroop(SpawnTroop(ArmyTroopsType::Swordman, c.second));
    EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, at);
    Step();
    EXPECT_EQ(e->_movement._root->_obTarget, static_cast<BattleUnit*>(a));
    a->_life._root->SetDestroy();
    b->_life._root->SetDestroy();
    e->node().SetActive(false);
    chars().SetClearAllEnemies();
  }
}

TEST_F(EnemiesCtrTest, SwitchesOnlyToAStrictlyNearerTarget) {
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {4, 1.5f});
  // The distances are 3 for a, then 3 for b at x = 7, then 2.5 once b moves to 6.5.
  ArmyTroopsCtr* a = StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {1, 1.5f}));
  Step();
  ASSERT_EQ(e->_movement._root->_obTarget, static_cast<BattleUnit*>(a));
  // As near as the current target: kept.
  ArmyTroopsCtr* b = StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {7, 1.5f}));
  Step(3);
  EXPECT_EQ(e->_movement._root->_obTarget, static_cast<BattleUnit*>(a));
  // Nearer: taken.
  b->node().SetPosition({6.5f, 1.5f, 0});
  Step();
  EXPECT_EQ(e->_movement._root->_obTarget, static_cast<BattleUnit*>(b));
  // The first target gone, the enemy is on the remaining one and never on a dead one.
  b->_life._root->SetHit(1e30);
  Step();
  // One frame is allowed for letting go of the dead troop, a second for finding the other.
  EXPECT_NE(e->_movement._root->_obTarget, static_cast<BattleUnit*>(b));
  Step();
  EXPECT_EQ(e->_movement._root->_obTarget, static_cast<BattleUnit*>(a));
}

TEST_F(EnemiesCtrTest, HealthZeroIsDeathAndPaysOut) {
  struct Case {
    double overKill;
    bool dies;
  };
  // Offsets from the current health: -1 leaves 1 point, 0 takes it to exactly zero, and 5
  // overshoots but must still end at 0, not at -5.
  const Case cases[] = {{-1, false}, {0, true}, {5, true}};
  for (const Case& c : cases) {
    EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {5, 1.5f});
    auto& life = *e->_life._root;
    const double hp = life._hp;
    const int64_t kills = DTCtr::GD().Statistical.EnemyKillCount;
    const double goldTemp = DTCtr::GD().Gold._goldTemp;
    const double drop = e->GetStats()->GoldDrops.GetValue();
    golds = 0;
    life.SetHit(hp + c.overKill, nullptr);
    EXPECT_EQ(life.CheckIsActive(), !c.dies) << c.overKill;
    EXPECT_EQ(e->node().activeSelf(), !c.dies);
    EXPECT_EQ(chars().CheckIsClearEnemies(), c.dies);
    if (c.dies) {
      EXPECT_EQ(life._hp, 0);
      EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, kills + 1);
      EXPECT_DOUBLE_EQ(DTCtr::GD().Gold._goldTemp, goldTemp + drop);
      EXPECT_DOUBLE_EQ(golds, drop);
      // Further blows change nothing.
      life.SetHit(10, nullptr);
      EXPECT_EQ(DTCtr::GD().Statistical.EnemyKillCount, kills + 1);
    } else {
      EXPECT_FLOAT_EQ(static_cast<float>(life._hp), 1.0f);
      // The survivor is cleared by hand, as the next case expects an empty register once its own
      // enemy dies.
      e->node().SetActive(false);
      chars().SetClearAllEnemies();
    }
  }
}

TEST_F(EnemiesCtrTest, HealsNeverPastTheMaximum) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {5, 1.5f});
  auto& life = *e->_life._root;
  life.SetHealth(-1);
  // One point is missing and 1000 are offered, but just the one may be added. The expectation goes
  // through float because the capped health is rounded to that precision.
  life.SetHealth(1000);
  EXPECT_EQ(life._hp, static_cast<double>(static_cast<float>(life._hpMax)));
}

// One cooldown, then the attack; a target that dies mid-swing takes no blow, the cooldown
// starts again and the enemy searches anew.
TEST_F(EnemiesCtrTest, BlowIsCancelledWhenTheTargetDiesMidSwing) {
  // A second troop far off keeps the battle from being lost.
  StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {-4, 0.5f}));
  ArmyTroopsCtr* t = StillTroop(SpawnTroop(ArmyTroopsType::Stoneman, {2, 1.5f}));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {2.5f, 1.5f});
  auto& combat = *e->_combat._root;
  const float cooldown = e->GetEnemiesBase()->AttackSpeed.GetAttackCooldown(0);
  // Runs until the swing begins; 600 frames, or 10 seconds, bound the wait, and the assertion
  // below reports a swing that never came.
  for (int i = 0; i < 600 && !combat._isAttack; ++i) Step();
  ASSERT_TRUE(combat._isAttack);
  const size_t blows = Count(sounds, SoundId::sword1);
  t->_life._root->SetDestroy();
  Step();
  EXPECT_FALSE(combat._isAttack);
  EXPECT_NE(e->_movement._root->_obTarget, static_cast<BattleUnit*>(t));
  EXPECT_FLOAT_EQ(combat._timeDelayToAtk, cooldown);
  EXPECT_EQ(e->_skg._root->GetCurrentAnim0(), "idle");
  // Two seconds give the cancelled swing time to land if it were still running. The far troop is
  // over 6 units off and neither unit walks, so no other blow should be heard.
  RunGameSeconds(2);
  EXPECT_EQ(Count(sounds, SoundId::sword1), blows);
}

TEST_F(EnemiesCtrTest, InRangeItWaitsACooldownThenStrikesEachCycle) {
  // No regeneration, so that the health lost is exactly the blows.
  auto& regen = DTCtr::GC().BattlePage.Upgrade.Regeneration;
  regen.ValueBase = 0;
  regen.ValuePerLevel = 0;
  // Standing still, very high health and no reach each remove a cause of error: a changing
  // distance, an early death and blows in return.
  ArmyTroopsCtr* t = Passive(Tough(StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {2, 1.5f}))));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {2.5f, 1.5f});
  const double dmg = e->GetStats()->Attack.GetValueWithY();
  ASSERT_GT(dmg, 0);
  const double hp0 = t->_life._root->_hp;
  const float cooldown = e->GetEnemiesBase()->AttackSpeed.GetAttackCooldown(0);
  RunGameSeconds(cooldown * 0.9);
  EXPECT_EQ(Count(sounds, SoundId::sword1), 0u);
  RunGameSeconds(8);
  const size_t blows = Count(sounds, SoundId::sword1);
  EXPECT_GE(blows, 2u);
  // Each blow heard must match one portion of damage; 3 blows of 10, for example, cost 30. The 0.5
  // absorbs the rounding of health near 1e6.
  EXPECT_NEAR(hp0 - t->_life._root->_hp, static_cast<double>(blows) * dmg, 0.5);
}

TEST_F(EnemiesCtrTest, StunnedOutOfRangeItKeepsWalking) {
  Tough(StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {-1, 1.5f})));
  // The enemy starts 7 units from the troop, out of reach, and there a stun stops neither the walk
  // nor the move flag: in one second it must gain more than 0.5 units.
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {6, 1.5f});
  const StunEffects stun(3);
  e->_stunEffect._root->SetStartStun(&stun);
  ASSERT_TRUE(e->_stunEffect._root->CheckisStunned());
  EXPECT_TRUE(e->GetStunFx().activeSelf());
  const float x0 = e->node().position().x;
  RunGameSeconds(1);
  EXPECT_LT(e->node().position().x, x0 - 0.5f);
  EXPECT_TRUE(e->_movement._root->_isMove);
}

TEST_F(EnemiesCtrTest, StunnedInRangeItStandsAndStrikesOnlyAfterTheStun) {
  Passive(Tough(StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {-1, 1.5f}))));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {-0.5f, 1.5f});
  const StunEffects stun(3);
  e->_stunEffect._root->SetStartStun(&stun);
  // Stops just short of the stun's 3 seconds; the 6 that follow cover the rest of the stun, the
  // cooldown and a swing.
  RunGameSeconds(2.9);
  EXPECT_FALSE(e->_combat._root->_isAttack);
  EXPECT_EQ(Count(sounds, SoundId::sword1), 0u);
  RunGameSeconds(6);
  EXPECT_FALSE(e->_stunEffect._root->CheckisStunned());
  EXPECT_FALSE(e->GetStunFx().activeSelf());
  EXPECT_GT(Count(sounds, SoundId::sword1), 0u);
}

TEST_F(EnemiesCtrTest, AStunCancelsTheRunningAttack) {
  ArmyTroopsCtr* t = StillTroop(SpawnTroop(ArmyTroopsType::Stoneman, {2, 1.5f}));
  (void)t;
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {2.5f, 1.5f});
  for (int i = 0; i < 600 && !e->_combat._root->_isAttack; ++i) Step();
  ASSERT_TRUE(e->_combat._root->_isAttack);
  const StunEffects stun(1);
  // Zero damage shows that the stun alone breaks off the attack, and it does so inside SetHit,
  // with no frame between.
  e->_life._root->SetHit(0, &stun);
  EXPECT_FALSE(e->_combat._root->_isAttack);
  EXPECT_TRUE(e->_stunEffect._root->CheckisStunned());
}

// Attackers spread over all eight points with more than three troops alive, else over the
// five front ones.
TEST_F(EnemiesCtrTest, AttackPointsDependOnTheNumberOfTroops) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {6, 1.5f});
  auto& group = *e->_groupPos._root;
  Node& box = e->GetAttackPointBox();
  auto indexOf = [&](Node* n) {
    for (int i = 0; i < box.childCount(); ++i)
      if (box.GetChild(i) == n) return i;
    return -1;
  };
  std::vector<int> seen;
  StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {-3, 0.5f}));
  for (int i = 0; i < 6; ++i) seen.push_back(indexOf(group.GetPos()));
  // With one troop the cycle covers indices 3 to 7 and wraps from 7 back to 3.
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 3}));

  for (int i = 0; i < 3; ++i)
    StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {-3, 1.0f + 0.5f * static_cast<float>(i)}));
  // Four troops now stand, just over the limit. SetLoad starts the cycle afresh, so the sequence
  // begins at 0 instead of going on from the last index, 3.
  group.SetLoad();
  seen.clear();
  for (int i = 0; i < 9; ++i) seen.push_back(indexOf(group.GetPos()));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(EnemiesCtrTest, DepthOrderAndFacingFollowThePositionAndTheTarget) {
  StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {1, 1.5f}));
  // The height 1.125 is exact in binary, so times 100 it gives a true half, 112.5, and the
  // rounding is really put to use.
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {5, 1.125f});
  // The first frame finds the target, the next faces it.
  Step(2);
  // 500 − 112.5 rounds half to even.
  EXPECT_EQ(e->GetCanvas().sortingOrder, 388);
  // With the target at 1 and the enemy at 5 it looks left, a negative scale. From 0 the same
  // target lies to the right and the sign turns.
  EXPECT_LT(e->GetSkeletonNode().localScale.x, 0);
  e->node().SetPosition({0, 1.125f, 0});
  Step();
  EXPECT_GT(e->GetSkeletonNode().localScale.x, 0);
}

TEST_F(EnemiesCtrTest, SkinFollowsTheStageBand) {
  struct Case {
    int stageCurrent;
    const char* skin;
  };
  // Stages 0, 9 and 19 fall into three different bands. The skin is read right after the spawn,
  // with no frame between, so the stage has to be set first.
  const Case cases[] = {{0, "red"}, {9, "orange"}, {19, "violet"}};
  for (const Case& c : cases) {
    DTCtr::GD().BattlePage.StageManager.StageCurrent = c.stageCurrent;
    EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {5, 1.5f});
    EXPECT_EQ(e->GetSkeleton().SkinName(), c.skin) << c.stageCurrent;
    e->node().SetActive(false);
    chars().SetClearAllEnemies();
  }
}

TEST_F(EnemiesCtrTest, NothingHappensWhileTheGameIsInactive) {
  StillTroop(SpawnTroop(ArmyTroopsType::Swordman, {1, 1.5f}));
  EnemiesCtr* e = StillEnemy(EnemiesType::Swordman, {5, 1.5f});
  // Turned off, the flag lets five frames pass without a target; turned on again, one frame finds
  // it, so it was the flag and not the distance that held the search back.
  MainGamesCtr::SetGameActive(false);
  Step(5);
  EXPECT_EQ(e->_movement._root->_obTarget, nullptr);
  MainGamesCtr::SetGameActive(true);
  Step();
  EXPECT_NE(e->_movement._root->_obTarget, nullptr);
}

TEST_F(EnemiesCtrTest, SlowsTintTheFigureWhileEitherRunsAndSlowTheWalk) {
  EnemiesCtr* e = SpawnEnemy(EnemiesType::Swordman, {6, 1.5f});
  const float speed = e->_movement._root->_moveSpeed;
  const Color white{1, 1, 1, 1};
  EXPECT_EQ(e->GetSkeleton().color, white);
  Feature01_Effect move;
  // The move slow lasts 1 second and the attack slow 2. No frame runs before the first checks, so
  // tint and lower speed must be there at once.
  move.SetLoad(0.5f, 1);
  Feature01_Effect attack;
  attack.SetLoad(0.5f, 2);
  e->_slowEffect._root->SetStartSlowMoveSpeed(move);
  e->_slowEffect._root->SetStartSlowAttackSpeed(attack);
  EXPECT_EQ(e->GetSkeleton().color, MainGamesCtr::GetCommonAssets().cl[0]);
  EXPECT_LT(e->_movement._root->_moveSpeed, speed - 0.2f);
  // The move slow ends first: the walk is back to speed, the tint stays for the other slow.
  RunGameSeconds(1.2);
  EXPECT_GT(e->_movement._root->_moveSpeed, speed - 0.21f);
  EXPECT_EQ(e->GetSkeleton().color, MainGamesCtr::GetCommonAssets().cl[0]);
  // Now 2.2 seconds have passed and both slows are over, so the colour returns to white.
  RunGameSeconds(1);
  EXPECT_EQ(e->GetSkeleton().color, white);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
