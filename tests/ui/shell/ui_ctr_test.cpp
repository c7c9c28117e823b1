#include "ui/shell/ui_ctr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "online/p_check_connection_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/reachability.hpp"
#include "progression/dt_ctr.hpp"
#include "ui/pages/army_pages.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/pages/prestige_pages.hpp"
#include "ui/pages/store_pages.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/ui_test_fixture.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace test {
namespace {

using UiCtrTest = ShellFixture;

// The centre of `inner` lies in `outer`.
bool CentredIn(const DrawRect& inner, const DrawRect& outer) {
  return outer.Contains(inner.x + inner.w / 2, inner.y + inner.h / 2);
}

TEST_F(UiCtrTest, GameComesUpOnTheBattleTabWithTheStageBarShown) {
  Start();
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  EXPECT_EQ(tabs()._idTab, 2);
  EXPECT_TRUE(pages().BattlePage_().GetIsShow());
  const DrawList list = Frame();
  EXPECT_FALSE(list.FindTexts("Stage 1-1").empty());
  // The selected tab draws above the others, wider, with its icon lifted and scaled.
  auto* battle = tabs().GetBtTab(2);
  auto* lab = tabs().GetBtTab(4);
  EXPECT_EQ(battle->GetPosBt()->EffectiveOrder(), 4603);
  EXPECT_EQ(lab->GetPosBt()->EffectiveOrder(), 4601);
  EXPECT_FLOAT_EQ(battle->GetPosBt()->size.x, battle->_sizeBoxTempW + 60);
  EXPECT_FLOAT_EQ(lab->GetPosBt()->size.x, lab->_sizeBoxTempW);
  EXPECT_FLOAT_EQ(battle->_icon->node().localPosition.y, battle->_posTemp.y - 30);
  EXPECT_FLOAT_EQ(battle->_icon->node().localScale.x, 1.2f);
  // The marker hangs under the selected tab.
  EXPECT_EQ(tabs()._obSelect->parent(), battle->GetPosBt());
  const auto captions = list.FindTexts("Battle");
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front()->order, 4603);
}

TEST_F(UiCtrTest, StageBarFollowsTheWave) {
  Start();
  auto& stageData = DTCtr::GD().BattlePage.StageManager;
  auto& bar = UiCtr::UiTop_().BoxStageBars_();
  struct Case {
    int stage, level, wave;
    const char* text;
  };
  for (const Case c :
       {Case{0, 0, 0, "Stage 1-1"}, Case{2, 4, 2, "Stage 3-5"}, Case{0, 9, 4, "Stage 1-10"}}) {
    SCOPED_TRACE(c.text);
    stageData.StageCurrent = c.stage;
    stageData.LevelCurrent = c.level;
    stageData._waveCurrent = c.wave;
    ProgressionEvents::Refresh(UiRefresh::StageBar);
    const DrawList list = Frame();
    EXPECT_EQ(list.FindTexts(c.text).size(), 1u);
    EXPECT_FLOAT_EQ(bar._valueBar->size.x, UiCtr::UiTops::BoxStageBars::_x[c.wave]);
    EXPECT_FLOAT_EQ(bar._valueBar->size.y, 7);
    // The bar starts at the strip's left end.
    EXPECT_NEAR(bar._valueBar->CanvasRect().x, bar._boxWave->CanvasRect().x, 0.01f);
    // The lit dots are the gold circles in the strip: waves 0..w.
    int lit = 0;
    for (const auto& cmd : list.Commands()) {
      if (cmd.kind == DrawList::Kind::Circle && cmd.color == UiStyle::kGold &&
          CentredIn(cmd.bounds, bar._boxWave->CanvasRect())) {
        ++lit;
      }
    }
    EXPECT_EQ(lit, c.wave + 1);
  }
}

TEST_F(UiCtrTest, CountersShowTheFormattedAmountOnEveryChange) {
  Start();
  DTCtr::GD().Gold.SetGold(1234567 - DTCtr::GD().Gold.GetValueGold());
  DTCtr::GD().Gem.SetGem(42 - DTCtr::GD().Gem.GetValueGem());
  const DrawList list = Frame();
  EXPECT_FALSE(list.FindTexts(FScript::FormatNumber(1234567, 3, -1)).empty());
  EXPECT_FALSE(list.FindTexts("42").empty());
  // The pop animation is running on the label.
  EXPECT_GT(UiCtr::UiTop_().ResourceBars_()._txGold->node().localScale.x, 1.0f);
  // The pickups fly to these labels.
  EXPECT_EQ(game->gctr().CounterTarget(GCtr::PickupCounter::Gold),
            UiCtr::UiTop_().ResourceBars_()._txGold);
  EXPECT_EQ(&game->gctr().Camera(), &game->camera());
  // The coin box stays hidden.
  EXPECT_FALSE(UiCtr::UiTop_().ResourceBars_()._boxCoin->activeSelf());
}

TEST_F(UiCtrTest, LockedTabsAnswerWithTheirNoticeAndChangeNothing) {
  Start();
  // Store opens after 1-3, the army after a lost battle: both locked on a new game.
  ASSERT_FALSE(DTCtr::GD().StorePage.IsUnlock);
  ASSERT_FALSE(DTCtr::GD().ArmyPage.IsUnlock);
  TapTab(0);
  DrawList list = Frame();
  EXPECT_FALSE(list.FindTexts("Pass stage 1-3 to unlock").empty());
  const auto notice = list.FindTexts("Pass stage 1-3 to unlock");
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(notice.front()->order, UiStyle::kOrderPageNotice);
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  EXPECT_TRUE(pages().BattlePage_().GetIsShow());
  EXPECT_FALSE(pages().StorePage_().GetIsShow());

  TapTab(1);
  list = Frame();
  EXPECT_FALSE(list.FindTexts("The Army opens after your first lost battle.").empty());
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  EXPECT_FALSE(pages().ArmyPage_().GetIsShow());

  // A notice while the bubble is still up starts its appear animation again.
  Widget& bubble = *pages().BoxNoti_()._box;
  game->driver()->RunRealSeconds(1.9);
  ASSERT_TRUE(bubble.activeSelf());
  ASSERT_LT(bubble.node().alpha, 1.0f);
  TapTab(4);
  EXPECT_FLOAT_EQ(bubble.node().alpha, 1.0f);
  EXPECT_LT(bubble.node().localScale.x, 1.0f);
  EXPECT_FALSE(Frame().FindTexts("Pass stage 2-2 to unlock").empty());

  // The bubble goes by itself.
  game->driver()->RunRealSeconds(3);
  EXPECT_FALSE(bubble.activeSelf());
  EXPECT_TRUE(Frame().FindTexts("Pass stage 2-2 to unlock").empty());
}

TEST_F(UiCtrTest, PageUnlockedElsewhereRedrawsTheTabsButOpensNothing) {
  Start();
  auto* prestige = tabs().GetBtTab(3);
  EXPECT_FALSE(prestige->_boxIcon->activeSelf());
  EXPECT_TRUE(prestige->_boxLocked->activeSelf());
  DTCtr::GD().PrestigePage.CheckSetUnlock(true);
  EXPECT_TRUE(prestige->_boxIcon->activeSelf());
  EXPECT_FALSE(prestige->_boxLocked->activeSelf());
  // Every tab was redrawn from its data, not only the new one.
  DTCtr::GD().LabPage.IsUnlock = true;
  // Owned already, so the store's unlock offers no pack over the tabs.
  DTCtr::GD().StorePage.StarterPack.IsUnlock = true;
  DTCtr::GD().StorePage.CheckSetUnlock(true);
  EXPECT_TRUE(tabs().GetBtTab(4)->_boxIcon->activeSelf());
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  EXPECT_TRUE(pages().BattlePage_().GetIsShow());
  EXPECT_FALSE(pages().PrestigePage_().GetIsShow());
  // Its unlock raised its red dot on the tab.
  EXPECT_TRUE(prestige->_redNoti->activeSelf());

  // Opening it is a visit: the dot goes.
  TapTab(3);
  EXPECT_EQ(tabs().TabType_(), TabType::PrestigeTab);
  EXPECT_TRUE(pages().PrestigePage_().GetIsShow());
  EXPECT_FALSE(pages().BattlePage_().GetIsShow());
  EXPECT_FALSE(DTCtr::GD().PrestigePage.GetisShowRedNoti());
  EXPECT_FALSE(prestige->_redNoti->activeSelf());
  EXPECT_FALSE(Frame().FindTexts("Prestige").empty());
}

TEST_F(UiCtrTest, PressingTheOpenTabRestartsItsPage) {
  Start();
  auto& fx = pages().FxLoadPage_();
  game->driver()->RunRealSeconds(1);
  ASSERT_FALSE(fx._box->activeSelf());
  TapTab(2);
  EXPECT_TRUE(fx._box->activeSelf());
  EXPECT_TRUE(pages().BattlePage_().GetIsShow());
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  // It comes back in with a quick fade.
  EXPECT_LT(pages().BattlePage_()._box->node().alpha, 1.0f);
  game->driver()->RunRealSeconds(1);
  EXPECT_FLOAT_EQ(pages().BattlePage_()._box->node().alpha, 1.0f);
  EXPECT_FALSE(fx._box->activeSelf());
}

TEST_F(UiCtrTest, NoTabHidesTheBottomBar) {
  Start();
  ASSERT_FALSE(Frame().FindTexts("Lab").empty());
  tabs().TabType_(TabType::None);
  tabs().SetSelectBtTab();
  EXPECT_EQ(tabs()._idTab, -1);
  const DrawList list = Frame();
  for (const char* caption : {"Store", "Army", "Battle", "Prestige", "Lab"}) {
    EXPECT_TRUE(list.FindTexts(caption).empty()) << caption;
  }
  // The next tab change brings it back.
  tabs().BtSetChangeTab(TabType::BattleTab);
  EXPECT_TRUE(tabs()._box->activeSelf());
  EXPECT_EQ(tabs()._idTab, 2);
}

TEST_F(UiCtrTest, NoConnectionHoldsTheFirstTabPressBack) {
  Start();
  DTCtr::GD().PrestigePage.CheckSetUnlock(true);
  // A game that needs the network, on a device without one.
  FixedReachability offline(false);
  PCheckConnectionCtr check(offline, true);
  TapTab(3);
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(tabs().TabType_(), TabType::BattleTab);
  EXPECT_FALSE(pages().PrestigePage_().GetIsShow());
  // While its popup is up, presses work.
  TapTab(3);
  EXPECT_EQ(tabs().TabType_(), TabType::PrestigeTab);
}

TEST_F(UiCtrTest, LogViewerShowsFromTheThirdToTheNinthPress) {
  Start();
  auto& top = UiCtr::UiTop_();
  for (int press = 1; press <= 11; ++press) {
    Tap(*top._btHiden);
    const bool shown = press >= 3 && press <= 9;
    EXPECT_EQ(top.IsLogViewerShown(), shown) << "press " << press;
    EXPECT_EQ(!Frame().FindTexts("Log").empty(), shown) << "press " << press;
  }
  EXPECT_EQ(top._nCountShowDebug, 11);
}

TEST_F(UiCtrTest, SettingsButtonOpensTheSettingsWhileTheGameRuns) {
  Start();
  int opened = 0;
  const Subscription asked = game->gctr().settingsRequested.Subscribe([&] { ++opened; });
  Tap(*UiCtr::UiTop_()._btSetting);
  EXPECT_EQ(opened, 1);
}

TEST_F(UiCtrTest, DailyGiftButtonFollowsItsData) {
  Start();
  auto& gift = DTCtr::GD().Common.DailyGiftManager;
  auto& button = UiCtr::UiCommon_()._common._buttonDailyGift;
  gift.IsUnlock = false;
  ProgressionEvents::Refresh(UiRefresh::CommonWidgets);
  EXPECT_FALSE(button._bt->activeInHierarchy());
  // It has no lock picture of its own.
  EXPECT_FALSE(button._iconLocked->activeSelf());

  gift.IsUnlock = true;
  gift.IsShowRedNoti = true;
  ProgressionEvents::Refresh(UiRefresh::CommonWidgets);
  EXPECT_TRUE(button._bt->activeInHierarchy());
  EXPECT_TRUE(button._iconRedNoti->activeInHierarchy());
  // A press opens the gift's popup and marks the visit.
  Tap(*button._bt);
  EXPECT_FALSE(gift.IsShowRedNoti);
  EXPECT_FALSE(button._iconRedNoti->activeSelf());
  game->driver()->RunRealSeconds(0.8);
  EXPECT_TRUE(game->popups().dailyGift().IsOpen());
}

TEST_F(UiCtrTest, UnlockBurstPlaysAtTheTab) {
  Start();
  ProgressionEvents::TabUnlocked(PageTab::Lab);
  const Widget* burst = nullptr;
  for (const Widget* w : tabs().GetBtTab(4)->GetPosBt()->children()) {
    if (w->name() == "UnlockBurst") burst = w;
  }
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->activeSelf());
  game->driver()->RunRealSeconds(1);
  EXPECT_FALSE(burst->activeSelf());
}

TEST_F(UiCtrTest, DestroyingTheShellUnplugsIt) {
  // The game's own wiring listens too (a game without a shell tells how much); only the
  // shell's subscribers must go.
  size_t gameStarting = 0;
  size_t gameRefresh = 0;
  size_t gameCurrency = 0;
  {
    Game bare(test::TestGameSetup());
    gameStarting = bare.gctr().uiStarting.SubscriberCount();
    gameRefresh = bare.progressionEvents().refresh.SubscriberCount();
    gameCurrency = bare.progressionEvents().currencyChanged.SubscriberCount();
  }
  Start();
  ui.reset();
  EXPECT_EQ(UiCtr::ins, nullptr);
  for (auto counter :
       {GCtr::PickupCounter::Gold, GCtr::PickupCounter::Gem, GCtr::PickupCounter::Coin}) {
    EXPECT_EQ(game->gctr().CounterTarget(counter), nullptr);
  }
  EXPECT_EQ(game->gctr().uiStarting.SubscriberCount(), gameStarting);
  EXPECT_EQ(game->gctr().layoutChosen.SubscriberCount(), 0u);
  EXPECT_EQ(game->progressionEvents().refresh.SubscriberCount(), gameRefresh);
  EXPECT_EQ(game->progressionEvents().currencyChanged.SubscriberCount(), gameCurrency);
  // Redraw requests and currency changes reach nothing now.
  ProgressionEvents::Refresh(UiRefresh::StageBar);
  DTCtr::GD().Gold.SetGold(5);
  for (const Widget* child : game->uiRoot().children()) EXPECT_NE(child->name(), "UiCtr");
}

struct LayoutCase {
  int width, height;
  float topBarY, prestigeHeight, battleHeight;
};

class UiCtrLayout : public ShellFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiCtrLayout, TopBarAndPageHeightsFollowTheScreenProfile) {
  const LayoutCase c = GetParam();
  Start(c.width, c.height);
  auto& top = UiCtr::UiTop_();
  EXPECT_NEAR(top._box->CanvasCentre().y, -c.topBarY, 0.01f);
  EXPECT_NEAR(pages().PrestigePage_()._boxBarOrigin->size.y, c.prestigeHeight, 0.01f);
  ASSERT_NE(pages().BattlePage_()._boxBarOrigin, nullptr);
  EXPECT_NEAR(pages().BattlePage_()._boxBarOrigin->size.y, c.battleHeight, 0.01f);

  // The open prestige page draws its panel at that height, standing on the bottom bar.
  DTCtr::GD().PrestigePage.CheckSetUnlock(true);
  TapTab(3);
  game->driver()->RunRealSeconds(1);
  const DrawList list = Frame();
  const DrawRect bottomBar = tabs()._box->CanvasRect();
  bool found = false;
  for (const auto& cmd : list.Commands()) {
    if (cmd.kind == DrawList::Kind::Rect && cmd.color == UiStyle::kPanel &&
        std::abs(cmd.bounds.h - c.prestigeHeight) < 0.01f) {
      found = true;
      EXPECT_NEAR(cmd.bounds.y + cmd.bounds.h, bottomBar.y, 0.01f);
    }
  }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(UiCtrProfiles, UiCtrLayout,
                         ::testing::Values(LayoutCase{1080, 2400, -257, 1501.37f, 1501.37f},
                                           LayoutCase{1080, 1920, -188, 1501.37f, 1137}));

}  // namespace
}  // namespace test

}  // namespace lanehold
