/*
 * Checks how an enemy's stats follow the battle position. The stage picks one of the enemy's
 * difficulty records, and stage and level together set the exponent by which health and attack
 * grow. The drops read the same shared position, so each test sets it before asking for a value.
 */
#include "progression/config/enemies_managers.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

using lanehold::test::PageTest;

struct EnemiesManagersTest : PageTest {
  static ConfigDatas::EnemiesManagers& enemies() { return DTCtr::GC().EnemiesManger; }
  static void At(int stage, int level) {
    GD().BattlePage.StageManager.StageCurrent = stage;
    GD().BattlePage.StageManager.LevelCurrent = level;
  }
};

TEST_F(EnemiesManagersTest, StatsComeFromTheStageDifficultyCappedAtTheLastEntry) {
  auto* swordman = enemies().GetEnemies(EnemiesType::Swordman);
  ASSERT_NE(swordman, nullptr);
  EXPECT_EQ(swordman->GetEnemiesType(), EnemiesType::Swordman);
  const int k = static_cast<int>(swordman->UnitStats.size());
  ASSERT_GE(k, 3);
  struct Case {
    int stage;
    int n;
  };
  // Stage s reads Difficulty(s + 1). The keys start at Difficulty0, so k records end at
  // Difficulty(k - 1), and stages k - 2 and k + 5 both read that last one.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{k - 2, k - 1}, Case{k + 5, k - 1}}) {
    At(c.stage, 0);
    EXPECT_EQ(swordman->GetStats(), &swordman->UnitStats.at("Difficulty" + std::to_string(c.n)))
        << "stage " << c.stage;
  }
  // A record without the entry gives none instead of a made-up one.
  ConfigDatas::EnemiesManagers::Enemies bare;
  EXPECT_EQ(bare.GetStats(), nullptr);
  EXPECT_EQ(ConfigDatas::EnemiesManagers{}.GetEnemies(EnemiesType::Boss), nullptr);
}

TEST_F(EnemiesManagersTest, HealthAndAttackGrowWithStageAndLevelButNotWave) {
  auto* swordman = enemies().GetEnemies(EnemiesType::Swordman);
  At(2, 3);
  GD().BattlePage.StageManager._waveCurrent = 4;
  const auto* stats = swordman->GetStats();
  ASSERT_EQ(stats, &swordman->UnitStats.at("Difficulty3"));
  const float x = enemies().ValueX;
  // The exponent is 5 * (3 + 10 * 2) = 115, the total wave at the start of the level. Wave 4 is
  // set above to show that it adds nothing.
  EXPECT_FLOAT_EQ(stats->Health.GetValueWithX(), stats->Health.ValueBase * std::pow(x, 115.0f));
  EXPECT_FLOAT_EQ(stats->Attack.GetValueWithY(),
                  stats->Attack.ValueBase * std::pow(enemies().ValueY, 115.0f));
  At(0, 0);
  // At stage 0, level 0 the exponent is 0 and the factor 1, which leaves the plain base value.
  EXPECT_FLOAT_EQ(swordman->GetStats()->Health.GetValueWithX(),
                  swordman->UnitStats.at("Difficulty1").Health.ValueBase);
  // Gold: income × (base + stage); gems: the base.
  At(3, 0);
  const auto* s3 = swordman->GetStats();
  EXPECT_DOUBLE_EQ(s3->GoldDrops.GetValue(),
                   GD().BattlePage.GetIncome() * (s3->GoldDrops.ValueBase + 3.0));
  EXPECT_DOUBLE_EQ(s3->GemDrops.GetValue(), s3->GemDrops.ValueBase);
}

}  // namespace

}  // namespace lanehold
