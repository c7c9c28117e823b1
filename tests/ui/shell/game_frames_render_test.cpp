#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/system/font_locator.hpp"
#include "ui/shell/game_view.hpp"

namespace lanehold {

namespace {

// The software renderer keeps the bands of rows that did not change since the last frame.
// Over a real game's frames (the battle moving, gold flying into its counter, the
// interface answering) every picture must equal the same frame drawn from nothing, and
// some bands must really have been kept.
TEST(GameFramesRender, FramesKeptBandByBandEqualFreshDrawings) {
  const FontLocator locator;
  const FontLookup regular = locator.Regular(), bold = locator.Bold();
  if (!regular || !bold) throw std::runtime_error("test fonts missing: " + regular.error);
  GameSetup setup = test::TestGameSetup();
  setup.screenWidth = 540;
  setup.screenHeight = 960;
  Game game(setup);
  GameView view(game);
  for (int i = 0; i < 600 && !game.lctr().IsDone(); ++i) game.driver()->Step(1);
  ASSERT_TRUE(game.lctr().IsDone());
  for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
    game.driver()->Step(45);
    POPUP::CloseTop();
  }
  SdlOffscreen kept(540, 960, regular.path, bold.path);
  SdlOffscreen fresh(540, 960, regular.path, bold.path);
  DrawList list;
  int keptBands = 0, compared = 0;
  for (int frame = 0; frame < 600; ++frame) {
    game.driver()->Step(1);
    view.Compose(list);
    kept.Render(list);
    keptBands += kept.renderer().KeptBands();
    if (frame % 50 != 49) continue;
    fresh.renderer().ForgetFrame();
    fresh.Render(list);
    ++compared;
    int differing = 0;
    std::string first;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 540; ++x) {
        if (kept.PixelAt(x, y) == fresh.PixelAt(x, y)) continue;
        if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    ASSERT_EQ(differing, 0) << "frame " << frame << ", first at " << first;
  }
  EXPECT_EQ(compared, 12);
  // Of 15 bands a frame, the interface's and the sky's hold still most of the time.
  EXPECT_GT(keptBands, 600 * 5);
}

}  // namespace

}  // namespace lanehold
