/*
 * Pins the arithmetic behind troop stats, prices, enemy scaling, cooldowns, slows, rounding and
 * reward splitting, then the stage unlock check and the string tables. The formulas are static
 * calls that take plain numbers, so no fixture is needed and the tests don't depend on each other.
 * Expected values are mostly literals in small case tables; a changed rounding mode, floor or step
 * shows up as a wrong number here.
 */
#include "progression/economy_formulas.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "progression/config/unlock_conditions_0.hpp"
#include "util/game_string_tables.hpp"

namespace lanehold {

namespace {

// The third argument is the bonus and the fourth the step length. At level 6 the sum is 10 + 12 +
// ceil(1.2) * 5 = 32, so the second bonus arrives at level 6, not at level 10.
TEST(EconomyFormulas, TroopStatStepsEveryFiveLevels) {
  struct Case {
    int level;
    float expected;
  };
  // 10 + 2 * level + ceil(level / 5) * 5
  for (Case c : {Case{0, 10}, Case{5, 25}, Case{6, 32}, Case{7, 34}, Case{10, 40}}) {
    EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate2(10, 2, 5, 5, c.level), c.expected)
        << "level " << c.level;
  }
  // Rounded to one decimal: 0.33 * 1 + 0.1 = 0.43 -> 0.4
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate2(0.1f, 0.33f, 0, 5, 1), 0.4f);
}

// The step adds 1 gold here: 100 + 20 * 7 + ceil(7 / 5) = 242. At level 0 both level terms vanish
// and the base price is left.
TEST(EconomyFormulas, TroopPriceRoundsToWholeGold) {
  EXPECT_DOUBLE_EQ(EconomyFormulas::FormulaCalculate4(100, 20, 5, 7), 242);
  EXPECT_DOUBLE_EQ(EconomyFormulas::FormulaCalculate4(100, 20, 5, 0), 100);
  // 0.5 + 1 = 1.5 -> 2 and 1.5 + 1 = 2.5 -> 2 (halves to even)
  EXPECT_DOUBLE_EQ(EconomyFormulas::FormulaCalculate4(0.5f, 0, 5, 1), 2);
  EXPECT_DOUBLE_EQ(EconomyFormulas::FormulaCalculate4(1.5f, 0, 5, 1), 2);
}

TEST(EconomyFormulas, EnemyScalingUsesStageAndLevel) {
  // Stage 1 and level 2 give an exponent of 60. The expected value grows from the double 1.01
  // while the call receives a float, hence the tolerance instead of an exact match.
  EXPECT_NEAR(EconomyFormulas::FormulaCalculate3(10, 1.01f, 1, 2), 10 * std::pow(1.01, 60), 1e-3);
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate3(10, 1.01f, 0, 0), 10);
}

TEST(EconomyFormulas, CooldownAndAnimationSpeedHaveFloors) {
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate5(1, 0.1f, 1, 0.01f), 1);
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate5(1, 0.1f, 2, 0.01f), 0.9f);
  // Level 1 is the unreduced cooldown, so level 20 would give 1 - 0.1 * 19 = -0.9; the last
  // argument is the floor that replaces it.
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate5(1, 0.1f, 20, 0.01f), 0.01f);
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate6(1, 0.3f, 2, 0.1f), 1.3f);
  // The speed is 1 + 0.3 * (level - 1), which is -2.3 at level -10, so the floor of 0.1 applies.
  EXPECT_FLOAT_EQ(EconomyFormulas::FormulaCalculate6(1, 0.3f, -10, 0.1f), 0.1f);
}

TEST(EconomyFormulas, SlowAcceptsFractionOrPercentage) {
  struct Case {
    float slow;
    float expected;
  };
  // 30 and 0.3 both mean thirty percent: 2 * (1 - 0.3) = 1.4. The value 1 counts as the fraction
  // for a full slow, not as one percent, and a full slow stops at 0.01 instead of reaching zero.
  for (Case c : {Case{30, 1.4f}, Case{0.3f, 1.4f}, Case{0.5f, 1}, Case{100, 0.01f}, Case{1, 0.01f},
                 Case{0, 2}}) {
    EXPECT_FLOAT_EQ(EconomyFormulas::GetSlow(2, c.slow), c.expected) << "slow " << c.slow;
  }
}

TEST(EconomyFormulas, GetRoundKeepsTwoDecimalsHalvesToEven) {
  EXPECT_FLOAT_EQ(EconomyFormulas::GetRound(1.234f), 1.23f);
  // 0.125 and 0.375 are exact in binary, so these are true ties and show the rounding mode.
  EXPECT_FLOAT_EQ(EconomyFormulas::GetRound(0.125f), 0.12f);  // 12.5 -> 12
  EXPECT_FLOAT_EQ(EconomyFormulas::GetRound(0.375f), 0.38f);  // 37.5 -> 38
}

TEST(EconomyFormulas, RewardSplitsIntoAtMostTwentyPickups) {
  struct Case {
    double quantity, count, each;
  };
  // Up to 20 the count equals the quantity, fractions included, and each pickup is worth 1. Above
  // that the count stays at 20 and the worth grows: 21 / 20 = 1.05, so the product still equals
  // the reward.
  for (Case c : {Case{7, 7, 1}, Case{2.5, 2.5, 1}, Case{20, 20, 1}, Case{21, 20, 1.05},
                 Case{100, 20, 5}, Case{5000, 20, 250}}) {
    const auto [count, each] = EconomyFormulas::CalculateQuantity(c.quantity);
    EXPECT_DOUBLE_EQ(count, c.count) << c.quantity;
    EXPECT_DOUBLE_EQ(each, c.each) << c.quantity;
  }
}

TEST(UnlockConditions, ThresholdIsPassedOnceTheNamedLevelIsCleared) {
  struct Case {
    int64_t stage, level;
    int stageCurrent, levelCurrent;
    bool passed;
  };
  // The threshold names stages from 1, while the player's stage counts from 0. Threshold 2-10
  // therefore fails at 1/9 and passes at 2/0, where the tenth level of that stage is done.
  for (Case c : {Case{1, 1, 0, 0, false}, Case{1, 1, 0, 1, true}, Case{1, 5, 0, 4, false},
                 Case{1, 5, 0, 5, true}, Case{2, 1, 1, 0, false}, Case{2, 1, 1, 1, true},
                 Case{2, 10, 1, 9, false}, Case{2, 10, 2, 0, true}}) {
    const UnlockConditions_0 u{c.stage, c.level};
    EXPECT_EQ(u.CheckToPassStage(c.stageCurrent, c.levelCurrent), c.passed)
        << c.stage << "-" << c.level << " at " << c.stageCurrent << "/" << c.levelCurrent;
  }
  // Ten levels lie before stage 2 level 1. Progress 1/0 also amounts to ten and does not pass; 1/1
  // amounts to eleven and does. The extra parentheses keep the macro from splitting its argument
  // at the comma inside the braces.
  EXPECT_EQ((UnlockConditions_0{2, 1}.GetTotalLevel()), 10);
}

TEST(GameStringTables, FetchLiteralsByTheirOwnText) {
  EXPECT_EQ(GameStringTables::strCommons["lvl.{0}"], "lvl.{0}");
  // The size is pinned, so adding or removing an entry in this table requires changing this number
  // too.
  EXPECT_EQ(GameStringTables::strCommons.Entries().size(), 35u);
  EXPECT_EQ(GameStringTables::strTag["Enemie"], "Enemie");
  EXPECT_EQ(GameStringTables::strNameSpines["attack"], "attack");
  EXPECT_EQ(GameStringTables::strNameAnims["missing"], "");
}

}  // namespace

}  // namespace lanehold
