/*
 * Checks how the battle's position moves and what it selects. Five waves make a level and ten
 * levels a stage, all counted from 0, and SetNextWave carries from one to the next. The totals
 * built from these three counters pick the lineup: the fixed wave list first, then a random entry
 * of the library. Tests set the counters directly to reach a boundary without playing up to it.
 */
#include <gtest/gtest.h>

#include <set>

#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

using lanehold::UiRefresh;
using lanehold::test::PageTest;
using Lineups = ConfigDatas::BattlePageManagers::StageManagers::Lineups;

class StageManagersTest : public PageTest {
 protected:
  static GroupPageDatas::BattlePages::StageManagers& stage() {
    return GD().BattlePage.StageManager;
  }
  // A lineup recognisable by its single entry's quantity.
  static Lineups Tagged(int tag) {
    Lineups l;
    l.TotalEnemies.push_back({"Swordman", tag});
    return l;
  }
};

TEST_F(StageManagersTest, WavesAdvanceLevelsAndLevelsRollOverToTheNextStage) {
  // Four steps lead from wave 0 to wave 4, the last of the level; the fifth carries into level 1.
  for (int i = 0; i < 4; ++i) stage().SetNextWave();
  EXPECT_EQ(stage().GetWave(), 4);
  EXPECT_TRUE(stage().GetIsWaveEnd());
  stage().SetNextWave();
  EXPECT_EQ(stage().GetLevel(), 1);
  EXPECT_EQ(stage().GetWave(), 0);
  EXPECT_FALSE(stage().GetIsWaveEnd());
  EXPECT_TRUE(rec.passedStages.empty());

  // Level 9 and wave 4 are both the last of their kind, so a single step has to carry twice.
  stage().LevelCurrent = 9;
  stage()._waveCurrent = 4;
  stage().SetNextWave();
  EXPECT_EQ(stage().GetStage(), 1);
  EXPECT_EQ(stage().GetLevel(), 0);
  EXPECT_EQ(stage().GetWave(), 0);
  EXPECT_EQ(rec.passedStages, std::vector<int>{1});
  EXPECT_EQ(rec.sweeps, std::vector<bool>(6, false));
  // One refresh for each of the six SetNextWave calls: four, one and one.
  EXPECT_EQ(rec.CountRefresh(UiRefresh::StageBar), 6);
}

TEST_F(StageManagersTest, TotalsCountFromTheStartOfTheRun) {
  stage().StageCurrent = 2;
  stage().LevelCurrent = 3;
  stage()._waveCurrent = 4;
  // Levels: 3 + 10 * 2 = 23. Waves: 4 + 5 * 23 = 119.
  EXPECT_EQ(stage().GetTotalLevel(), 23);
  EXPECT_EQ(stage().GetTotalWave(), 119);
  // Large stage counters do not overflow the totals.
  stage().StageCurrent = 100'000'000;
  // The total is 5,000,000,019, beyond 32 bits, so the expected value is computed in int64_t too.
  EXPECT_EQ(stage().GetTotalWave(), 4 + 5 * (3 + 10 * int64_t{100'000'000}));
}

TEST_F(StageManagersTest, ResetsReplayTheLevelOrTheRun) {
  stage().StageCurrent = 3;
  stage().LevelCurrent = 6;
  stage()._waveCurrent = 2;
  stage().SetResetWave();
  EXPECT_EQ(stage().GetWave(), 0);
  EXPECT_EQ(stage().GetLevel(), 6);
  EXPECT_TRUE(rec.battleEnds.empty());
  stage()._waveCurrent = 2;
  stage().SetReset();
  EXPECT_EQ(stage().GetTotalWave(), 0);
  EXPECT_EQ(rec.battleEnds, std::vector<bool>{true});
}

TEST_F(StageManagersTest, LineupsFollowWaveThenDrawFromTheLibrary) {
  auto& config = GC().BattlePage.Stage;
  config.Wave = {Tagged(1), Tagged(2), Tagged(3)};
  config.FormationLibrary = {Tagged(100), Tagged(200)};
  stage()._waveCurrent = 2;
  EXPECT_EQ(config.GetALineups().at(0).Quantity, 3);

  stage()._waveCurrent = 3;  // past the end of Wave: a fresh draw every time
  std::set<int> drawn;
  // With two entries drawn evenly, 64 draws practically never miss one.
  for (int i = 0; i < 64; ++i) drawn.insert(config.GetALineups().at(0).Quantity);
  EXPECT_EQ(drawn, (std::set<int>{100, 200}));

  config.FormationLibrary.clear();
  EXPECT_TRUE(config.GetALineups().empty());
}

TEST_F(StageManagersTest, ShippedLineupsCoverTheFirstWaves) {
  auto& config = GC().BattlePage.Stage;
  stage().LevelCurrent = 0;
  // Addresses are compared, so the call must return the configured list itself and not a copy.
  EXPECT_EQ(&config.GetALineups(), &config.Wave.at(0).TotalEnemies);
  stage().LevelCurrent = 9;  // total wave 45
  EXPECT_EQ(&config.GetALineups(), &config.Wave.at(45).TotalEnemies);
}

}  // namespace

}  // namespace lanehold
