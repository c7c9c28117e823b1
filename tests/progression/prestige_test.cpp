#include <gtest/gtest.h>

#include <vector>

#include "progression/game_enums.hpp"
#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

using lanehold::Currency;
using lanehold::UiRefresh;
using lanehold::test::PageTest;

// The prestige rules on a new game with the base stage S = 10, heard through the events the
// rules send up: the gold changes, the run resets, the counted prestiges. A stand-in for the
// game controller's unlock sweep opens the leaderboards as the real one does.
class PrestigeTest : public PageTest {
 protected:
  PrestigeTest() {
    GC().PrestigePage.PassStageToUnlock = {10, 1};
    GD().Ini();
    GD().ArmyPage.ArmyTroopsManager.SlotManager.Ini();
    GD().ReIni();
    listen.push_back(events.currencyChanged.Subscribe([this](Currency c) {
      if (c == Currency::Gold) goldShown.push_back(GD().Gold.GoldValue);
    }));
    listen.push_back(events.runReset.Subscribe([this] { ++runResets; }));
    listen.push_back(events.prestiged.Subscribe([this](int level) { counted.push_back(level); }));
    listen.push_back(events.unlockSweepRequested.Subscribe(
        [](bool force) { GD().BattlePage.LeaderboardManager.CheckSetUnlock(force); }));
  }

  GroupPageDatas::PrestigePages& prestige() { return GD().PrestigePage; }

  std::vector<double> goldShown;
  std::vector<int> counted;
  int runResets = 0;
};

TEST_F(PrestigeTest, GainAndNextIncomeFollowTheRunPosition) {
  struct Case {
    int stageCurrent, levelCurrent;
    bool can;
    float next;  // GetNextIncome with Income 1
  };
  const Case cases[] = {
      {9, 9, false, 1.2f},   // 10-10: one level short; the least gain is shown
      {10, 0, true, 1.2f},   // 11-1: the threshold itself
      {11, 5, true, 1.35f},  // 12-6: 0.1 per stage and 0.01 per level past it
      {0, 0, false, 1.2f},   // 1-1: a new run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stageCurrent << " level " << c.levelCurrent);
    SetProgress(c.stageCurrent, c.levelCurrent);
    EXPECT_EQ(prestige().CheckIsCanUpgrade(), c.can);
    EXPECT_FLOAT_EQ(prestige().GetNextIncome(), c.next);
  }
  SetProgress(4, 3);
  EXPECT_FLOAT_EQ(prestige().GetBestStage(), 5.3f);
  EXPECT_EQ(prestige().GetPassStage(), 11);
}

TEST_F(PrestigeTest, TextsNameTheLevelTheIncomesAndTheLastLevelBeforeTheThreshold) {
  SetProgress(11, 5);
  EXPECT_EQ(prestige().GetTxLevel(), "lvl.1");
  EXPECT_EQ(prestige().GetTxIncomeCurrent(), "x1");
  EXPECT_EQ(prestige().GetTxIncomeNext(), "x1.35");
  EXPECT_EQ(prestige().GetTxPassStage(), "Pass stage 10-10 to unlock");
  // The language table's text is filled the same way.
  EXPECT_EQ(prestige().GetTxPassStage("Etappe {0}-{1}"), "Etappe 10-10");
}

TEST_F(PrestigeTest, PressingBeforeTheThresholdChangesNothing) {
  SetProgress(9, 9);
  GD().Gold.SetGold(500);
  goldShown.clear();
  rec.refreshes.clear();
  rec.sweeps.clear();
  prestige().SetLevelUp();
  EXPECT_EQ(prestige().Level, 1);
  EXPECT_FLOAT_EQ(prestige().Income, 1);
  EXPECT_EQ(GD().Gold.GoldValue, 500);
  EXPECT_EQ(GD().BattlePage.StageManager.StageCurrent, 9);
  EXPECT_TRUE(goldShown.empty());
  EXPECT_TRUE(rec.refreshes.empty());
  EXPECT_TRUE(rec.sweeps.empty());
  EXPECT_EQ(runResets, 0);
  EXPECT_TRUE(rec.battleEnds.empty());
}

TEST_F(PrestigeTest, LevelUpTradesTheRunAndKeepsWhatGemsAndResearchBought) {
  auto& gd = GD();
  auto& army = gd.ArmyPage;
  auto& troops = army.ArmyTroopsManager;
  // What a long run leaves: gold, gems, a second troop, levels everywhere, a tower built, a
  // slot bought, a summon level, a researched card.
  gd.Gold.SetGold(12345);
  gd.Gem.SetGem(777);
  troops.SetCreateAArmyTroops(ArmyTroopsType::Archer, ArmyTroopsRarity::Epic);
  troops.SummonManager.Level = 3;
  ASSERT_GE(army.ArmyWallManager.TotalArmyWall.size(), 2u);
  army.ArmyWallManager.TotalArmyWall[0]->Level.Level = 7;
  army.ArmyWallManager.TotalArmyWall[1]->IsUnlock = true;
  army.ArmyWallManager.TotalArmyWall[1]->Level.Level = 4;
  auto& slots = troops.SlotManager.TotalSlots;
  size_t bought = 0;
  while (bought < slots.size() && slots[bought].IsUnlock) ++bought;
  ASSERT_LT(bought, slots.size());
  slots[bought].SetUnlock(true);
  gd.LabPage.CardManager.GetCard(CardLabType::GameSpeed).Level.Level = 2;
  gd.BattlePage.UpgradeManager.Attack.Level = 40;
  gd.BattlePage.UpgradeManager.BestGoldUpgade = 99;
  SetProgress(11, 5);
  const double gems = gd.Gem.GemValue;
  goldShown.clear();
  rec.battleEnds.clear();
  rec.sweeps.clear();

  prestige().SetLevelUp();

  EXPECT_EQ(prestige().Level, 2);
  EXPECT_FLOAT_EQ(prestige().Income, 1.35f);
  EXPECT_EQ(counted, std::vector<int>{1});
  EXPECT_EQ(runResets, 1);
  // Gold is gone, and the displays heard it.
  EXPECT_EQ(gd.Gold.GoldValue, 0);
  ASSERT_FALSE(goldShown.empty());
  EXPECT_EQ(goldShown.back(), 0);
  // The run: one common swordman in slot 0, wall and towers at level 0, no upgrades, 1-1,
  // and the battle forced to end.
  ASSERT_EQ(troops.GetCountTroops(), 1);
  EXPECT_EQ(troops.TotalArmyTroops[0]->Type, ArmyTroopsType::Swordman);
  EXPECT_EQ(slots[0].ArmyTroopsOnSlot.IdArmyTroops, 0);
  EXPECT_EQ(army.ArmyWallManager.TotalArmyWall[0]->Level.Level, 0);
  EXPECT_EQ(army.ArmyWallManager.TotalArmyWall[1]->Level.Level, 0);
  EXPECT_EQ(gd.BattlePage.UpgradeManager.Attack.Level, 0);
  EXPECT_EQ(gd.BattlePage.UpgradeManager.BestGoldUpgade, 0);
  EXPECT_EQ(gd.BattlePage.StageManager.StageCurrent, 0);
  EXPECT_EQ(gd.BattlePage.StageManager.LevelCurrent, 0);
  EXPECT_EQ(rec.battleEnds, std::vector<bool>{true});
  // Kept.
  EXPECT_EQ(gd.Gem.GemValue, gems);
  EXPECT_EQ(troops.SummonManager.Level, 3);
  EXPECT_TRUE(army.ArmyWallManager.TotalArmyWall[1]->IsUnlock);
  EXPECT_TRUE(slots[bought].IsUnlock);
  EXPECT_EQ(gd.LabPage.CardManager.GetCard(CardLabType::GameSpeed).Level.Level, 2);
  // The page redraws and the sweep runs.
  EXPECT_GE(rec.CountRefresh(UiRefresh::PrestigePage), 1);
  EXPECT_EQ(rec.sweeps, std::vector<bool>{false});

  // The threshold moved a stage on: 12-1, and the condition names 11-10.
  EXPECT_EQ(prestige().GetPassStage(), 12);
  EXPECT_EQ(prestige().GetTxPassStage(), "Pass stage 11-10 to unlock");
  SetProgress(10, 9);
  EXPECT_FALSE(prestige().CheckIsCanUpgrade());
  SetProgress(11, 0);
  EXPECT_TRUE(prestige().CheckIsCanUpgrade());
}

TEST_F(PrestigeTest, TheThirdLevelUpOpensTheLeaderboardsInTheSameCall) {
  auto& board = GD().BattlePage.LeaderboardManager;
  for (int level = 1; level <= 3; ++level) {
    EXPECT_FALSE(board.IsUnlock) << "before level-up " << level;
    SetProgress(static_cast<int>(prestige().GetPassStage()) - 1, 0);
    prestige().SetLevelUp();
    EXPECT_EQ(prestige().Level, level + 1);
  }
  EXPECT_TRUE(board.IsUnlock);
  EXPECT_TRUE(board.IsShowRedNoti);
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(prestige().Income, 1.6f);
}

}  // namespace

}  // namespace lanehold
