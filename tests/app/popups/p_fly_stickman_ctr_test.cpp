/*
 * Plays the flying bonus's offer through a booted game, driven by stepped frames and by taps on
 * the widgets on screen. Each test starts a flight with a chosen currency, taps the figure, waits
 * for the popup to open and answers it. The No answer is judged by the flight's position and pause
 * flag. The Yes answer is judged by the purse in the global game data, after a simulated advert
 * that either pays or is closed early.
 */
#include "app/popups/p_fly_stickman_ctr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/feedback/ob_flys_ctr.hpp"
#include "app/popups/common_popups.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "battle/battle_events.hpp"
#include "battle/fly_stickman_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "frontend/widget_click.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/shell/game_view.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// A whole game on screen, booted and past the change log, with a flight of the flying bonus
// under way: the taps go through the screen as a player's do.
struct FlyStickmanGameTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(test::FinishBoot(game));
    for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
      Step(45);
      POPUP::CloseTop();
    }
    Step(60);
    ASSERT_FALSE(POPUP::AnyOpen());
    DTCtr::GD().BattlePage.UpgradeManager.BestGoldUpgade = 0;
  }

  void Step(int frames) { game.driver()->Step(frames); }
  static FlyStickmanCtr& Fly() { return MainGamesCtr::GetFlyStickman(); }
  static Vector3 At() { return Fly().Stickman().position(); }
  void StartFlightCarrying(Currency currency) {
    // SetStartFly takes no currency, so the flight is started again until the wanted one comes up.
    // After 100 tries the assertion below fails instead of the loop running on.
    for (int i = 0; i < 100 && !(Fly().IsFly() && Fly().GetCurrency() == currency); ++i)
      Fly().SetStartFly();
    ASSERT_EQ(Fly().GetCurrency(), currency);
    Step(60);
  }
  void Tap(const Widget& w) {
    // The tap is only queued here; the frame stepped next delivers it.
    QueueTap(game.input(), w);
    Step(1);
  }
  // Taps the figure where the screen shows it.
  void TapFlyer() {
    const Widget* press = FindActiveWidget(game.uiRoot(), "FlyStickman");
    ASSERT_NE(press, nullptr) << "the flyer takes no tap";
    Tap(*press);
  }
  bool TextDrawn(const std::string& text) {
    // Composes a new frame into the shared list, so the search sees the state at the moment of the
    // call.
    view.Compose(list);
    for (const DrawList::Command* c : list.Sorted()) {
      if (c->kind == DrawList::Kind::Text && list.TextOf(*c) == text) return true;
    }
    return false;
  }

  // Must stay the first of these members: the view and the popup reference are initialised from
  // it.
  Game game{test::TestGameSetup()};
  GameView view{game};
  PFlyStickmanCtr& popup = game.popups().flyStickman();
  DrawList list;
};

TEST_F(FlyStickmanGameTest, ATapOpensTheOfferAndNoLetsItFlyOnFromWhereItHung) {
  StartFlightCarrying(Currency::Gold);
  EXPECT_TRUE(TextDrawn("12")) << "the value rides with the figure";
  TapFlyer();
  Step(48);
  ASSERT_TRUE(popup.IsOpen());
  EXPECT_EQ(popup.ValueText().text, FScript::FormatNumber(12, 3, -1));
  EXPECT_EQ(popup.Icon(), IconId::Gold);
  EXPECT_TRUE(Fly().IsPause());
  EXPECT_EQ(FindActiveWidget(game.uiRoot(), "FlyStickman"), nullptr)
      << "no second tap while the offer is open";
  // The position must be unchanged 120 frames later, which proves the pause itself and not just
  // its flag.
  const Vector3 hung = At();
  Step(120);
  EXPECT_FLOAT_EQ(At().x, hung.x);

  Tap(popup.NoButton());
  Step(48);
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_FALSE(Fly().IsPause());
  // The figure has to have moved, but by less than its speed times 1, so a flight restarted from a
  // distant point would fail.
  const float moved = std::hypot(At().x - hung.x, At().y - hung.y);
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, Fly().GetSpeed() * 1.0f) << "it goes on from where it hung";
  EXPECT_FALSE(Fly().IsClaim());
}

TEST_F(FlyStickmanGameTest, AWatchedAdvertPaysIntoThePurseAndAClosedOnePaysNothing) {
  struct Case {
    Currency currency;
    bool watched;
  };
  for (const Case c :
       {Case{Currency::Gold, true}, Case{Currency::Gem, true}, Case{Currency::Gold, false}}) {
    SCOPED_TRACE(std::string(c.currency == Currency::Gem ? "gems" : "gold") +
                 (c.watched ? " watched" : " closed early"));
    // A rate of 0 or 1 fixes the advert's outcome, so the case does not depend on chance.
    game.simulatedAdverts().rates().closedEarly = c.watched ? 0 : 1;
    // The battle goes on meanwhile: what its enemies drop is counted apart.
    obFlysCtr::LandAll();
    double dropped[2] = {0, 0};
    Subscription drops =
        BattleEvents::ins->drop.Subscribe([&dropped](Currency currency, double q, Vector3) {
          dropped[currency == Currency::Gem ? 1 : 0] += q;
        });
    // Read after LandAll, so pickups already in the air belong to the starting amounts and are not
    // mistaken for the reward.
    const double gold = DTCtr::GD().Gold.GoldValue;
    const double gems = DTCtr::GD().Gem.GemValue;
    StartFlightCarrying(c.currency);
    TapFlyer();
    Step(48);
    ASSERT_TRUE(popup.IsOpen());
    Tap(popup.YesButton());
    EXPECT_TRUE(PFlyStickmanCtr::_lockClick);
    // The first tap has set the lock, so this one must not add a second payment to the 12 expected
    // below.
    Tap(popup.YesButton());
    // The advert, the delay of its reward and the pickups' flight.
    game.driver()->RunRealSeconds(12);
    obFlysCtr::LandAll();
    drops = {};
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_FALSE(PFlyStickmanCtr::_lockClick);
    const double paid = c.watched ? 12 : 0;
    // If 5 gold dropped during a watched gold round, the purse rises by 17, and 17 - 5 leaves the
    // 12 paid. In a gem round the same sum must give 0.
    EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue - gold - dropped[0],
                     c.currency == Currency::Gold ? paid : 0);
    EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue - gems - dropped[1],
                     c.currency == Currency::Gem ? paid : 0);
    if (c.watched) {
      // Dashed off at speed 10 and waiting for the next flight.
      EXPECT_FALSE(Fly().IsFly());
      EXPECT_TRUE(Fly().GetDuration().IsRunning());
    } else {
      EXPECT_TRUE(Fly().IsFly());
      EXPECT_FALSE(Fly().IsPause());
      EXPECT_FALSE(Fly().IsClaim());
    }
  }
}

}  // namespace

}  // namespace lanehold
