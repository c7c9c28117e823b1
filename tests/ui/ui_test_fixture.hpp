#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "platform/input_events.hpp"
#include "ui/pages/battle_pages.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// A headless game with the interface shell on it, booted and started: the battle runs and
// the Battle tab is open.
struct ShellFixture : ::testing::Test {
  std::unique_ptr<Game> game;
  std::unique_ptr<UiCtr> ui;

  void Start(int screenWidth = 540, int screenHeight = 960) {
    GameSetup setup = test::TestGameSetup();
    setup.screenWidth = screenWidth;
    setup.screenHeight = screenHeight;
    game = std::make_unique<Game>(setup);
    ui = std::make_unique<UiCtr>(*game);
    for (int i = 0; i < 3000 && !(game->gctr().IsStarted() && !game->gctr().IsDelayLoadPending());
         ++i) {
      game->driver()->Step(1);
    }
    ASSERT_TRUE(game->gctr().IsStarted());
    ASSERT_FALSE(game->gctr().IsDelayLoadPending());
    // Popups the start opens by itself (a change log, say) would cover the shell.
    for (int i = 0; i < 10 && POPUP::AnyOpen(); ++i) {
      game->driver()->RunRealSeconds(1);
      POPUP::CloseTop();
      game->driver()->RunRealSeconds(1);
    }
    ASSERT_FALSE(POPUP::AnyOpen());
    game->driver()->Step(2);
  }

  void TearDown() override {
    ui.reset();
    game.reset();
  }

  DrawList Frame() {
    DrawList list;
    list.Clear(game->uiRoot().size.x, game->uiRoot().size.y);
    game->canvas().Draw(list);
    return list;
  }

  void Tap(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, c.x, c.y));
    game->canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, c.x, c.y));
  }

  UiCtr::UiBottoms::TabManagers& tabs() { return UiCtr::UiBottom_().TabManager_(); }
  UiCtr::UiBottoms::PageManagers& pages() { return UiCtr::UiBottom_().PageManager_(); }
  void TapTab(int i) { Tap(*tabs().GetBtTab(i)->GetPosBt()); }
};

}  // namespace test

}  // namespace lanehold
