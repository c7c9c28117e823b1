#include <gtest/gtest.h>

#include <vector>

#include "battle/effects/effect_target.hpp"
#include "battle/effects/feature01_managers.hpp"
#include "battle/effects/slow_effect_managers.hpp"
#include "battle/effects/stun_effects.hpp"
#include "battle/effects/stunned_effect_managers.hpp"
#include "progression/config/attack_speeds.hpp"
#include "progression/config/move_speeds.hpp"

namespace lanehold {

namespace {

constexpr double kFrame = 1.0 / 60;

// An enemy reduced to what the effects touch: it recomputes its move speed from its slow
// worker as a real one does, and loses health to its burn.
class FixtureEnemy final : public EffectTarget {
 public:
  explicit FixtureEnemy(lanehold::Engine& engine) : node(engine, "enemy") {
    moveSpeeds.MoveSpeedBase = 2;
    attackSpeeds.AttackSpeedBase = 1;
    attackSpeeds.AttackCooldownBase = 1;
    attackSpeeds.AnimAtkSpeedBase = 1;
    // A slow of 0 gives the unhindered speed of 2, the value the tests expect once a slow has
    // ended.
    moveSpeed = moveSpeeds.GetValue(0);
  }

  lanehold::Node& GetHost() override { return node; }
  bool GetIsLife() const override { return alive; }
  void SetColor(int idColor) override { color = idColor; }
  // Slows are percentages taken off the base: 30 turns 2 into 1.4, and 80 turns it into 0.4.
  void SetMoveSpeed() override { moveSpeed = moveSpeeds.GetValue(slow.GetSlowMoveSpeed()); }
  void SetShowStunFx(bool isShow) override { stunFx = isShow; }
  void SetOffAttack() override { ++offAttacks; }

  float AttackCooldown() const { return attackSpeeds.GetAttackCooldown(slow.GetSlowAttackSpeed()); }

  // Declared ahead of the workers below, since members are built in this order and the burn worker
  // is handed the node.
  lanehold::Node node;
  MoveSpeeds moveSpeeds;
  AttackSpeeds attackSpeeds;
  bool alive = true;
  int color = -1;
  float moveSpeed = 0;
  bool stunFx = false;
  int offAttacks = 0;
  double hp = 10000;
  int burnTicks = 0;

  SlowEffectManagers::EnemiesOrigins slow{*this};
  StunnedEffectManagers::EnemiesOrigins stun{*this};
  // The callback runs once per tick and takes the record's second value, the share for one frame:
  // 600 over 10 s is 600 / 600 = 1.
  Feature01_Managers burning{node, [this](const Feature01_Effect& e) {
                               hp -= e.GetValue2();
                               ++burnTicks;
                             }};
};

Feature01_Effect Effect(float value, float duration) {
  Feature01_Effect e;
  e.SetLoad(value, duration);
  return e;
}

struct StatusEffectsTest : ::testing::Test {
  // Must come before the enemy, whose node is built on it; in this order the enemy is also
  // destroyed first.
  lanehold::Engine engine;
  FixtureEnemy enemy{engine};

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
};

// Tint 0 marks a slowed enemy and -1 a normal one. A second slow is dropped while the first runs,
// even if it is stronger and longer.
TEST_F(StatusEffectsTest, MoveSlowRunsItsDurationAndIgnoresASecondOne) {
  const Feature01_Effect first = Effect(30, 1);
  const Feature01_Effect stronger = Effect(80, 5);
  enemy.slow.SetStartSlowMoveSpeed(first);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 1.4f);
  EXPECT_EQ(enemy.color, 0);

  Run(30);
  enemy.slow.SetStartSlowMoveSpeed(stronger);
  EXPECT_FLOAT_EQ(enemy.slow.GetSlowMoveSpeed(), 30);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 1.4f);

  Run(30);  // the first slow ends at 1 s; the second one left no trace
  EXPECT_FALSE(enemy.slow.GetSlowMoveSpeed() > 0);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 2);
  EXPECT_EQ(enemy.color, -1);
  Run(120);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 2);

  enemy.slow.SetStartSlowMoveSpeed(stronger);  // hit again: now it takes
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 0.4f);
}

TEST_F(StatusEffectsTest, TintStaysWhileTheAttackSlowOutlastsTheMoveSlow) {
  enemy.slow.SetStartSlowMoveSpeed(Effect(0.3f, 1));
  enemy.slow.SetStartSlowAttackSpeed(Effect(50, 2));
  EXPECT_FLOAT_EQ(enemy.AttackCooldown(), 1.05f);  // speed 0.5: 0.05 s longer

  // The move slow is over after 60 frames, so the speed is back at 2, but both slows share one
  // tint and the attack slow holds it for another second.
  Run(60);
  EXPECT_EQ(enemy.color, 0);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 2);
  EXPECT_FLOAT_EQ(enemy.slow.GetSlowAttackSpeed(), 50);

  Run(60);
  EXPECT_EQ(enemy.color, -1);
  EXPECT_FLOAT_EQ(enemy.AttackCooldown(), 1);
}

TEST_F(StatusEffectsTest, StoppedSlowsCallNothingLater) {
  enemy.slow.SetStartSlowMoveSpeed(Effect(30, 1));
  Run(10);
  enemy.slow.SetLoad();
  EXPECT_EQ(enemy.color, -1);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 2);
  enemy.color = 7;  // any later tint change would show here
  Run(120);
  EXPECT_EQ(enemy.color, 7);
  // The stopped clocks must be gone from the engine and not merely run on without effect.
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(StatusEffectsTest, BurnTakesAFixedShareEveryFrameAtAnyGameSpeed) {
  struct Case {
    float speed;
    int frames;
    double total;
  };
  // Each tick takes 600 / (10 * 60) = 1 whatever the speed. At double speed the 10 game seconds
  // pass in 300 frames, so the burn takes half as much in all.
  for (const Case c : {Case{1, 600, 600}, Case{2, 300, 300}}) {
    lanehold::Engine e;
    FixtureEnemy unit(e);
    const Feature01_Effect burn = Effect(600, 10);
    e.SetTimeScale(c.speed);
    unit.burning.SetStart(burn);
    EXPECT_EQ(unit.burnTicks, 0);  // the first tick is one frame later
    // More frames than either case needs, so a burn that did not stop by itself would show up as
    // extra ticks.
    for (int i = 0; i < 1000; ++i) e.Frame(kFrame);
    EXPECT_EQ(unit.burnTicks, c.frames) << "speed " << c.speed;
    EXPECT_NEAR(10000 - unit.hp, c.total, 1e-3) << "speed " << c.speed;
    EXPECT_FALSE(unit.burning.GetIsActive());
  }
}

TEST_F(StatusEffectsTest, BurnPausesWithTheGame) {
  const Feature01_Effect burn = Effect(600, 10);
  enemy.burning.SetStart(burn);
  Run(10);
  engine.SetTimeScale(0);
  Run(100);
  // The ten ticks from before the pause stand, and the 100 frames at time scale 0 add none. The
  // remaining 590 follow once time runs again.
  EXPECT_EQ(enemy.burnTicks, 10);
  engine.SetTimeScale(1);
  Run(1000);
  EXPECT_EQ(enemy.burnTicks, 600);
}

TEST_F(StatusEffectsTest, SecondBurnIsIgnoredButARewrittenRecordChangesTheRunningOne) {
  Feature01_Effect burn = Effect(600, 10);
  const Feature01_Effect other = Effect(6000, 1);
  enemy.burning.SetStart(burn);
  Run(60);
  enemy.burning.SetStart(other);
  Run(60);
  // 120 ticks of 1. Had the second burn taken over, each of its ticks would have cost 6000 / 60 =
  // 100.
  EXPECT_NEAR(10000 - enemy.hp, 120, 1e-3);

  burn.SetLoad(1200, 20);  // same per-frame share over a longer time: the end stays at 10 s
  Run(480);
  EXPECT_EQ(enemy.burnTicks, 600);
  burn.SetLoad(1200, 10);
  // The first burn has ended, so this start is accepted: 1200 / 600 = 2 per tick, and one frame
  // brings the loss from 600 to 602.
  enemy.burning.SetStart(burn);
  Run(1);
  EXPECT_NEAR(10000 - enemy.hp, 602, 1e-3);
}

// A duration of 0 gives no share per frame to work out, so the burn must end without a tick and
// leave health exactly as it was.
TEST_F(StatusEffectsTest, BurnWithoutDurationTakesNothing) {
  const Feature01_Effect burn = Effect(600, 0);
  enemy.burning.SetStart(burn);
  Run(5);
  EXPECT_EQ(enemy.hp, 10000);
  EXPECT_FALSE(enemy.burning.GetIsActive());
}

TEST_F(StatusEffectsTest, StunCallsOffTheAttackAndIgnoresASecondOne) {
  const StunEffects first(1);
  const StunEffects longer(5);
  // A shot without a stun passes null, which has to be ignored.
  enemy.stun.SetStartStun(nullptr);
  EXPECT_FALSE(enemy.stun.CheckisStunned());

  enemy.stun.SetStartStun(&first);
  EXPECT_TRUE(enemy.stun.CheckisStunned());
  EXPECT_TRUE(enemy.stunFx);
  EXPECT_EQ(enemy.offAttacks, 1);

  Run(30);
  enemy.stun.SetStartStun(&longer);
  // Still 1: the refused stun does not call off the attack again.
  EXPECT_EQ(enemy.offAttacks, 1);
  Run(30);  // still ends one second after the first stun
  EXPECT_FALSE(enemy.stun.CheckisStunned());
  EXPECT_FALSE(enemy.stunFx);
}

// The effects run side by side. After one second the burn has taken 60 ticks of 1 and the slow is
// over, while the 2 s stun still holds.
TEST_F(StatusEffectsTest, StunnedEnemyCanBeSlowedAndBurned) {
  const StunEffects stun(2);
  const Feature01_Effect burn = Effect(60, 1);
  enemy.stun.SetStartStun(&stun);
  enemy.slow.SetStartSlowMoveSpeed(Effect(50, 1));
  enemy.burning.SetStart(burn);
  Run(60);
  EXPECT_TRUE(enemy.stun.CheckisStunned());
  EXPECT_NEAR(10000 - enemy.hp, 60, 1e-3);
  EXPECT_EQ(enemy.color, -1);  // the slow ran and ended
}

// Slow and stun ask whether the unit lives before they start, so neither the tint nor the attack
// is touched. The burn is left out, as it does not refuse a dead enemy.
TEST_F(StatusEffectsTest, DeadEnemyTakesNoSlowOrStun) {
  const StunEffects stun(1);
  enemy.alive = false;
  enemy.slow.SetStartSlowMoveSpeed(Effect(30, 1));
  enemy.slow.SetStartSlowAttackSpeed(Effect(30, 1));
  enemy.stun.SetStartStun(&stun);
  EXPECT_FALSE(enemy.slow.GetSlowMoveSpeed() > 0);
  EXPECT_FALSE(enemy.slow.GetSlowAttackSpeed() > 0);
  EXPECT_FALSE(enemy.stun.CheckisStunned());
  EXPECT_EQ(enemy.color, -1);
  EXPECT_EQ(enemy.offAttacks, 0);
}

TEST_F(StatusEffectsTest, DeactivatedUnitStopsItsEffectClocks) {
  const Feature01_Effect burn = Effect(600, 10);
  const StunEffects stun(1);
  enemy.burning.SetStart(burn);
  enemy.stun.SetStartStun(&stun);
  Run(5);
  enemy.node.SetActive(false);
  // One frame is run after switching the node off, and by its end no effect clock is left in the
  // engine and no further burn tick has been taken.
  Run(1);
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
  EXPECT_EQ(enemy.burnTicks, 5);
  // Back from the pool, the unit's load clears what was left.
  enemy.node.SetActive(true);
  // Needed before the new start: a burn still marked as active would make the worker ignore it.
  enemy.burning.SetLoad();
  enemy.stun.SetLoad();
  enemy.burning.SetStart(burn);
  Run(1);
  // Five ticks from before and one from the new burn.
  EXPECT_EQ(enemy.burnTicks, 6);
  EXPECT_FALSE(enemy.stun.CheckisStunned());
}

}  // namespace

}  // namespace lanehold
