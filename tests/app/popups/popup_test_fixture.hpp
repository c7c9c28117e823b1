#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "app/popups/common_popups.hpp"
#include "app/shell/game.hpp"
#include "common/test_game_setup.hpp"
#include "engine/draw_list.hpp"
#include "platform/input_events.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

inline GameSetup PopupGameSetup() {
  GameSetup setup = test::TestGameSetup();
  setup.boot = false;
  return setup;
}

// A headless game without its boot and with the language table read; the game holds the
// shell's popups under its interface root.
class PopupFixture : public ::testing::Test {
 protected:
  explicit PopupFixture(GameSetup setup = PopupGameSetup()) : game(setup) {
    game.localization().CheckLoadLocalization();
  }

  void RunReal(double seconds) { game.driver()->RunRealSeconds(seconds); }
  // Long enough for any open or close animation.
  void Settle() { RunReal(0.8); }

  void Press(float x, float y) {
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerDown, x, y));
    game.canvas().Dispatch(InputEvent::Pointer(InputEvent::Type::PointerUp, x, y));
  }
  void Click(const Widget& w) {
    const Vector2 c = w.CanvasCentre();
    Press(c.x, c.y);
  }
  void Type(std::string_view text) { game.canvas().Dispatch(InputEvent::Typed(text)); }
  void Key(InputKey key) { game.canvas().Dispatch(InputEvent::Key(key)); }

  const DrawList& Draw() {
    list.Clear(game.camera().canvasWidth, game.camera().canvasHeight);
    game.canvas().Draw(list);
    return list;
  }

  Game game;
  CommonPopups* popups = &game.popups();
  DrawList list;
};

}  // namespace test

}  // namespace lanehold
