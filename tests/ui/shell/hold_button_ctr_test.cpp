/*
 * Drives a real button through canvas pointer events and checks how a HoldButtonCtr turns one long
 * press into repeated clicks. The fixture builds an unbooted game, hangs the controller on the
 * button, and records the real time of each click, so the tests can judge both how many clicks
 * came and how far apart. Events go through Send() to the canvas, while the game driver advances
 * time between them.
 */
#include "ui/shell/hold_button_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct HoldButtonCtrTest : ::testing::Test {
  static GameSetup MakeSetup() {
    GameSetup setup = test::TestGameSetup();
    setup.boot = false;
    return setup;
  }
  HoldButtonCtrTest() {
    button = &game.uiRoot().Add("Button", {0, 0}, {200, 100});
    button->raycastTarget = true;
    button->onClick = [this] { clicks.push_back(game.engine().RealTime()); };
    hold = std::make_unique<HoldButtonCtr>(game.engine(), *button);
    const Vector2 c = button->CanvasCentre();
    x = c.x;
    y = c.y;
  }
  void Send(InputEvent::Type type, float px, float py) {
    game.canvas().Dispatch(InputEvent::Pointer(type, px, py));
  }

  Game game{MakeSetup()};
  Widget* button = nullptr;
  // Declared after game, so it is destroyed first, while the engine and the button it was given
  // still exist.
  std::unique_ptr<HoldButtonCtr> hold;
  std::vector<double> clicks;
  float x = 0;
  float y = 0;
};

// Holding for a second: one click at the press, repeats from 0.8 s about every 0.1 s, in
// real time (the game is paused here), and the release adds nothing.
TEST_F(HoldButtonCtrTest, HoldingRepeatsFromTheThresholdInRealTime) {
  game.engine().SetTimeScale(0);
  game.driver()->Step();
  Send(InputEvent::Type::PointerDown, x, y);
  const double pressed = game.engine().RealTime();
  ASSERT_EQ(clicks.size(), 1u);
  game.driver()->RunRealSeconds(0.75);
  EXPECT_EQ(clicks.size(), 1u);
  game.driver()->RunRealSeconds(0.25);
  Send(InputEvent::Type::PointerUp, x, y);
  // Over 1.0 s the repeats fall just past 0.8 and 0.9 s, and perhaps 1.0 s, which makes 3 or 4
  // clicks with the press.
  ASSERT_GE(clicks.size(), 3u);
  EXPECT_LE(clicks.size(), 4u);
  EXPECT_GT(clicks[1] - pressed, HoldButtonCtr::_timeToTrigger);
  EXPECT_LT(clicks[1] - pressed, HoldButtonCtr::_timeToTrigger + 0.05);
  // Starts at 2 because the gap before clicks[1] is the threshold, not the interval.
  for (size_t i = 2; i < clicks.size(); ++i) {
    EXPECT_GT(clicks[i] - clicks[i - 1], HoldButtonCtr::_interval);
    EXPECT_LT(clicks[i] - clicks[i - 1], HoldButtonCtr::_interval + 0.05);
  }
  EXPECT_FALSE(hold->IsPressed());
  EXPECT_FALSE(button->interactable);
  const size_t held = clicks.size();
  game.driver()->RunRealSeconds(1);
  EXPECT_EQ(clicks.size(), held);
}

// Leaving the button, releasing it early or hiding it ends the hold: no repeats follow.
TEST_F(HoldButtonCtrTest, EveryWayOfLettingGoStopsTheRepeats) {
  enum class End { Release, Leave, Hide };
  for (End end : {End::Release, End::Leave, End::Hide}) {
    SCOPED_TRACE(static_cast<int>(end));
    clicks.clear();
    // Matters only after a Hide pass, so the cases can run in any order.
    button->SetActive(true);
    Send(InputEvent::Type::PointerDown, x, y);
    game.driver()->RunRealSeconds(0.3);
    switch (end) {
      case End::Release:
        Send(InputEvent::Type::PointerUp, x, y);
        break;
      case End::Leave:
        Send(InputEvent::Type::PointerMove, x + 500, y);
        break;
      case End::Hide:
        button->SetActive(false);
        break;
    }
    EXPECT_FALSE(hold->IsPressed());
    // Longer than the 0.8 s threshold, so a hold that had survived would click again here.
    game.driver()->RunRealSeconds(1.5);
    Send(InputEvent::Type::PointerUp, x, y);
    EXPECT_EQ(clicks.size(), 1u);
  }
}

// Dropping the controller gives the button its ordinary clicks back.
TEST_F(HoldButtonCtrTest, DestroyingItRestoresThePlainButton) {
  hold.reset();
  Send(InputEvent::Type::PointerDown, x, y);
  EXPECT_TRUE(clicks.empty());
  Send(InputEvent::Type::PointerUp, x, y);
  EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace

}  // namespace lanehold
