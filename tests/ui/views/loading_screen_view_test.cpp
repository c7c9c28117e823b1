/*
 * Steps a game through its boot and checks that the loading view mirrors the progress held by
 * lctr() and is gone once the boot ends. Frame draws the game's whole canvas into a fresh list, so
 * texts are looked up in what the canvas really drew.
 */
#include "ui/views/loading_screen_view.hpp"

#include <gtest/gtest.h>

#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "ui/style/ui_style.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {
namespace {

DrawList Frame(Game& game) {
  DrawList list;
  list.Clear(game.uiRoot().size.x, game.uiRoot().size.y);
  game.canvas().Draw(list);
  return list;
}

TEST(LoadingScreenViewTest, FollowsTheBootAndHidesWhenItEnds) {
  GameSetup setup = test::TestGameSetup();
  Game game(setup);
  LoadingScreenView view(game);

  DrawList list = Frame(game);
  const auto title = list.FindTexts("Lanehold");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title.front()->order, UiStyle::kOrderLoading);
  EXPECT_NE(list.FindTextContaining("Ver: "), nullptr);

  // Part of the way through, the bar and the texts are the boot's.
  bool sawPartial = false;
  // The cap of 3000 steps lets a boot that never finishes fail the checks after the loop instead
  // of hanging the test.
  for (int i = 0; i < 3000 && game.lctr().IsBoxShown(); ++i) {
    game.driver()->Step(1);
    // The step may have just ended the boot, so the box is checked again before its progress is
    // read.
    if (!game.lctr().IsBoxShown()) break;
    const int p = game.lctr().Process();
    if (p <= 0 || p >= 100 || sawPartial) continue;
    sawPartial = true;
    list = Frame(game);
    EXPECT_NEAR(view.barFill().CanvasRect().w, game.lctr().BarWidth(), 0.01f);
    EXPECT_LT(view.barFill().CanvasRect().w, LCtr::W_);
    // The fill starts at the bar's left end.
    EXPECT_NEAR(view.barFill().CanvasRect().x, view.barFill().parent()->CanvasRect().x + 8, 0.01f);
    EXPECT_EQ(list.FindTexts(game.lctr().PercentText()).size(), 1u);
    if (!game.lctr().MessageText().empty()) {
      EXPECT_EQ(list.FindTexts(game.lctr().MessageText()).size(), 1u);
    }
  }
  EXPECT_TRUE(sawPartial);
  game.driver()->Step(2);
  EXPECT_FALSE(game.lctr().IsBoxShown());
  EXPECT_FALSE(view.IsShown());
  EXPECT_TRUE(Frame(game).FindTexts("Lanehold").empty());
}

}  // namespace
}  // namespace test

}  // namespace lanehold
