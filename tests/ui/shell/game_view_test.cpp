/*
 * Runs a booted game with its view and checks what the player sees and can press, reading results
 * from both the composed draw list and the game data. Input goes through the game's queue and
 * takes effect on the next driver step, and a fresh frame must be composed before its drawing is
 * examined. Gold, popups, pausing, shortcut keys and draw order are each followed from the trigger
 * to the screen or the saved values.
 */
#include "ui/shell/game_view.hpp"

#include <gtest/gtest.h>

#include "app/popups/p_game_info_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

// A whole game on screen: booted (no data folder, so no backend and no files), past the
// change log of a first start, on the battle page.
struct GameViewTest : ::testing::Test {
  static GameSetup MakeSetup() {
    GameSetup setup = test::TestGameSetup();
    setup.screenWidth = 1080;
    setup.screenHeight = 1920;
    return setup;
  }

  // Both loops are bounded, so a boot that never finishes or a popup that keeps coming back fails
  // an assertion instead of hanging the run. The last 60 steps let a closing popup finish before
  // the check that none is open.
  void SetUp() override {
    for (int i = 0; i < 600 && !game.lctr().IsDone(); ++i) game.driver()->Step(1);
    ASSERT_TRUE(game.lctr().IsDone());
    for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
      game.driver()->Step(45);
      POPUP::CloseTop();
    }
    game.driver()->Step(60);
    ASSERT_FALSE(POPUP::AnyOpen());
  }

  // Each call composes into the same list, so a reference from an earlier call shows the newer
  // frame afterwards.
  const DrawList& Frame() {
    view.Compose(list);
    return list;
  }
  // Both halves are queued before the single step, so the press and its release are handled within
  // one frame.
  void Press(Vector2 p) {
    game.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, p.x, p.y));
    game.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, p.x, p.y));
    game.driver()->Step(1);
  }
  void Key(InputKey key) {
    game.input().Push(InputEvent::Key(key));
    game.driver()->Step(1);
  }
  GroupPageUis::BattlePages::BoxBarManagers::Items& AttackItem() {
    return UiCtr::UiBottom_().PageManager_().BattlePage_()._boxBar._attack;
  }
  // The colour the attack upgrade's button is drawn with this frame.
  Color AttackButtonColour() {
    // The draw list does not name widgets, so the button is recognised by a rectangle with exactly
    // its canvas bounds; the first match in sorted order gives the colour.
    const DrawRect r = AttackItem()._btUpgrade->CanvasRect();
    for (const DrawList::Command* c : Frame().Sorted()) {
      if (c->kind == DrawList::Kind::Rect && c->bounds == r) return c->color;
    }
    ADD_FAILURE() << "the attack button was not drawn";
    return {};
  }

  // The order matters: the view holds on to the game, so the game is built first and destroyed
  // last.
  Game game{MakeSetup()};
  GameView view{game};
  DrawList list;
};

TEST_F(GameViewTest, AnUpgradeTurnsOnWhenTheGoldFlyingToItLands) {
  // SetGold adds its argument to the balance, so the negated balance brings it to zero.
  DTCtr::GD().Gold.SetGold(-DTCtr::GD().Gold.GetValueGold());
  game.driver()->Step(2);
  const Color off = AttackButtonColour();
  EXPECT_EQ(off, UiStyle::kButtonOff);

  // The pickups carry exactly the price, so the upgrade becomes affordable only once the whole
  // amount has landed.
  const double price = AttackItem()._itemBase->GetUpgradePrice();
  GCtr::SetCreateGoldsOnScreen(false, price, {2, 1.5f, 0}, {}, false,
                               OrderLayerType::CreateFromChar);
  // In flight: nothing credited yet, the button stays off, the pickups are on screen above
  // the page.
  game.driver()->Step(2);
  EXPECT_LT(DTCtr::GD().Gold.GetValueGold(), price);
  EXPECT_EQ(AttackButtonColour(), UiStyle::kButtonOff);
  bool pickupDrawn = false;
  for (const DrawList::Command* c : Frame().Sorted()) {
    pickupDrawn = pickupDrawn || c->order == UiStyle::kOrderPickupChar;
  }
  EXPECT_TRUE(pickupDrawn);

  // A pickup waits at most 0.1 s, hops for 0.3 s and flies for at most 0.8 s.
  game.driver()->Step(90);
  EXPECT_GE(DTCtr::GD().Gold.GetValueGold(), price);
  EXPECT_EQ(AttackButtonColour(), UiStyle::kButton);
}

TEST_F(GameViewTest, APopupDrawsAboveThePageAndKeepsItsPressesFromIt) {
  DTCtr::GD().Gold.SetGold(1e6);
  game.driver()->Step(2);
  const int64_t level = AttackItem()._itemBase->GetLevel();
  PGameInfoCtr::Show(true);
  game.driver()->Step(40);

  // The same price text may be drawn in several places, so the highest order among them is the one
  // the backdrop has to beat.
  int pageOrder = 0;
  for (const DrawList::Command* c : Frame().FindTexts(AttackItem()._txUpgradePrice->text)) {
    pageOrder = std::max(pageOrder, c->order);
  }
  int backdropOrder = 0;
  for (const DrawList::Command* c : list.Sorted()) {
    // The backdrop is told apart from other rectangles by covering the whole canvas and lying
    // above the popup base order.
    if (c->kind == DrawList::Kind::Rect && c->bounds.w >= list.Width() &&
        c->bounds.h >= list.Height() && c->order > UiStyle::kOrderPopupBase) {
      backdropOrder = c->order;
    }
  }
  EXPECT_GT(backdropOrder, pageOrder);
  // Zero would mean the price text was not found, and the comparison above would then pass without
  // proving anything.
  EXPECT_GT(pageOrder, 0);

  // The popup takes the press meant for the upgrade below it; a tap on its backdrop (the
  // canvas's top edge) closes it, and the upgrade answers again.
  Press(AttackItem()._btUpgrade->CanvasCentre());
  EXPECT_EQ(AttackItem()._itemBase->GetLevel(), level);
  EXPECT_TRUE(POPUP::AnyOpen());
  Press({list.Width() / 2, 5});
  game.driver()->Step(60);
  EXPECT_FALSE(POPUP::AnyOpen());
  Press(AttackItem()._btUpgrade->CanvasCentre());
  EXPECT_EQ(AttackItem()._itemBase->GetLevel(), level + 1);
}

TEST_F(GameViewTest, SpacePausesAndTheNumberKeysBuyUpgrades) {
  // With a million gold, a purchase that does not happen cannot be put down to the price.
  DTCtr::GD().Gold.SetGold(1e6);
  game.driver()->Step(2);
  auto& upgrades = DTCtr::GD().BattlePage.UpgradeManager;
  const int64_t health = upgrades.Health.Level;
  Key(InputKey::Digit2);
  EXPECT_EQ(upgrades.Health.Level, health + 1);

  Key(InputKey::Space);
  EXPECT_TRUE(MCtr::ins->isPauseGame);
  EXPECT_EQ(game.engine().TimeScale(), 0);
  EXPECT_FALSE(Frame().FindTexts("Paused").empty());
  // No buying while paused.
  Key(InputKey::Digit2);
  // Still one level above the start: only the key press before the pause bought anything.
  EXPECT_EQ(upgrades.Health.Level, health + 1);
  Key(InputKey::Space);
  EXPECT_FALSE(MCtr::ins->isPauseGame);
  EXPECT_TRUE(Frame().FindTexts("Paused").empty());
}

TEST_F(GameViewTest, EscapeClosesTheTopPopupAndF12AsksForAScreenshot) {
  int shots = 0;
  // The handler writes to shots by reference, so shots is declared first and outlives the
  // subscription.
  const Subscription asked = view.screenshotRequested.Subscribe([&shots] { ++shots; });
  PGameInfoCtr::Show(true);
  game.driver()->Step(40);
  ASSERT_TRUE(POPUP::AnyOpen());
  Key(InputKey::Escape);
  game.driver()->Step(60);
  EXPECT_FALSE(POPUP::AnyOpen());
  Key(InputKey::F12);
  EXPECT_EQ(shots, 1);
}

TEST_F(GameViewTest, NothingOfTheWorldDrawsOverTheInterface) {
  game.driver()->Step(600);
  const DrawList& frame = Frame();
  // Starting one below the first world order makes the later lower-bound check fail if no world
  // command was drawn at all.
  int highestWorld = UiStyle::kOrderWorldFirst - 1;
  int lowestUi = 1 << 30;
  for (const DrawList::Command* c : frame.Sorted()) {
    if (c->order <= UiStyle::kOrderWorldLast) highestWorld = std::max(highestWorld, c->order);
    if (c->kind == DrawList::Kind::Text && frame.TextOf(*c) == AttackItem()._txName->text) {
      lowestUi = std::min(lowestUi, c->order);
    }
  }
  EXPECT_GE(highestWorld, UiStyle::kOrderWorldFirst);
  EXPECT_LT(highestWorld, lowestUi);
}

}  // namespace

}  // namespace lanehold
