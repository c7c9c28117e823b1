/*
 * Checks the battle page's upgrade rows, side buttons and game speed against the progression data
 * behind them. The BattlePagesUi tests build the page alone on a headless game and send pointer
 * events straight to its canvas, then read the data, the widgets or a freshly drawn list. The
 * BattlePagesUiShell tests build the whole UiCtr instead, because notices and popups live outside
 * the page. Data written directly reaches the side buttons through SetUi, while the upgrade
 * buttons pick up a change of gold on the next driver step.
 */
#include "ui/pages/battle_pages.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/popups/common_popups.hpp"
#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/shell/hold_button_ctr.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using Page = GroupPageUis::BattlePages;

// Gives the speed without padding, so 1.5 becomes "1.5"; the tests put the "x" in front.
std::string FormatSpeed(float speed) {
  return fmt::format("{}", speed);
}
using Row = Page::BoxBarManagers::Items;

GameSetup HeadlessSetup() {
  GameSetup setup = test::TestGameSetup();
  // With boot off, each test builds the interface it needs by itself.
  setup.boot = false;
  return setup;
}

// A headless game with the battle page alone on its interface root, shown and drawn.
struct BattlePagesUi : ::testing::Test {
  // The page is built on the game's interface root, so the game comes first, and Ini runs before
  // the page is shown.
  void SetUp() override {
    game = std::make_unique<Game>(HeadlessSetup());
    page = std::make_unique<Page>(*game, game->uiRoot());
    page->Ini();
    page->SetShow(true);
  }
  void TearDown() override {
    // The page goes before the game whose root it was built on.
    page.reset();
    game.reset();
  }

  GroupPageDatas::BattlePages& data() { return DTCtr::GD().BattlePage; }
  // Rows follow the upgrade order: 0 Attack, 1 Health, 2 Regeneration, 3 AttackSpeed.
  Row& row(int i) { return *page->_boxBar.GetItems()[static_cast<size_t>(i)]; }

  // Refills the one shared list, so commands taken from an earlier Draw must not be kept.
  const DrawList& Draw() {
    list.Clear(game->camera().canvasWidth, game->camera().canvasHeight);
    game->canvas().Draw(list);
    return list;
  }
  // The colour the upgrade button of a row is drawn with, as the player sees it.
  Color DrawnButtonColor(int i) {
    const DrawRect rect = row(i)._btUpgrade->CanvasRect();
    // Takes the first box in drawing order whose bounds equal the button's exactly. If there is
    // none, the test is marked as failed and a default colour is returned.
    for (const DrawList::Command* cmd : Draw().Sorted()) {
      if (cmd->kind == DrawList::Kind::Rect && cmd->bounds == rect) return cmd->color;
    }
    ADD_FAILURE() << "no box drawn for the upgrade button of row " << i;
    return {};
  }
  // Kept apart from Release because an upgrade is bought as the pointer goes down, and some tests
  // check the state in between.
  void PressDown(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
  }
  void Release(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
  }
  void Click(const Widget& w) {
    PressDown(w);
    Release(w);
  }
  // SetGold adds its argument to the balance, so the difference is passed: with 30 held and 100
  // wanted it gets 70, and with 100 held and 30 wanted it gets -70.
  void SetGoldTo(double gold) { DTCtr::GD().Gold.SetGold(gold - DTCtr::GD().Gold.GetValueGold()); }

  std::unique_ptr<Game> game;
  std::unique_ptr<Page> page;
  DrawList list;
};

TEST_F(BattlePagesUi, UpgradeButtonLookFollowsTheGold) {
  // Starts from an empty purse, so that adding the price below gives exactly the price.
  SetGoldTo(0);
  game->driver()->Step(1);
  const double price = data().UpgradeManager.Attack.GetUpgradePrice();
  ASSERT_GT(price, 0);
  EXPECT_EQ(DrawnButtonColor(0), UiStyle::kButtonOff);

  // Gold arriving through the gold record (no redraw request) turns the button on by the
  // next frame; spending it turns it off again.
  DTCtr::GD().Gold.SetGold(price);
  game->driver()->Step(1);
  EXPECT_EQ(DrawnButtonColor(0), UiStyle::kButton);
  // One gold short is enough to turn the button off, while a balance equal to the price keeps it
  // on.
  SetGoldTo(price - 1);
  game->driver()->Step(1);
  EXPECT_EQ(DrawnButtonColor(0), UiStyle::kButtonOff);
}

TEST_F(BattlePagesUi, PressWithTooLittleGoldDoesNothingEvenIfDrawnEnabled) {
  auto& attack = data().UpgradeManager.Attack;
  SetGoldTo(attack.GetUpgradePrice());
  game->driver()->Step(1);
  ASSERT_EQ(DrawnButtonColor(0), UiStyle::kButton);

  // The gold goes within the same frame: the button still looks enabled.
  SetGoldTo(attack.GetUpgradePrice() - 1);
  // No step runs between the loss of the gold and the press, so the drawn state is out of date and
  // the purchase itself has to check the balance.
  const int64_t level = attack.Level;
  const double gold = DTCtr::GD().Gold.GetValueGold();
  PressDown(*row(0)._btUpgrade);
  Release(*row(0)._btUpgrade);
  EXPECT_EQ(attack.Level, level);
  EXPECT_EQ(DTCtr::GD().Gold.GetValueGold(), gold);
}

TEST_F(BattlePagesUi, PressDownBuysOnceAndRedrawsTheRow) {
  auto& health = data().UpgradeManager.Health;
  // The price is read before the press, as the cost of the next level may differ from the one just
  // paid.
  const double price = health.GetUpgradePrice();
  // Enough for many levels, so an unwanted second purchase would show up instead of failing for
  // lack of gold.
  SetGoldTo(price * 100);
  // Read back rather than computed, so rounding inside SetGoldTo cannot upset the comparison.
  const double gold = DTCtr::GD().Gold.GetValueGold();
  PressDown(*row(1)._btUpgrade);
  EXPECT_EQ(health.Level, 1);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GetValueGold(), gold - price);
  // The release adds no second purchase.
  Release(*row(1)._btUpgrade);
  EXPECT_EQ(health.Level, 1);
  Draw();
  // The label is one above the stored level: level 1 is drawn as "lvl.2".
  EXPECT_FALSE(list.FindTexts("lvl.2").empty());
  // The press ring sits under the row's effect box, 1.25 times the button.
  Widget* fx = row(1)._boxFxButton->Child(0);
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_FLOAT_EQ(fx->Child(0)->size.x, row(1)._btUpgrade->size.x * 1.25f);
}

TEST_F(BattlePagesUi, HoldingAnUpgradeBuysRepeatedly) {
  auto& attack = data().UpgradeManager.Attack;
  // Plenty of gold, so that the length of the hold decides how many levels are bought.
  SetGoldTo(1e12);
  PressDown(*row(0)._btUpgrade);
  EXPECT_EQ(attack.Level, 1);
  // Past the hold threshold the purchase repeats every interval until the release.
  game->driver()->RunRealSeconds(HoldButtonCtr::_timeToTrigger + 5 * HoldButtonCtr::_interval +
                                 0.05);
  Release(*row(0)._btUpgrade);
  const int64_t held = attack.Level;
  // The first press gives one level and the repeats give the rest. Asking for 4 leaves room for
  // repeats that fall on frame boundaries.
  EXPECT_GE(held, 4);
  game->driver()->RunRealSeconds(1);
  // A further second without a press must add nothing, which shows that the release ended the
  // repeating.
  EXPECT_EQ(attack.Level, held);
}

TEST_F(BattlePagesUi, RegenerationShowsHpPerSecondTheOthersAFactor) {
  auto endsWith = [](const std::string& text, std::string_view tail) {
    // The length is compared first, because the unsigned subtraction below would wrap around for a
    // text shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const bool regeneration = i == 2;
    for (const Widget* label : {row(i)._txValueCurrent, row(i)._txValueNext}) {
      const std::string& text = label->text;
      // Comparing two booleans checks both directions: row 2 must end in "hp/s", and the other
      // rows must not.
      EXPECT_EQ(endsWith(text, "hp/s"), regeneration) << text;
      // Searching backwards from position 0 can match only there, so this asks whether the text
      // starts with 'x'.
      EXPECT_EQ(text.rfind('x', 0) == 0, !regeneration) << text;
    }
  }
  // The current and next values differ by one purchase, and that is what is drawn.
  EXPECT_NE(row(2)._txValueCurrent->text, row(2)._txValueNext->text);
  Draw();
  EXPECT_FALSE(list.FindTexts(row(2)._txValueNext->text).empty());
}

TEST_F(BattlePagesUi, MultiplierStepsAndPricesFollow) {
  auto& upgrades = data().UpgradeManager;
  // Three clicks go through the full cycle, 3, 10 and back to 1, so the wrap-around is covered
  // too.
  for (int x : {3, 10, 1}) {
    SCOPED_TRACE(x);
    Click(*page->_boxBar._btX);
    EXPECT_EQ(upgrades.UpgradeX, x);
    Draw();
    EXPECT_FALSE(list.FindTexts("x" + std::to_string(x)).empty());
    for (int i = 0; i < 4; ++i) {
      auto& item = upgrades.GetItem(static_cast<MainUpgradeType>(i));
      // The multiplier must reach every upgrade, and the price text must match what that upgrade
      // asks at the new quantity.
      EXPECT_EQ(item._quantity, x);
      EXPECT_EQ(row(i)._txUpgradePrice->text, FScript::FormatNumber(item.GetUpgradePrice()));
    }
  }
  // Buying at x3 takes three levels.
  Click(*page->_boxBar._btX);
  // The click above moved the multiplier from 1 to 3 again, so the single purchase below takes
  // AttackSpeed from 0 to 3.
  SetGoldTo(1e12);
  page->BuyUpgradeByIndex(3);
  EXPECT_EQ(upgrades.AttackSpeed.Level, 3);
}

TEST_F(BattlePagesUi, ShortcutsBuyTheMatchingUpgradeOnly) {
  auto& upgrades = data().UpgradeManager;
  SetGoldTo(1e12);
  page->BuyUpgradeByIndex(2);
  // Indices 4 and -1 lie just outside the four rows and must be ignored. The gold would cover
  // them, so a refusal cannot come from the price.
  page->BuyUpgradeByIndex(4);
  page->BuyUpgradeByIndex(-1);
  EXPECT_EQ(upgrades.Attack.Level, 0);
  EXPECT_EQ(upgrades.Health.Level, 0);
  EXPECT_EQ(upgrades.Regeneration.Level, 1);
  EXPECT_EQ(upgrades.AttackSpeed.Level, 0);
}

TEST_F(BattlePagesUi, LeftButtonsShowLockAndRedDotAndOpenWhenUnlocked) {
  auto& boosters = data().PowerBoosterManager;
  auto& button = page->_boxTop._boxLeft._buttonPowerBooster;
  boosters.IsUnlock = false;
  // The flag was written directly, so SetUi is called to bring the button in line with it.
  page->SetUi();
  EXPECT_FALSE(button._bt->activeSelf());
  EXPECT_TRUE(button._iconLocked->activeSelf());
  // A locked press opens nothing.
  int opened = 0;
  const Subscription asked = page->powerBoosterPopupRequested.Subscribe([&] { ++opened; });
  // The press goes to the lock picture, as the button itself is inactive while locked.
  PressDown(*button._iconLocked);
  EXPECT_EQ(opened, 0);

  boosters.IsUnlock = true;
  boosters.IsShowRedNoti = true;
  page->SetUi();
  EXPECT_TRUE(button._bt->activeSelf());
  EXPECT_FALSE(button._iconLocked->activeSelf());
  EXPECT_TRUE(button._iconRedNoti->activeInHierarchy());
  Click(*button._bt);
  // The page only announces the request here; the counter stands in for whoever opens the popup.
  EXPECT_EQ(opened, 1);
  // The click clears the stored notice as well as the dot, without another SetUi from the test.
  EXPECT_FALSE(boosters.IsShowRedNoti);
  EXPECT_FALSE(button._iconRedNoti->activeSelf());
}

TEST_F(BattlePagesUi, GameSpeedButtonStepsAndShowsTheSpeed) {
  auto& speed = data().GameSpeedManager;
  auto& button = page->_boxTop._boxRight._buttonChangeGameSpeed;
  ASSERT_NE(button._txSpeed, nullptr);
  page->SetUi();
  // The expected text comes from the current speed in the data, so the test does not depend on the
  // list of speeds.
  EXPECT_EQ(button._txSpeed->text, "x" + FormatSpeed(speed.GetSpeed()));
  const int before = speed.IdSpeedCurrent;
  Click(*button._bt);
  // Only a change of the speed's index is required; which speed follows is left open.
  EXPECT_NE(speed.IdSpeedCurrent, before);
  Draw();
  EXPECT_FALSE(list.FindTexts("x" + FormatSpeed(speed.GetSpeed())).empty());
}

// Inside the shell: locked features answer with the notice bubble.
TEST(BattlePagesUiShell, LockedButtonsAnswerWithTheirNotice) {
  Game game(HeadlessSetup());
  // The controller object is made before the static UiCtr calls that follow, which work on it.
  UiCtr ui(game);
  UiCtr::Ini();
  Page& page = UiCtr::UiBottom_().PageManager_().BattlePage_();
  auto& data = DTCtr::GD().BattlePage;
  // All three features are locked by hand, so the outcome does not hang on the starting progress.
  data.QuestManager.IsUnlock = false;
  data.LeaderboardManager.IsUnlock = false;
  data.PvpManager.IsUnlock = false;
  page.SetShow(true);
  Widget* notice = UiCtr::UiBottom_().PageManager_().BoxNoti_()._txContent;
  ASSERT_NE(notice, nullptr);

  // The quest's stage and level are read from the configuration, while the two prestige notices
  // are spelled out below.
  const auto& quest = DTCtr::GC().BattlePage.Quest.PassStageToUnlock;
  struct Case {
    GroupPageUis::ButtonOrigin* button;
    std::string text;
  };
  for (const Case& c :
       {Case{&page._boxTop._boxLeft._buttonQuest,
             fmt::format("Pass stage {}-{} to unlock", quest.Stage, quest.Level)},
        Case{&page._boxTop._boxLeft._buttonleaderboard, "Unlocks at prestige level 4"},
        Case{&page._boxTop._boxRight._buttonPvp, "Unlocks at prestige level 6"}}) {
    SCOPED_TRACE(c.text);
    // Emptied for each button, so that a notice left by the previous one cannot pass for this
    // one's.
    notice->text.clear();
    // The quest and leaderboard show their lock picture; the PvP button always looks open.
    Widget* target = c.button->_iconLocked->activeSelf() ? c.button->_iconLocked : c.button->_bt;
    const Vector2 p = target->CanvasCentre();
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, p.x, p.y));
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, p.x, p.y));
    EXPECT_EQ(notice->text, c.text);
  }
}

TEST(BattlePagesUiShell, UnlockedButtonsOpenTheirPopupsAndLowerTheirNotices) {
  Game game(HeadlessSetup());
  UiCtr ui(game);
  UiCtr::Ini();
  Page& page = UiCtr::UiBottom_().PageManager_().BattlePage_();
  auto& data = DTCtr::GD().BattlePage;
  auto& left = page._boxTop._boxLeft;
  // Unlocking through CheckSetUnlock also raises the red notice, which the loop requires before it
  // presses.
  data.LeaderboardManager.CheckSetUnlock(true);
  data.PowerBoosterManager.CheckSetUnlock(true);
  page.SetShow(true);
  // Holds pointers to the live flags and popups, so the same case can be read before and after the
  // press.
  struct Case {
    GroupPageUis::ButtonOrigin* button;
    const bool* notice;
    const POPUP* popup;
  };
  for (const Case& c : {Case{&left._buttonleaderboard, &data.LeaderboardManager.IsShowRedNoti,
                             &game.popups().leaderboard()},
                        Case{&left._buttonPowerBooster, &data.PowerBoosterManager.IsShowRedNoti,
                             &game.popups().powerBooster()}}) {
    SCOPED_TRACE(c.button->_bt->name());
    ASSERT_TRUE(*c.notice);
    // Brings the button up to date with the unlock before its position is used for the press.
    c.button->SetUi();
    const Vector2 p = c.button->_bt->CanvasCentre();
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, p.x, p.y));
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, p.x, p.y));
    // Gives the popup time to open before its state is read.
    game.driver()->RunRealSeconds(0.8);
    EXPECT_TRUE(c.popup->IsOpen());
    EXPECT_FALSE(*c.notice);
    EXPECT_FALSE(c.button->_iconRedNoti->activeSelf());
    // Close it, so the next button's popup is not hidden under this one.
    POPUP::CloseTop();
    // Lets the closing finish before the next button is pressed.
    game.driver()->RunRealSeconds(0.8);
  }
}

}  // namespace

}  // namespace lanehold
