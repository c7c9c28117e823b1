#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/p_quich_packs_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "battle/battle_events.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "frontend/widget_click.hpp"
#include "platform/input_events.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/economy_formulas.hpp"
#include "progression/game_datas.hpp"
#include "ui/pages/prestige_pages.hpp"
#include "ui/shell/ui_ctr.hpp"

namespace lanehold {

namespace {

// Two sessions of the whole game on one data folder, with the interface on it: the first
// plays to the threshold and prestiges through the page and its question, the second finds
// the new run and its income.
class PrestigeGameFiles : public ::testing::Test {
 protected:
  struct Session {
    std::unique_ptr<Game> game;
    std::unique_ptr<UiCtr> ui;
    ~Session() {
      if (game) game->appEvents().DeliverQuit();
      ui.reset();
      game.reset();
    }
  };

  void Boot(Session& s) {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dir.path();
    s.game = std::make_unique<Game>(setup);
    s.ui = std::make_unique<UiCtr>(*s.game);
    for (int i = 0;
         i < 3000 && !(s.game->gctr().IsStarted() && !s.game->gctr().IsDelayLoadPending()); ++i) {
      if (s.game->playfab()) s.game->playfab()->Client().WaitIdle();
      s.game->driver()->Step(1);
    }
    ASSERT_TRUE(s.game->gctr().IsStarted());
    for (int i = 0; i < 10 && POPUP::AnyOpen(); ++i) {
      s.game->driver()->RunRealSeconds(1);
      POPUP::CloseTop();
      s.game->driver()->RunRealSeconds(1);
    }
    ASSERT_FALSE(POPUP::AnyOpen());
  }

  // A player's tap on the widget.
  static void Tap(Session& s, const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    s.game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
    s.game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
    s.game->driver()->RunRealSeconds(0.75);
  }
  static void Press(Session& s, std::string_view name) {
    Widget* w = FindActiveWidget(s.game->uiRoot(), name);
    ASSERT_NE(w, nullptr) << name;
    Tap(s, *w);
  }

  test::TempDir dir;
};

TEST_F(PrestigeGameFiles, APrestigeSurvivesTheRestartAndMultipliesTheNextGoldDrop) {
  float income = 0;
  {
    Session s;
    Boot(s);
    auto& gd = DTCtr::GD();
    // Played headless to the threshold (the developer grant of stages), then a few waves.
    gd.BattlePage.StageManager.StageCurrent =
        static_cast<int>(DTCtr::GC().PrestigePage.PassStageToUnlock.Stage);
    s.game->driver()->RunRealSeconds(20);
    s.game->gctr().CheckUnlockFunctions(false);
    // The Store unlocked with it: its pack offer is declined.
    s.game->driver()->RunRealSeconds(1);
    PQuichPacksCtr::Show(false, PackType::None);
    s.game->driver()->RunRealSeconds(1);
    ASSERT_FALSE(POPUP::AnyOpen());
    ASSERT_TRUE(gd.PrestigePage.IsUnlock);
    ASSERT_TRUE(gd.PrestigePage.CheckIsCanUpgrade());
    const float expected = gd.PrestigePage.GetNextIncome();
    s.game->analytics().SetConsent(true);
    Tap(s, *UiCtr::UiBottom_().TabManager_().GetBtTab(3)->GetPosBt());
    ASSERT_TRUE(UiCtr::UiBottom_().PageManager_().PrestigePage_().GetIsShow());
    Press(s, "BtPrestigeLevelUp");
    ASSERT_EQ(gd.PrestigePage.Level, 1) << "the question comes first";
    // Gold and gems of the old run still in the air: the gold must not reach the new run,
    // the gems (which a prestige keeps) must not be lost.
    obFlysCtr::LandAll();
    const double gems = gd.Gem.GemValue;
    GCtr::SetCreateGoldsOnScreen(false, 50, {0, 1, 0}, {}, false, OrderLayerType::CreateFromChar);
    GCtr::SetCreateGemsOnScreen(false, 5, {0, 1, 0}, {}, false, OrderLayerType::CreateFromChar);
    Press(s, "BtPrestigeConfirm");
    ASSERT_EQ(gd.PrestigePage.Level, 2);
    obFlysCtr::LandAll();
    EXPECT_EQ(gd.Gold.GoldValue, 0);
    EXPECT_EQ(gd.Gem.GemValue, gems + 5);
    EXPECT_FLOAT_EQ(gd.PrestigePage.Income, expected);
    income = gd.PrestigePage.Income;
    // Counted with the level it started from.
    int counted = 0;
    for (const std::string& line : s.game->analytics().Lines())
      counted += line.find("\"CounterPrestige_1\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(counted, 1);
    // The restart after the trade.
    s.game->driver()->RunRealSeconds(1.5);
    EXPECT_EQ(gd.BattlePage.StageManager.StageCurrent, 0);
  }

  Session s;
  Boot(s);
  auto& gd = DTCtr::GD();
  EXPECT_EQ(gd.PrestigePage.Level, 2);
  EXPECT_FLOAT_EQ(gd.PrestigePage.Income, income);
  EXPECT_EQ(gd.BattlePage.StageManager.StageCurrent, 0);
  EXPECT_EQ(gd.BattlePage.StageManager.LevelCurrent, 0);
  ASSERT_GT(income, 1);

  // The first enemy killed in the new session drops its configured gold times the income.
  std::vector<double> drops;
  Subscription heard = BattleEvents::ins->drop.Subscribe([&](Currency c, double q, Vector3) {
    if (c == Currency::Gold) drops.push_back(q);
  });
  // Whatever the first frames of the session dropped lands first.
  obFlysCtr::LandAll();
  const double goldBefore = gd.Gold.GoldValue;
  for (int i = 0; i < 60 * 120 && drops.empty(); ++i) s.game->driver()->Step(1);
  ASSERT_FALSE(drops.empty());
  std::vector<double> bases;
  for (const auto& [name, enemy] : DTCtr::GC().EnemiesManger.TotalEnemies)
    bases.push_back(enemy.UnitStats.at("Difficulty1").GoldDrops.ValueBase);
  bool matched = false;
  for (double base : bases) matched = matched || drops[0] == static_cast<double>(income) * base;
  EXPECT_TRUE(matched) << drops[0];
  // And the pickups pay it into the purse, split as every reward is: whole flyers, the last
  // one started by a fraction.
  obFlysCtr::LandAll();
  double paid = 0;
  for (double q : drops) {
    const auto [count, each] = EconomyFormulas::CalculateQuantity(q);
    paid += std::ceil(count) * each;
  }
  EXPECT_NEAR(gd.Gold.GoldValue, goldBefore + paid, 1e-9);
}

}  // namespace

}  // namespace lanehold
