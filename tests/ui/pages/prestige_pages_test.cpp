#include "ui/pages/prestige_pages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/popups/p_prestige_confirm_ctr.hpp"
#include "frontend/widget_click.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/style/ui_style.hpp"
#include "ui/ui_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

struct PrestigePagesTest : ShellFixture {
  GroupPageUis::PrestigePages& page() { return pages().PrestigePage_(); }
  GroupPageDatas::PrestigePages& data() { return DTCtr::GD().PrestigePage; }
  // The base stage S of the thresholds.
  static int BaseStage() {
    return static_cast<int>(DTCtr::GC().PrestigePage.PassStageToUnlock.Stage);
  }

  // A started game with the Prestige page open on it.
  void Open() {
    Start();
    data().CheckSetUnlock(true);
    TapTab(3);
    game->driver()->RunRealSeconds(0.5);
    ASSERT_TRUE(page().GetIsShow());
  }

  // The run moved to a stage, as a wave advance tells it.
  void SetStage(int stageCurrent) {
    DTCtr::GD().BattlePage.StageManager.StageCurrent = stageCurrent;
    ProgressionEvents::Refresh(UiRefresh::StageBar);
  }

  void TapNamed(std::string_view name) {
    Widget* w = FindActiveWidget(game->uiRoot(), name);
    ASSERT_NE(w, nullptr) << name;
    Tap(*w);
    game->driver()->RunRealSeconds(0.75);
  }

  // Texts drawn on the page's band.
  static int OnPage(const DrawList& frame, std::string_view text) {
    int n = 0;
    for (const auto* cmd : frame.FindTexts(text)) n += cmd->order == UiStyle::kOrderPage ? 1 : 0;
    return n;
  }

  std::string PassText() const {
    return "Pass stage " + std::to_string(BaseStage()) + "-10 to unlock";
  }
};

TEST_F(PrestigePagesTest, BeforeTheThresholdTheButtonIsOffAndTheConditionShows) {
  Open();
  SetStage(BaseStage() - 1);
  const DrawList frame = Frame();
  EXPECT_EQ(OnPage(frame, PassText()), 1);
  EXPECT_EQ(OnPage(frame, "lvl.1"), 1);
  EXPECT_EQ(OnPage(frame, "x1"), 1);
  EXPECT_EQ(OnPage(frame, "x1.2"), 1);
  const Widget& bt = *page()._pretige._btLevelUp;
  EXPECT_FALSE(bt.interactable);
  EXPECT_EQ(bt.fill, UiStyle::kButtonOff);
  // A press does nothing: no question, no level-up.
  TapNamed("BtPrestigeLevelUp");
  EXPECT_FALSE(PPrestigeConfirmCtr::ins->IsOpen());
  EXPECT_EQ(data().Level, 1);
}

TEST_F(PrestigePagesTest, AtTheThresholdTheButtonIsOnAndTheConditionGoes) {
  Open();
  SetStage(BaseStage() - 1);
  // Reaching the threshold redraws the page through the stage bar's refresh alone.
  SetStage(BaseStage());
  const DrawList frame = Frame();
  EXPECT_EQ(OnPage(frame, PassText()), 0);
  const Widget& bt = *page()._pretige._btLevelUp;
  EXPECT_TRUE(bt.interactable);
  EXPECT_EQ(bt.fill, UiStyle::kButton);
  EXPECT_EQ(OnPage(frame, "x1.2"), 1);
}

TEST_F(PrestigePagesTest, TheQuestionSaysWhatGoesAndWhatStaysAndOnlyConfirmTrades) {
  Open();
  SetStage(BaseStage() + 1);
  DTCtr::GD().Gold.SetGold(500);
  TapNamed("BtPrestigeLevelUp");
  ASSERT_TRUE(PPrestigeConfirmCtr::ins->IsOpen());
  const DrawList frame = Frame();
  for (const char* text :
       {"You lose", "You keep", "Gold", "Gems", "Research", "Towers built", "Troop slots bought",
        "Summon level", "This cannot be undone.", "x1", "x1.3"}) {
    EXPECT_FALSE(frame.FindTexts(text).empty()) << text;
  }
  // Cancel closes and trades nothing.
  TapNamed("BtPrestigeCancel");
  EXPECT_FALSE(PPrestigeConfirmCtr::ins->IsOpen());
  EXPECT_EQ(data().Level, 1);
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 500);

  // Confirm trades the run, and the page shows the new level and threshold.
  TapNamed("BtPrestigeLevelUp");
  TapNamed("BtPrestigeConfirm");
  EXPECT_FALSE(PPrestigeConfirmCtr::ins->IsOpen());
  EXPECT_EQ(data().Level, 2);
  EXPECT_FLOAT_EQ(data().Income, 1.3f);
  EXPECT_EQ(DTCtr::GD().Gold.GoldValue, 0);
  const DrawList after = Frame();
  EXPECT_EQ(OnPage(after, "lvl.2"), 1);
  EXPECT_EQ(OnPage(after, "x1.3"), 1);
  EXPECT_EQ(OnPage(after, "Pass stage " + std::to_string(BaseStage() + 1) + "-10 to unlock"), 1);
  EXPECT_FALSE(page()._pretige._btLevelUp->interactable);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
