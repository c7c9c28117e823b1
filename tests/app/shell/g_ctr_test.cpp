#include "app/shell/g_ctr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "engine/signal.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct GCtrTest : ::testing::Test {
  static GameSetup HeadlessSetup() {
    GameSetup setup;
    setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
    setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
    setup.boot = false;
    return setup;
  }
  // The battle's slot positions are read by its Ini.
  static bool BattleIni() { return MainGamesCtr::GetStageManagers()._slotPosManager.Count() > 0; }

  Game game{HeadlessSetup()};
  GCtr& g = game.gctr();
  std::vector<std::string> order;
};

TEST_F(GCtrTest, StartGameRunsItsStepsInOrderAndDelayLoadAfterTwoTenthsOfGameTime) {
  MCtr::ShowProcessedPanel(true);
  ASSERT_FALSE(BattleIni());
  const Subscription ui = g.uiStarting.Subscribe([&] {
    order.push_back(BattleIni() ? (MCtr::ins->isPlayGame ? "battle after play" : "battle")
                                : "no battle");
    order.push_back("ui");
  });
  const Subscription layout = g.layoutChosen.Subscribe([&](const GCtr::LoadUiLayout&) {
    order.push_back(MCtr::ins->isPlayGame ? "layout" : "layout before play");
  });
  // The battle's start redraws the battle page.
  const Subscription play = game.progressionEvents().refresh.Subscribe([&](UiRefresh what, int) {
    if (what != UiRefresh::BattleStart) return;
    order.push_back(game.mctr().IsTickRunning() ? "play after tick" : "play");
  });
  g.StartGame();
  EXPECT_FALSE(game.mctr().IsProcessedPanelShown());
  EXPECT_TRUE(game.mctr().isPlayGame);
  EXPECT_NE(DTCtr::GD().Statistical.TimeStart, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"battle", "ui", "layout"}));
  ASSERT_NE(g.CurrentLayout(), nullptr);
  EXPECT_EQ(g.CurrentLayout()->topBarPosY, -188);  // 540x960 is not a tall screen

  // 0.2 s of game time is 12 frames at speed 1; nothing of the second half runs before.
  game.driver()->Step(11);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_FALSE(game.battle().IsStarted());
  EXPECT_FALSE(game.mctr().IsTickRunning());
  game.driver()->Step(1);
  EXPECT_EQ(order.back(), "play");
  EXPECT_TRUE(game.battle().IsStarted());
  EXPECT_TRUE(game.mctr().IsTickRunning());
  // The unlock sweep ran: a new game's store page opens from the start or stays locked by
  // its threshold, but the sweep never leaves a forced page shut.
  g.CheckUnlockFunctions(true);
  const auto& gd = DTCtr::GD();
  EXPECT_TRUE(gd.StorePage.IsUnlock);
  EXPECT_TRUE(gd.ArmyPage.IsUnlock);
  EXPECT_TRUE(gd.ArmyPage.ArmyWallManager.IsUnlock);
  EXPECT_TRUE(gd.BattlePage.LeaderboardManager.IsUnlock);
  EXPECT_TRUE(gd.PrestigePage.IsUnlock);
  EXPECT_TRUE(gd.LabPage.IsUnlock);
  // The quests open with a first list and a running period.
  const auto& quests = gd.BattlePage.QuestManager;
  EXPECT_TRUE(quests.IsUnlock);
  for (int i = 0; i < 5; ++i) EXPECT_NE(quests.BoxQuest.GetQuest(i), nullptr) << "quest " << i;
  EXPECT_GT(quests.BoxGem.GetSecondsLeft(), 0);

  // A second start is ignored.
  g.StartGame();
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(GCtrTest, ResetFlagRunsTheResetInsteadOfStarting) {
  bool reset = false;
  g._isReset = true;
  const Subscription resetting = g.resetRequested.Subscribe([&] { reset = true; });
  const Subscription ui = g.uiStarting.Subscribe([&] { order.push_back("ui"); });
  g.StartGame();
  EXPECT_TRUE(reset);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(BattleIni());
  EXPECT_FALSE(game.mctr().isPlayGame);
  game.driver()->Step(30);
  EXPECT_FALSE(game.battle().IsStarted());
  EXPECT_FALSE(game.mctr().IsTickRunning());
}

TEST_F(GCtrTest, TallScreensUseTheTallLayout) {
  LCtr::CM = 0;
  g.SetLoadUi();
  EXPECT_EQ(g.CurrentLayout()->topBarPosY, -257);
  EXPECT_FLOAT_EQ(g.CurrentLayout()->battlePageHeight, 1501.37f);
  LCtr::CM = 1;
}

TEST_F(GCtrTest, SettingsButtonWorksOnlyWhileTheGameIsActive) {
  int opened = 0;
  const Subscription settings = g.settingsRequested.Subscribe([&] { ++opened; });
  g.BtShowSetting();
  EXPECT_EQ(opened, 0);
  MCtr::SetPlayGame(true);
  g.BtShowSetting();
  EXPECT_EQ(opened, 1);
  MCtr::SetGamePause(true);
  g.BtShowSetting();
  EXPECT_EQ(opened, 1);
}

TEST_F(GCtrTest, PickupsCreditEachShareAndComeFromThePool) {
  struct Case {
    double quantity;
    double credited;
  };
  // 2.5 makes three pickups of 1; 100 makes twenty of 5.
  for (const Case c :
       {Case{7, 7}, Case{2.5, 3}, Case{100, 100}, Case{21, 21}, Case{0, 0}, Case{-3, 0}}) {
    const double before = DTCtr::GD().Gold.GoldValue;
    GCtr::SetCreateGoldsOnScreen(false, c.quantity, {}, {}, false, OrderLayerType::CreateFromChar);
    EXPECT_NEAR(DTCtr::GD().Gold.GoldValue - before, c.credited, 1e-9) << c.quantity;
  }
  const double gems = DTCtr::GD().Gem.GemValue;
  GCtr::SetCreateGemsOnScreen(true, 40, {}, {}, true, OrderLayerType::CreateFromPopup);
  EXPECT_NEAR(DTCtr::GD().Gem.GemValue - gems, 40, 1e-9);

  // Without a counter to fly to, each pickup arrives at once and goes back: one copy of the
  // pickup serves all five.
  const auto* copies = game.pools().GetPools(PoolType::Common)->Find(PoolObjName::C_ObFlyGold);
  ASSERT_NE(copies, nullptr);
  const size_t made = copies->_ob.size();
  GCtr::SetCreateGoldsOnScreen(false, 5, {}, {}, false, OrderLayerType::None);
  EXPECT_LE(copies->_ob.size(), std::max<size_t>(made, 1));
}

}  // namespace

}  // namespace lanehold
