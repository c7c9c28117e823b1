/*
 * Checks how combat and movement stats follow from their base fields once a slow, an upgrade or a
 * buff is applied. Stat objects are filled by hand, and FixedUpgrade hands ReIni a known
 * multiplier, so every expected number can be worked out from the values in its test. Limits get
 * cases of their own: floors, a duration without frames, and members that must not be serialized.
 */
#include <gtest/gtest.h>

#include "progression/config/attack_rangeds.hpp"
#include "progression/config/attack_speeds.hpp"
#include "progression/config/feature01_effect.hpp"
#include "progression/config/move_speeds.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace {

class FixedUpgrade final : public AttackSpeeds::UpgradeItem {
 public:
  explicit FixedUpgrade(float value) : value_(value) {}
  // The next value differs from the current one so that a mix-up shows: with 1.5, a base speed of
  // 2 must give 3, while the next value 2.5 would give 5.
  float GetValue(bool isNext) const override { return isNext ? value_ + 1 : value_; }

 private:
  float value_;
};

AttackSpeeds Cadence(float speed, float cooldown, float anim) {
  AttackSpeeds a;
  a.AttackSpeedBase = speed;
  a.AttackCooldownBase = cooldown;
  a.AnimAtkSpeedBase = anim;
  return a;
}

TEST(StatValues, AttackSpeedSetsCooldownAndAnimationSpeed) {
  struct Case {
    float speed, cooldown, slow;
    float expectedCooldown, expectedAnim;
  };
  // The rows fit cooldown = base - 0.1 * (speed - 1) and animation = base + 0.3 * (speed - 1). At
  // speed 0.1 that is 1 + 0.09 = 1.09 and 1 - 0.27 = 0.73.
  const Case cases[] = {
      {1, 1.5f, 0, 1.5f, 1},           // speed 1: the base values
      {3, 1.5f, 0, 1.3f, 1.6f},        // speed 3: 0.2 s shorter, 0.6 faster
      {3, 0.1f, 0, 0.01f, 1.6f},       // the cooldown never drops below 0.01 s
      {1, 1.5f, 100, 1.599f, 0.703f},  // fully slowed: speed 0.01
      {0.1f, 1, 0, 1.09f, 0.73f},
  };
  for (const Case& c : cases) {
    const AttackSpeeds a = Cadence(c.speed, c.cooldown, 1);
    EXPECT_FLOAT_EQ(a.GetAttackCooldown(c.slow), c.expectedCooldown) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(a.GetAnimAtkSpeed(c.slow), c.expectedAnim) << "speed " << c.speed;
  }
  // The animation speed floor.
  EXPECT_FLOAT_EQ(Cadence(0.01f, 1, 0.2f).GetAnimAtkSpeed(0), 0.1f);
}

TEST(StatValues, UpgradeRaisesTheSlowedAttackSpeed) {
  AttackSpeeds a = Cadence(2, 1, 1);
  const FixedUpgrade upgrade(1.5f);
  a.ReIni(&upgrade);
  EXPECT_FLOAT_EQ(a.GetAttackSpeed(0), 3);
  EXPECT_FLOAT_EQ(a.GetAttackSpeed(50), 1.5f);  // slowed first, then raised
  a.ReIni(nullptr);
  EXPECT_FLOAT_EQ(a.GetAttackSpeed(0), 2);
}

TEST(StatValues, SlowAsFractionOrPercentageWithAFloor) {
  MoveSpeeds m;
  m.MoveSpeedBase = 2;
  EXPECT_FLOAT_EQ(m.GetValue(0), 2);
  // Above 1 the slow counts as a percentage: 2 * (1 - 0.30) = 1.4, the same as the fraction 0.3
  // gives.
  EXPECT_FLOAT_EQ(m.GetValue(30), 1.4f);
  EXPECT_FLOAT_EQ(m.GetValue(0.3f), 1.4f);
  EXPECT_FLOAT_EQ(m.GetValue(1), 0.01f);  // a fraction of 1 takes everything
  EXPECT_FLOAT_EQ(m.GetValue(100), 0.01f);
  EXPECT_FLOAT_EQ(m.GetValue(250), 0.01f);
}

TEST(StatValues, BuffAppliesOnlyWhenSwitchedOn) {
  MoveSpeeds m;
  m.MoveSpeedBase = 2;
  m._buff._buffPercentage = 1.5f;
  EXPECT_FLOAT_EQ(m.GetValue(0), 2);
  m._buff._isBuff = true;
  // The slow halves 2 to 1, then the buff multiplies by 1.5.
  EXPECT_FLOAT_EQ(m.GetValue(50), 1.5f);

  AttackSpeeds a = Cadence(2, 1, 1);
  a._buff = m._buff;
  EXPECT_FLOAT_EQ(a.GetAttackSpeed(0), 3);
}

TEST(StatValues, EffectSpreadsItsValueOverFrames) {
  Feature01_Effect e;
  e.SetLoad(600, 10);
  // 600 over a duration of 10 comes to 1 per frame, which is 60 frames for each unit of duration.
  EXPECT_FLOAT_EQ(e.GetValue2(), 1);
  EXPECT_FLOAT_EQ(e.GetValue(), 600);
  EXPECT_FLOAT_EQ(e.GetDurationValue(), 10);
  e.SetLoad(600, 0);  // no frames to spread over
  EXPECT_EQ(e.GetValue2(), 0);
  e.SetLoad(600, -1);
  EXPECT_EQ(e.GetValue2(), 0);
}

TEST(StatValues, MemoryOnlyMembersStayOutOfJson) {
  AttackSpeeds a = Cadence(1, 2, 3);
  const FixedUpgrade upgrade(2);
  a.ReIni(&upgrade);
  a._buff._isBuff = true;
  // Comparing the whole text also fixes member names and order, so an added member fails here.
  EXPECT_EQ(lanehold::json::ToText(a),
            R"({"AttackSpeedBase":1.0,"AttackCooldownBase":2.0,"AnimAtkSpeedBase":3.0})");
  AttackRangeds r;
  r.AttackRangedBase = 4;
  EXPECT_FLOAT_EQ(r.GetValue(), 4);
}

}  // namespace

}  // namespace lanehold
